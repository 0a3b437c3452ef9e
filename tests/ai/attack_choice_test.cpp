#include "ai/orders/attack_choice.h"

#include <cmath>

#include "ai/ai_fixture.h"
#include "core/math/random.h"
#include "level/loaded_levels.h"
#include "support/baked_level.h"
#include "support/temp_folder.h"

namespace w9 {
namespace {

class AttackChoiceTest : public AiTest {};

TEST_F(AttackChoiceTest, TheScatterStaysInsideItsCircleAndASeedGivesTheSameOffsetAgain) {
    Monster& thrower = Make({0, 0, 0});
    thrower.Skills()[Skill::THR] = 50;  // spread (100 - 50) x 0.002 + 0.05 = 0.15
    Vector3 target{0, 3, 20};
    for (int i = 0; i < 20; ++i) {
        Vector3 first = target;
        float seed = 0;
        ScatterAimPoint(thrower, first, seed, false, GameRandom());
        // Within 20 m x 0.15 = 3 m of the point, in the horizontal plane.
        EXPECT_LE(Length(first - target), 3.0f + 1e-4f);
        EXPECT_FLOAT_EQ(first.Y, 3);
        Vector3 again = target;
        ScatterAimPoint(thrower, again, seed, true, GameRandom());
        ExpectNear(again, first);
    }
    // A stored seed of 50.25: half the radius, a quarter turn.
    Vector3 point = target;
    float seed = 50.25f;
    ScatterAimPoint(thrower, point, seed, true, GameRandom());
    EXPECT_NEAR(Length(point - target), 1.5f, 1e-3f);
}

TEST_F(AttackChoiceTest, AttackersAreCountedPerTargetFromTheMembersOrders) {
    Monster& a = Make();
    Monster& b = Make();
    MemberList targets;
    targets.emplace_front(0, a.Id());
    targets.emplace_front(0, b.Id());
    MemberList members;
    PushOrder(members.emplace_front().Orders, CharacterOrderType::AttackCharacter, {}, a.Id());
    SweepRecord sweep;
    sweep.Targets.emplace_front(0, a.Id());
    sweep.Targets.emplace_front(0, b.Id());
    OrderList& orders = members.emplace_front().Orders;
    PushOrder(orders, CharacterOrderType::SweepFireAtGroup, {}, std::move(sweep));
    targets.front().Extra = 7;
    CountAttackers(members, targets);
    EXPECT_EQ(FindMember(targets, a.Id())->Extra, 2);
    EXPECT_EQ(FindMember(targets, b.Id())->Extra, 1);
    EXPECT_EQ(GetAttackOrderTarget(orders.front()), &b);
    EXPECT_EQ(GetAttackOrderTarget(members.back().Orders.front()), &a);
}

TEST_F(AttackChoiceTest, NoTargetOrNobodyToShootGivesNoOrder) {
    test::TempFolder folder;
    Installed<LoadedLevels> levels;
    AdoptBakedLevel(R"(# a shut house between the two
level Field extent 20 height 10 lightmap 32 spacing 4
ground size 30 cell 5 colour 7f7a4c
house at 0 0 size 6 5 floors 1
)",
                    "Field", folder.Path(), *levels);
    Monster& shooter = Make({0, 0, -8});
    Monster& target = Make({0, 0, 8});
    MemberList none;
    OrderList list;
    EXPECT_FALSE(ChooseAttackOrder(shooter, none, 0, list, GameRandom()));
    MemberList targets;
    targets.emplace_front(0, target.Id());
    // Without a line of fire from any pose the choice gives nothing.
    EXPECT_FALSE(ChooseAttackOrder(shooter, targets, 1, list, GameRandom()));
    EXPECT_TRUE(list.empty());
}

}  // namespace
}  // namespace w9
