// Which automatic save a frame writes: the hour, the start and the end of a fight, in that order
// and one at most, each only as the settings ask.
#include <gtest/gtest.h>

#include "app/auto_save.h"
#include "core/settings/config.h"

namespace w9 {
namespace {

TEST(AutoSaveTest, TheTriggersFireInTheirOrderAndOnlyAsTheSettingsAsk) {
    struct Case {
        bool Enable, Hourly, Start, End;
        float Elapsed;
        bool InCombat, Enemies;
        AutoSaveTrigger Expected;
    };
    using enum AutoSaveTrigger;
    const Case cases[] = {
        {true, true, true, true, 3601, false, true, Hourly},
        // The hourly save does not keep the fights from being saved.
        {true, true, true, true, 10, false, true, CombatStart},
        {true, true, true, true, 10, true, false, CombatEnd},
        {true, true, true, true, 10, true, true, None},
        {true, true, true, true, 3600, false, false, None},
        {true, false, true, true, 5000, false, false, None},
        {true, true, false, true, 10, false, true, None},
        {true, true, true, false, 10, true, false, None},
        {false, true, true, true, 5000, false, true, None},
    };
    for (const Case& c : cases) {
        Config config;
        config.ASEnable = c.Enable;
        config.ASHourly = c.Hourly;
        config.ASOnCombatStart = c.Start;
        config.ASOnCombatEnd = c.End;
        EXPECT_EQ(NextAutoSave(config, c.Elapsed, c.InCombat, c.Enemies), c.Expected)
            << "enable " << c.Enable << " hourly " << c.Hourly << " start " << c.Start << " end "
            << c.End << " after " << c.Elapsed << "s, in combat " << c.InCombat << ", enemies "
            << c.Enemies;
    }
}

}  // namespace
}  // namespace w9
