// The plans of groups at war, played in the yard: the sweeps of the three AI levels, the attack
// and the flank attack on an enemy in sight, and the retreat of the hurt and the disarmed, who
// rejoin the fight armed and steady again.
#include "ai/actiongraph/reload_step.h"
#include "ai/plans/area_sweep_plans.h"
#include "ai/subplans/sub_plan.h"
#include "core/math/random.h"
#include "items/item.h"
#include "items/item_database.h"
#include "scenarios/arena_fixture.h"

namespace w9 {
namespace {

// The hero keeps out of it in the barn: the groups are at war, but nobody sees him at first.
class FightingPlansTest : public ArenaTest {
protected:
    void SetUp() override {
        ArenaTest::SetUp();
        if (hero) hero->SetPosition(Ground(24, 24, 1.5f));
    }

    // Whether one of the characters spent a round or aims.
    static bool Fired(const std::vector<Monster*>& characters) {
        for (Monster* character : characters) {
            const Item* weapon = character->ItemInHand();
            if (character->AimMode() > FireMode::None ||
                (weapon && weapon->GetRounds() < weapon->GetRoundCapacity()))
                return true;
        }
        return false;
    }

    void AttackTillHeFalls(int behaviour, PlanType expected);
};

// A sweep plan's leader.
Monster* SweepLeader(const Monster& member) {
    AiGroup* group = GroupOf(member);
    auto* sweep = group ? dynamic_cast<AreaSweepPlan*>(group->TopPlan()) : nullptr;
    return sweep ? FindMonsterById(sweep->Leader()) : nullptr;
}

TEST_F(FightingPlansTest, EachLevelSweepsTheAreasItsWayWithTheLeaderAhead) {
    struct Case {
        int Level;
        int Members;
        PlanType Expected;
    };
    const Case cases[] = {
        {Basic, 2, PlanType::AreaSweep},
        {Intermediate, 2, PlanType::CarefulAreaSweep},
        {Smart, 1, PlanType::CarefulAreaSweep},  // a single able member does not bound
    };
    float x = -14;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.Level);
        // Each level's sweep draws its chances afresh, whatever the level before drew.
        SeedRandom(1);
        std::vector<ArenaMember> members;
        for (int i = 0; i < test.Members; ++i) members.push_back({{x + 2 * float(i), 0, -30}});
        x += 10;
        std::vector<Monster*> group =
            Spawn(Behaviour::Search, test.Level, members, Relation::Enemy);
        ASSERT_EQ(group.size(), std::size_t(test.Members));
        ASSERT_TRUE(PlayUntil(60, [&] { return TopPlanType(*group[0]) == test.Expected; }))
            << int(TopPlanType(*group[0]));
        Monster* leader = SweepLeader(*group[0]);
        ASSERT_NE(leader, nullptr);
        Vector3 start = leader->Position();
        Play(20 * 60);
        EXPECT_EQ(TopPlanType(*group[0]), test.Expected);
        EXPECT_GT(Length(leader->Position() - start), 5) << "the leader walks to the next area";
        // The leader's fall ends the sweep: when his body has been looked at, the group takes up
        // a new one under a new leader.
        leader->Die();
        if (test.Members > 1) {
            Monster* follower = group[0] == leader ? group[1] : group[0];
            ASSERT_TRUE(PlayUntil(60 * 60, [&] {
                Monster* next = SweepLeader(*follower);
                return next && next != leader && TopPlanType(*follower) == test.Expected;
            }));
        }
    }
}

TEST_F(FightingPlansTest, ASmartGroupBoundsOneManAtATimeWhileTheOthersCover) {
    std::vector<Monster*> group =
        Spawn(Behaviour::Search, Smart, {{{-10, 0, -30}}, {{-8, 0, -30}}, {{-6, 0, -30}}},
              Relation::Enemy);
    ASSERT_EQ(group.size(), 3u);
    ASSERT_TRUE(PlayUntil(60, [&] { return TopPlanType(*group[0]) == PlanType::BoundingAdvance; }));
    auto* plan = static_cast<BoundingAdvancePlan*>(GroupOf(*group[0])->TopPlan());
    // The point man goes first; then the others move up to cover, and he goes again.
    bool pointManMoved = false, coverTaken = false;
    std::vector<Vector3> start;
    for (Monster* member : group) start.push_back(member->Position());
    MonsterId firstPointMan = plan->PointMan();
    for (int frame = 0; frame < 40 * 60; ++frame) {
        Play(1);
        if (TopPlanType(*group[0]) != PlanType::BoundingAdvance) break;
        plan = static_cast<BoundingAdvancePlan*>(GroupOf(*group[0])->TopPlan());
        for (std::size_t i = 0; i < group.size(); ++i) {
            bool moved = Length(group[i]->Position() - start[i]) > 2;
            if (moved && group[i]->Id() == firstPointMan) pointManMoved = true;
            if (moved && group[i]->Id() != firstPointMan && plan->Phase() == 2) coverTaken = true;
        }
    }
    EXPECT_TRUE(pointManMoved);
    EXPECT_TRUE(coverTaken);
}

