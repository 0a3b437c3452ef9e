// The environment sounds and the alarm that shots raise.
#include <gtest/gtest.h>

#include <map>

#include "audio/ambient_sound.h"
#include "core/math/random.h"

namespace w9 {
namespace {

TEST(AmbientSound, ShotsRaiseTheAlarmAndGameTimeLowersIt) {
    AmbientSound ambient;
    ambient.OnShot();
    EXPECT_FLOAT_EQ(ambient.AlarmLevel(), 0.405f);
    for (int i = 1; i < 10; ++i) ambient.OnShot();
    EXPECT_NEAR(ambient.AlarmLevel(), 0.76f, 0.01f);
    float level = ambient.AlarmLevel();
    ambient.Decay(0.0f);  // the clock stands
    EXPECT_FLOAT_EQ(ambient.AlarmLevel(), level);
    ambient.Decay(1.0f);
    EXPECT_NEAR(ambient.AlarmLevel(), level - (1 - level) * 0.1f, 1e-6f);
    ambient.Decay(1000.0f);
    EXPECT_EQ(ambient.AlarmLevel(), 0.0f);
}

TEST(AmbientSound, DaytimeDogsFollowTheAlarmAndDuskHasItsOwnInsects) {
    Random random(3);
    AmbientSound ambient;
    for (int i = 0; i < 4; ++i) ambient.OnShot();  // about 0.8
    std::map<std::string, int> kinds;
    constexpr int Draws = 20000;
    for (int i = 0; i < Draws; ++i) {
        std::string name = ambient.Choose(true, false, random);
        kinds[name.find("dog") != std::string::npos ? "dog" : name] += 1;
    }
    int dogs = kinds["dog"];
    int none = kinds[""];
    // Neither insects (0.2) nor a bird (0.08): a dog with chance level + 0.1.
    double level = ambient.AlarmLevel();
    EXPECT_NEAR(dogs / double(Draws), 0.72 * (level + 0.1), 0.015);
    EXPECT_NEAR(none / double(Draws), 0.72 * (0.9 - level), 0.015);

    for (int i = 0; i < 200; ++i) {
        std::string name = ambient.Choose(false, false, random);
        if (name.starts_with("Environment\\Bugs\\")) {
            EXPECT_TRUE(name == "Environment\\Bugs\\3.wav" || name == "Environment\\Bugs\\4.wav");
        } else {
            EXPECT_TRUE(name.starts_with("Environment\\Night\\")) << name;
        }
    }
}

}  // namespace
}  // namespace w9
