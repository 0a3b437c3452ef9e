// The view-area overlay on the tactical screen: the two HUD toggles switch the level's overlay
// between the field of view and the field of fire and off, and choosing a fire mode takes it
// away.
#include <gtest/gtest.h>

#include "control/hud/fire_trigger_panel.h"
#include "control/hud/main_hud.h"
#include "gui/gui_control.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "monster/monster.h"
#include "monster/selection.h"
#include "platform/system/events.h"
#include "support/harness.h"
#include "support/village_campaign.h"

namespace w9 {
namespace {

// As the HUD's keys work a button.
void ClickMiddle(GameHarness& game, GuiControl& control) {
    ClickControl(control);
    game.RunFrames(2);
}

TEST(ViewAreaOverlayTest, TheHudTogglesSwitchTheOverlayAndAChosenFireModeHidesIt) {
    GameHarness game{BakedGameOptions()};
    ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game));
    MainHud* hud = MainHudWindow();
    Level* level = CurrentLevel();
    ASSERT_TRUE(hud && level && MainSelectedCharacter());
    GuiControl& sight = *hud->Slot(HudSlot::FieldOfView);
    GuiControl& fire = *hud->Slot(HudSlot::FieldOfFire);
    EXPECT_FALSE(level->ViewArea().On);

    ClickMiddle(game, sight);
    EXPECT_TRUE(sight.Checked);
    EXPECT_TRUE(level->ViewArea().On);
    EXPECT_EQ(level->ViewArea().Mode, 1);

    ClickMiddle(game, fire);
    EXPECT_TRUE(fire.Checked);
    EXPECT_FALSE(sight.Checked);
    EXPECT_TRUE(level->ViewArea().On);
    EXPECT_EQ(level->ViewArea().Mode, 0);

    ClickMiddle(game, fire);  // the same toggle again: off
    EXPECT_FALSE(fire.Checked);
    EXPECT_FALSE(level->ViewArea().On);

    // With the field of view showing, a fire mode chosen in the trigger table hides it.
    ClickMiddle(game, sight);
    ASSERT_TRUE(level->ViewArea().On);
    hud->ToggleFireTrigger();
    game.RunFrames(2);
    Monster& hero = *MainSelectedCharacter();
    GuiControl& table = *hud->Slot(HudSlot::FireTriggerBack);
    FireMode aim = FireMode::None;
    TriggerMode type = TriggerMode::Single;
    int x = -1, y = -1;
    for (int py = table.Y; py < table.Y + table.Height && x < 0; py += 2)
        for (int px = table.X; px < table.X + table.Width && x < 0; px += 2)
            if (hud->FireTrigger().ModeAt(px, py, aim, type) && hero.IsFireModeAvailable(aim, type))
                x = px, y = py;
    ASSERT_GE(x, 0) << "no fire mode to choose in the table";
    game.Events().Push(MouseEvent{MouseMessage::Move, x, y});
    game.RunFrames(2);
    ClickMiddle(game, *hud->Slot(HudSlot::FireTriggerBack));
    EXPECT_EQ(hero.CursorAimingType, aim);
    EXPECT_FALSE(level->ViewArea().On);
    EXPECT_FALSE(sight.Checked);
    EXPECT_FALSE(fire.Checked);
}

}  // namespace
}  // namespace w9