// A group of the behaviour sees an enemy standing 18 m before it: it takes up the attack plan,
// gives its members their parts and fires, and once the enemy is dead the attack is over.
void FightingPlansTest::AttackTillHeFalls(int behaviour, PlanType expected) {
    std::vector<Monster*> attackers =
        Spawn(behaviour, Basic, {{{-4, 0, -28}}, {{0, 0, -28}}}, Relation::Enemy);
    std::vector<Monster*> enemy =
        Spawn(Behaviour::NoReaction, Basic, {{{-2, 0, -10}, false, {-2, 0, -40}}},
              Relation::Neutral, int(GlobalSide::Side6));
    ASSERT_EQ(attackers.size(), 2u);
    ASSERT_EQ(enemy.size(), 1u);
    MakeEnemies(attackers, enemy);
    ASSERT_TRUE(PlayUntil(30 * 60, [&] { return TopPlanType(*attackers[0]) == expected; }))
        << int(TopPlanType(*attackers[0]));
    EXPECT_FALSE(GroupOf(*attackers[0])->TopPlan()->SubPlans().empty())
        << "the members are given their parts";
    EXPECT_TRUE(PlayUntil(20 * 60, [&] { return Fired(attackers); }));
    // With its enemy dead the attack is over; the plan below it takes over again.
    enemy[0]->Die();
    EXPECT_TRUE(PlayUntil(10 * 60, [&] {
        PlanType type = TopPlanType(*attackers[0]);
        return type != PlanType::Attack && type != PlanType::FlankAttack;
    }));
}

TEST_F(FightingPlansTest, AnEnemyInSightIsAttackedUntilHeFalls) {
    AttackTillHeFalls(Behaviour::Search, PlanType::Attack);
}

TEST_F(FightingPlansTest, AFlankingGroupFlanksAnEnemyInSightUntilHeFalls) {
    AttackTillHeFalls(Behaviour::Defend, PlanType::FlankAttack);
}

TEST_F(FightingPlansTest, TheHurtRetreatToTheWayOutAndTheDisarmedLookForWeapons) {
    std::vector<Monster*> group =
        Spawn(Behaviour::Search, Basic, {{{-10, 0, -30}}, {{-8, 0, -30}}, {{-6, 0, -30}, false}},
              Relation::Enemy);
    ASSERT_EQ(group.size(), 3u);
    Monster& hurt = *group[0];
    Monster& unarmed = *group[2];
    Play(30);
    hurt.Body().Health = 0.2f * hurt.Body().MaxHealth;
    ASSERT_TRUE(PlayUntil(120,
                          [&] {
                              return TopPlanType(hurt) == PlanType::Retreat &&
                                     TopPlanType(unarmed) == PlanType::NoWeapon;
                          }))
        << int(TopPlanType(hurt)) << " " << int(TopPlanType(unarmed));
    EXPECT_NE(GroupOf(hurt), GroupOf(*group[1]));
    EXPECT_NE(GroupOf(unarmed), GroupOf(*group[1]));

    // The hurt man makes for the sector's way out in the middle of the yard.
    float before = Length(hurt.Position() - Vector3{0, 0, 0});
    Play(10 * 60);
    EXPECT_LT(Length(hurt.Position() - Vector3{0, 0, 0}), before - 5);

    // Armed again, the disarmed man goes back to a fighting group.
    ASSERT_NE(unarmed.GiveItemByName("AR-7 Rifle"), nullptr);
    Item* magazine = unarmed.GiveItemByName("AR-7 Magazine");
    ASSERT_NE(magazine, nullptr);
    magazine->SetRounds(magazine->GetRoundCapacity(), FindItemTypeByName("5.6mm Rounds"));
    // Still shaken by a fright (adrenaline at 4, swinging back over 13 s) he stays with the
    // disarmed until it wears off; his wounds do not count for that.
    unarmed.SetAdrenaline({4, 4, 13.333333f, 0, 0, 0, 0});
    ASSERT_TRUE(TryReloadWeapon(unarmed));
    Play(5);
    EXPECT_EQ(TopPlanType(unarmed), PlanType::NoWeapon);
    EXPECT_LT(unarmed.Steadiness(), 0.5f);
    EXPECT_TRUE(PlayUntil(10 * 60, [&] {
        PlanType type = TopPlanType(unarmed);
        return type != PlanType::NoWeapon && type != PlanType::None;
    })) << int(TopPlanType(unarmed));
}

}  // namespace
}  // namespace w9
