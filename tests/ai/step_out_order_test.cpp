#include "ai/orders/step_out_order.h"

#include <cmath>

#include "ai/ai_fixture.h"
#include "core/math/random.h"
#include "level/loaded_levels.h"
#include "support/baked_level.h"
#include "support/temp_folder.h"

namespace w9 {
namespace {

class StepOutTest : public AiTest {
protected:
    // A wall 1 m wide, 1 m deep and 3 m high across the way from the origin to (0, 10).
    static constexpr std::string_view WalledField = R"(# a wall in a field
level Field extent 20 height 10 lightmap 32 spacing 4
ground size 30 cell 5 colour 7f7a4c
box at 0 5 size 1 3 1 colour 8f8a7e material Stone
)";
    void SetUp() override { AdoptBakedLevel(WalledField, "Field", m_Folder.Path(), *m_Levels); }

    test::TempFolder m_Folder;
    Installed<LoadedLevels> m_Levels;
};

TEST_F(StepOutTest, AWallInTheLineSendsTheShooterToTheNearestSideSpotThatSeesPastIt) {
    Monster& target = Make({0, 0, 10});
    Monster& shooter = Make();
    // A step is the step animation's length times the speed factor of agility 50, 1.35. From
    // one step aside the line to the target meets the wall's half width of 0.5 m at its near
    // face (0.55 of the way aside is left there); from two it passes its far face (0.45) too.
    float step = shooter.GetAnimationLength(Anim(101)) * 1.35f;
    ASSERT_LT(0.55f * step, 0.5f);
    ASSERT_GT(0.45f * 2 * step, 0.5f);
    for (int seed = 0; seed < 4; ++seed) {
        SeedRandom(seed);
        OrderList orders;
        ASSERT_TRUE(MakeStepOutToFireOrderAt(shooter, target, orders, GameRandom())) << seed;
        ASSERT_EQ(orders.size(), 1u);
        const CharacterOrder& order = orders.front();
        EXPECT_EQ(order.Type, CharacterOrderType::StepOutToFire);
        EXPECT_NEAR(std::abs(order.Position.X), 2 * step, 0.02f);
        EXPECT_NEAR(order.Position.Z, 0, 0.02f);
        EXPECT_NEAR(order.Position.Y, 0.05f, 0.02f) << "put on the floor";
        const StepOutRecord* record = order.DataAs<StepOutRecord>();
        ASSERT_TRUE(record);
        EXPECT_EQ(record->Gait, MoveMode::SideStep) << "a near target: the pose is kept";
        EXPECT_EQ(record->Pose, Pose::Stand);
        EXPECT_EQ(record->Target, target.Id());
    }
}

TEST_F(StepOutTest, BeyondTwentyFiveMetresAShooterThatCannotHitStepsOutLow) {
    // 26 m apart with the wall's far face 18.5 m on, where 0.2885 of the way aside is left:
    // only three steps aside see past it.
    Monster& target = Make({0, 0, 13});
    Monster& shooter = Make({0, 0, -13});
    float step = shooter.GetAnimationLength(Anim(103)) * 1.35f;
    ASSERT_LT(0.2885f * 2 * step, 0.5f);
    ASSERT_GT(0.2885f * 3 * step, 0.5f);
    OrderList orders;
    ASSERT_TRUE(MakeStepOutToFireOrderAt(shooter, target, orders, GameRandom()));
    const StepOutRecord* record = orders.front().DataAs<StepOutRecord>();
    EXPECT_EQ(record->Gait, MoveMode::SideStepLying);
    EXPECT_EQ(record->Pose, Pose::Lay);
    EXPECT_NEAR(std::abs(orders.front().Position.X), 3 * step, 0.02f);
}

}  // namespace
}  // namespace w9
