// Clicks on the squad portraits of a running campaign: a quick double click on a mercenary's
// portrait selects him and brings the camera to him; the level under the portrait takes no order.
#include <gtest/gtest.h>

#include "control/hud/main_hud.h"
#include "control/hud/squad_portraits.h"
#include "core/math/vector.h"
#include "monster/monster.h"
#include "monster/selection.h"
#include "platform/system/events.h"
#include "support/harness.h"
#include "support/village_campaign.h"

namespace w9 {
namespace {

// The middle of the character's portrait, found by asking the HUD what lies where.
bool PortraitPoint(const Monster& character, int& x, int& y) {
    MainHud* hud = MainHudWindow();
    if (!hud) return false;
    for (y = 0; y < 400; y += 4) {
        for (x = 0; x < 300; x += 4) {
            auto* portrait = dynamic_cast<PortraitControl*>(hud->HitTest(x, y, true, true));
            if (portrait && portrait->Character == character.Id()) {
                x = portrait->X + portrait->Width / 2;
                y = portrait->Y + portrait->Height / 2;
                return true;
            }
        }
    }
    return false;
}

TEST(PortraitClicksTest, AQuickDoubleClickSelectsAndSendsNobodyWalking) {
    GameHarness game{BakedGameOptions()};
    ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game));
    PlayUnpaused(game, 120);
    for (Monster* member : PlayerParty()) {
        Vector3 before = member->Position();
        int x = 0, y = 0;
        ASSERT_TRUE(PortraitPoint(*member, x, y));
        // Down, up, then the second press that the window reports as a double click.
        game.Events().Push(MouseEvent{MouseMessage::Move, x, y});
        game.RunFrames(2);
        game.Events().Push(MouseEvent{MouseMessage::LeftDown, x, y});
        game.RunFrames(1);
        game.Events().Push(MouseEvent{MouseMessage::LeftUp, x, y});
        game.RunFrames(3);
        game.Events().Push(MouseEvent{MouseMessage::LeftDouble, x, y});
        game.RunFrames(1);
        game.Events().Push(MouseEvent{MouseMessage::LeftUp, x, y});
        PlayUnpaused(game, 180);
        EXPECT_EQ(MainSelectedCharacter(), member);
        EXPECT_LT(Length(member->Position() - before), 0.3f);
    }
}

}  // namespace
}  // namespace w9
