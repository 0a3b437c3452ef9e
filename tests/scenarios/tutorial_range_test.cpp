// The training range by input alone, as a newcomer meets it: the mercenary is selected by his
// number, walks where the ground is clicked, crouches at a key, aims at a target with a right click
// and fires with left clicks, and a round leaves its hole in the target's board.
#include <gtest/gtest.h>

#include "app/application.h"
#include "control/screen_projection.h"
#include "core/math/vector.h"
#include "items/item.h"
#include "level/level_frame.h"
#include "level/loaded_levels.h"
#include "monster/monster.h"
#include "monster/pose.h"
#include "monster/selection.h"
#include "platform/system/events.h"
#include "platform/system/virtual_keys.h"
#include "scene/effects/decal_ring.h"
#include "scene/effects/effect_world.h"
#include "support/harness.h"
#include "support/village_campaign.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

class TutorialRangeTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.Start());
        game.RunFrames(3);
        game.Press('N');  // new game
        game.RunFrames(1);
        game.Press('T');  // the tutorial
        game.RunFrames(5);
        ASSERT_TRUE(IsLevelLoaded());
        ASSERT_EQ(CurrentGameMode().Type(), GameType::Tutorial);
        // The pointer rests mid-screen, where it scrolls nothing, while the camera flies to him.
        game.Events().Push(MouseEvent{MouseMessage::Move, game.App().ScreenWidth() / 2,
                                      game.App().ScreenHeight() / 2});
        PlayUnpaused(game, 120);
    }

    // The pointer rests over a point of the level for a few frames, as a hand brings it there.
    bool PointAt(const Vector3& point, int& x, int& y) {
        if (!ProjectToScreen(point, x, y)) return false;
        game.Events().Push(MouseEvent{MouseMessage::Move, x, y});
        game.RunFrames(3);
        return true;
    }

    // Bullet holes whose middle lies within the box.
    static int HolesWithin(const Vector3& low, const Vector3& high) {
        EffectWorld* world = CurrentEffectWorld();
        if (!world) return 0;
        int holes = 0;
        for (int slot = 0; slot < DecalRing::Slots; ++slot) {
            const Decal& decal = world->Decals().At(slot);
            const Vector3& p = decal.Position;
            bool inside = p.X >= low.X && p.X <= high.X && p.Y >= low.Y && p.Y <= high.Y &&
                          p.Z >= low.Z && p.Z <= high.Z;
            if (decal.Alive() && decal.Kind == int(DecalKind::Impact) && inside) ++holes;
        }
        return holes;
    }

    GameHarness game{BakedGameOptions()};
};

TEST_F(TutorialRangeTest, TheMercenaryIsSelectedMovedCrouchedAndHitsATargetByInputAlone) {
    Monster* mercenary = MainSelectedCharacter();
    ASSERT_NE(mercenary, nullptr);
    ASSERT_NE(mercenary->ItemInHand(), nullptr);
    EXPECT_EQ(mercenary->ItemInHand()->GetRounds(), 30);  // his rifle comes loaded
    int x = 0, y = 0;
    // The camera looks down the range from behind him: his number selects him.
    game.Press('1');
    game.RunFrames(2);
    EXPECT_EQ(MainSelectedCharacter(), mercenary);

    // A click on the ground of the second lane, in front of the camera: he walks there.
    Vector3 goal = GroundAt(-2, 10);
    ASSERT_TRUE(PointAt(goal, x, y));
    game.Click(x, y);

    PlayUnpaused(game, 900);
    EXPECT_LT(Length(mercenary->Position() - goal), 0.5f);

    game.Press('C');  // crouch
    PlayUnpaused(game, 90);
    EXPECT_EQ(mercenary->CurrentPose(), Pose::Sit);

    // The target 20 m down the second lane: its board is 0.9 m wide, from 1 m to 2 m up (the
    // ground is read a metre behind it, clear of the board).
    Vector3 foot = GroundAt(-3, 21);
    foot.Z = 20;
    Vector3 low = foot + Vector3{-0.5f, 0.95f, -0.2f}, high = foot + Vector3{0.5f, 2.05f, 0.2f};
    ASSERT_EQ(HolesWithin(low, high), 0);
    // The pointer on the ground before its foot; with Shift held the pointer lifts the aim to
    // the board's height, as a player raises it over the low view.
    Vector3 spot = foot + Vector3{0, 0, -0.6f};
    // Aim and fire, and again after a miss, as a player would: a few rounds find the board.
    for (int shot = 0; shot < 5 && HolesWithin(low, high) == 0; ++shot) {
        ASSERT_TRUE(PointAt(spot, x, y));
        game.Click(x, y, MouseMessage::RightDown);  // aim
        game.RunFrames(3);
        game.Events().Push(KeyDown{VirtualKey::Shift});
        for (int step = 0; step < 10; ++step) {  // each move lifts the aim by 12 pixels' worth
            game.Events().Push(MouseEvent{MouseMessage::Move, x, y - 12});
            game.RunFrames(1);
        }
        game.Events().Push(KeyUp{VirtualKey::Shift});
        game.RunFrames(1);
        game.Click(x, y);  // fire
        PlayUnpaused(game, 120);
    }
    EXPECT_GE(HolesWithin(low, high), 1) << "a round holes the board";
}

}  // namespace
}  // namespace w9
