// Where a computer soldier may throw a grenade from: a place is unsafe when he would see the
// blast from there within 12 m. He is tried at the place with his body's model, whose head is his
// eyes, so that what he sees from there is not what he sees from where he stands. On the range:
// the long earth wall at the north end, 2.4 m high, between him and the landing point.
#include <gtest/gtest.h>

#include "ai/subplans/grenade_sub_plan.h"
#include "app/application.h"
#include "app/screen_switch.h"
#include "gui/gui_window.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "multiplayer/network_game.h"
#include "support/harness.h"
#include "support/starter_level.h"
#include "support/village_campaign.h"
#include "world/game_requests.h"

namespace w9 {
namespace {

TEST(GrenadeThrowPlacesTest, TheThrowerIsTriedAtThePlaceWithHisEyes) {
    GameHarness game{BakedGameOptions()};
    ASSERT_TRUE(game.Start());
    if (!EnterRangeInDaylight(game)) GTEST_SKIP() << "no starter range";
    game.App().Screens().Register(ScreenId::MainHud,
                                  {[] { return std::make_unique<GuiWindow>(0); }, {}});
    SwitchScreen(ScreenId::MainHud);

    // Behind the wall's east end, facing it.
    Monster& soldier = Characters()->Create(GroundAt(14.5f, 53), "Merc");
    soldier.SetSideIndex(LocalSideIndex());
    soldier.SetOrientation({0, 3.1415927f, 0});
    soldier.PlaceModel(true);
    PlayUnpaused(game, 2);
    const Vector3 standing = soldier.Position();
    const Vector3 eye = soldier.GetEyePoint();
    ASSERT_GT(eye.Y - standing.Y, 1.0f);  // the model's head

    const Vector3 landing = GroundAt(11, 44);
    const Vector3 blast = landing + Vector3{0, 0.5f, 0};
    ASSERT_FALSE(soldier.IsPointInSight(blast));  // the wall hides it
    // Past the wall's end, 10.4 m from the blast and in plain view of it.
    EXPECT_FALSE(IsThrowPositionSafe(soldier, GroundAt(21, 47), landing));
    // Two metres further behind the wall: hidden, and a short walk.
    EXPECT_TRUE(IsThrowPositionSafe(soldier, GroundAt(14.5f, 55), landing));
    // He is back where he stood, his eyes with him.
    EXPECT_EQ(soldier.Position(), standing);
    EXPECT_EQ(soldier.GetEyePoint(), eye);
}

}  // namespace
}  // namespace w9
