// The fog under which the scene is drawn follows the game clock: after the clock has moved from
// the morning to the night the pass takes the night's colour and range from the table, and an hour
// that the table lacks is drawn without fog.
#include <gtest/gtest.h>

#include <fstream>

#include "app/application.h"
#include "core/files/scrambler.h"
#include "core/math/colour.h"
#include "platform/gfx/device.h"
#include "scene/render/camera_view.h"
#include "scene/scene_frame.h"
#include "support/baked_game.h"
#include "support/harness.h"
#include "support/starter_level.h"
#include "world/game_timer.h"

namespace w9 {
namespace {

TEST(SceneFog, FollowsTheClockThroughTheDay) {
    HarnessOptions options;
    options.Source = BakedStarterData();
    options.ExpectedErrors = {"Resource is missing", "Actors\\flash"};
    GameHarness game(options);
    ASSERT_TRUE(game.Start());
    {
        std::filesystem::create_directories(game.Folder() / "INI");
        std::ofstream(game.Folder() / "INI" / "fog.ini")
            << "FogSample Hour 9 Color 160 168 176 MinRange 60 MaxRange 400\n"
               "FogSample Hour 22 Color 20 24 36 MinRange 20 MaxRange 160\n"
               "FogSample Hour 23 Color 50 60 30 MinRange 40 MaxRange 100\n";
    }
    ASSERT_FALSE(ScrambleFile(game.Folder() / "INI" / "fog.ini"));
    if (!EnterBakedLevel(game, "Tutorial")) GTEST_SKIP() << "no starter range";
    GameTimer& timer = *FindGameTimer();
    timer.SetTimeOfDay(9, 25, 0);
    RebuildSky();  // the sky, and with it the table, is built in the morning

    struct Case {
        int hour, minute;
        bool fog;
        Argb colour;
        float start, end;
    };
    for (Case c : {
             // Hour 10 has no sample: the morning's stands alone.
             Case{9, 25, true, MakeArgb(255, 160, 168, 176), 60, 400},
             // 22:40 blends 20 parts of hour 22 with 40 of hour 23: red (400 + 2000) / 60 = 40,
             // green (480 + 2400) / 60 = 48, blue (720 + 1200) / 60 = 32.
             Case{22, 40, true, MakeArgb(255, 40, 48, 32), (400 + 1600) / 60.0f,
                  (3200 + 4000) / 60.0f},
             Case{12, 0, false, 0, 0, 0},
             Case{22, 0, true, MakeArgb(255, 20, 24, 36), 20, 160},
         }) {
        SCOPED_TRACE(testing::Message() << c.hour << ":" << c.minute);
        timer.SetTimeOfDay(c.hour, c.minute, 0);
        StepSky(0, CurrentCameraView());
        DrawScenePass(CurrentCameraView());
        const gfx::DeviceState& state = game.App().Device().CurrentState();
        EXPECT_EQ(state.Get(gfx::State::Fog) != 0, c.fog);
        if (!c.fog) continue;
        EXPECT_EQ(state.Get(gfx::State::FogColor), c.colour);
        EXPECT_FLOAT_EQ(state.GetFloat(gfx::State::FogStart), c.start);
        EXPECT_FLOAT_EQ(state.GetFloat(gfx::State::FogEnd), c.end);
    }
}

}  // namespace
}  // namespace w9
