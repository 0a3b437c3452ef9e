#include "ai/plans/attack_plan.h"

#include "ai/ai_fixture.h"
#include "ai/ai_group.h"
#include "ai/check_point_queries.h"
#include "ai/plans/retreat_plans.h"
#include "ai/subplans/peek_fire_sub_plan.h"
#include "ai/subplans/sub_plan.h"
#include "items/container.h"
#include "items/item.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "level/nav/check_point.h"
#include "support/baked_level.h"
#include "support/temp_folder.h"

namespace w9 {
namespace {

class AttackPlanTest : public AiTest {
protected:
    AiGroup& MakeGroup(MonsterId member) {
        m_Ai->Sides[0].Groups.push_back(std::make_unique<AiGroup>(0, 0, 0));
        AiGroup& group = *m_Ai->Sides[0].Groups.back();
        group.AddMember(1, member);
        return group;
    }
};

TEST_F(AttackPlanTest, ReportedEnemiesJoinTheTargetsOnce) {
    Monster& member = Make();
    Monster& enemy = Make({0, 0, 20});
    Monster& second = Make({5, 0, 20});
    AiGroup& group = MakeGroup(member.Id());
    MemberList targets;
    targets.emplace_front(0, enemy.Id());
    auto& plan = static_cast<AttackPlan&>(
        group.PushPlan(std::make_unique<AttackPlan>(group, std::move(targets))));
    EXPECT_EQ(plan.State(), PlanState::Fighting);
    EXPECT_FALSE(plan.AttackStart);
    MemberList reported;
    reported.emplace_front(0, enemy.Id());
    reported.emplace_front(0, second.Id());
    EXPECT_TRUE(plan.AcceptAttackTargets(reported));
    ASSERT_EQ(plan.GetMembers()->size(), 2u);
    EXPECT_EQ(plan.GetMembers()->front().Character, second.Id());
}

TEST_F(AttackPlanTest, ThePlanEndsWhenItsTargetsAreDownAndComesBackFromTheSave) {
    Monster& member = Make();
    Monster& enemy = Make({0, 0, 20});
    AiGroup& group = MakeGroup(member.Id());
    MemberList targets;
    targets.emplace_front(0, enemy.Id());
    Plan& plan = group.PushPlan(std::make_unique<AttackPlan>(group, std::move(targets)));
    std::string text = Written([&](TextStream& s) { plan.Save(s); });
    TextReader reader = TextReader::OverMemory(text);
    std::unique_ptr<Plan> loaded = LoadPlanList(reader);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Type(), PlanType::Attack);
    ASSERT_TRUE(loaded->GetMembers());
    EXPECT_EQ(loaded->GetMembers()->size(), 1u);
    enemy.Body().Health = 0;
    EXPECT_FALSE(plan.Update(0.1f));
}

// A 6 x 6 house in a field. Its corner spots stand 0.5 m out from both walls, at (+-3.5, +-3.5),
// each with two entry points 1.2 m back along the walls: (+-3.5, +-1.8) facing out along x and
// (+-1.8, +-3.5) facing out along z.
class AttackGraphTest : public AttackPlanTest {
protected:
    static constexpr std::string_view HouseField = R"(# a house in a field
level Field extent 20 height 10 lightmap 32 spacing 4
ground size 30 cell 5 colour 7f7a4c
house at 0 0 size 6 6
)";
    void SetUp() override {
        AdoptBakedLevel(HouseField, "Field", m_Folder.Path(), *m_Levels);
        m_Rifle.Kind = ItemKind::Weapon;
        m_Rifle.Calibre = "5.6";
        m_Rifle.Firing.Class = WeaponClass::Rifle;
        m_Rifle.Firing.EffectiveRange = 700;
        m_Rifle.Firing.RangeCurvature = 10;
        m_Rifle.Firing.MaxRange = 1000;
        m_Clip.Kind = ItemKind::Clip;
        m_Clip.Calibre = "5.6";
        m_Clip.Capacity = 30;
        m_Ammo.Kind = ItemKind::Ammunition;
        m_Ammo.Calibre = "5.6";
    }
    Monster& Armed(const Vector3& at, int side) {
        Monster& character = Make(at);
        character.SetSideIndex(side);
        auto inventory = std::make_unique<ItemContainer>();
        inventory->AddPocket({PocketKind::Hands, 1, 1, true, {}});
        auto weapon = std::make_unique<Item>(m_Rifle);
        auto clip = std::make_unique<Item>(m_Clip);
        clip->SetRounds(30, &m_Ammo);
        LoadClipIntoWeapon(*weapon, clip);
        inventory->FindPocket(PocketKind::Hands)->Put(weapon, 0, 0);
        character.SetInventory(std::move(inventory));
        return character;
    }
    static const CheckPoint* PointAt(const std::vector<const CheckPoint*>& points, float x,
                                     float z) {
        for (const CheckPoint* point : points)
            if (std::abs(point->Position.X - x) < 0.05f && std::abs(point->Position.Z - z) < 0.05f)
                return point;
        return nullptr;
    }
    static const CheckPoint* ChildAt(const CheckPoint& point, float x, float z) {
        for (const auto& child : point.Children)
            if (std::abs(child->Position.X - x) < 0.05f && std::abs(child->Position.Z - z) < 0.05f)
                return child.get();
        return nullptr;
    }
    AttackPlan& Attack(AiGroup& group, const Monster& enemy) {
        MemberList targets;
        targets.emplace_front(0, enemy.Id());
        return static_cast<AttackPlan&>(
            group.PushPlan(std::make_unique<AttackPlan>(group, std::move(targets))));
    }

    test::TempFolder m_Folder;
    Installed<LoadedLevels> m_Levels;
    ItemType m_Rifle, m_Clip, m_Ammo;
};

TEST_F(AttackGraphTest, CornersWithAnEntryPointTheWallHidesFromTheTargetArePeekPairs) {
    // West of the north wall the target sees round the north-east corner along the wall and
    // round the south-west one along the west wall; (3.5, 1.8) and (-1.8, -3.5) lie behind the
    // house with the target behind both their axes.
    Monster& enemy = Armed({-5, 0, 6}, 1);
    Monster& member = Armed({8, 0, -2}, 0);
    AttackPlan& plan = Attack(MakeGroup(member.Id()), enemy);
    std::vector<const CheckPoint*> pairs, firing;
    for (const AttackPlan::PeekPair& pair : plan.PeekPairs()) pairs.push_back(pair.Point);
    for (const AttackPlan::FiringPosition& position : plan.FiringPositions()) {
        EXPECT_EQ(position.Target, enemy.Id());
        firing.push_back(position.Point);
    }
    ASSERT_EQ(pairs.size(), 2u);
    const CheckPoint* northEast = PointAt(pairs, 3.5f, 3.5f);
    const CheckPoint* southWest = PointAt(pairs, -3.5f, -3.5f);
    ASSERT_TRUE(northEast && southWest);
    EXPECT_TRUE(PointAt(firing, 3.5f, 3.5f) && PointAt(firing, -3.5f, 3.5f));
    EXPECT_FALSE(PointAt(firing, 3.5f, -3.5f)) << "the house stands between";
    EXPECT_EQ(northEast->Flags[0], 0) << "a firing position is taken";
    EXPECT_EQ(ChildAt(*northEast, 3.5f, 1.8f)->Flags[0], 1) << "unseen";
    EXPECT_EQ(ChildAt(*southWest, -1.8f, -3.5f)->Flags[0], 1);

    // A compromised pair is offered no more until the graph is built again.
    DropPeekPair(plan, northEast);
    EXPECT_EQ(plan.PeekPairs().size(), 1u);
    RebuildAttackGraph(plan);
    EXPECT_EQ(plan.PeekPairs().size(), 2u);
}

TEST_F(AttackGraphTest, RoutesOfTheMembersKeepOffEdgesTheTargetSees) {
    Monster& enemy = Armed({-5, 0, 6}, 1);
    Monster& member = Armed({8, 0, -2}, 0);
    AiGroup& group = MakeGroup(member.Id());
    AttackPlan& plan = Attack(group, enemy);
    auto point = [](float x, float z) {
        CheckPoint p;
        p.Position = {x, 0, z};
        return p;
    };
    // In the open; then behind the house, where no firing position lies beside the edge to see
    // past it.
    EXPECT_TRUE(plan.IsRouteEdgeExposed(point(10, 10), point(14, 10), 4));
    EXPECT_FALSE(plan.IsRouteEdgeExposed(point(10, 10), point(11, 10), 1)) << "too short";
    EXPECT_FALSE(plan.IsRouteEdgeExposed(point(1, -5), point(4.5f, -2), 5));
    // The members walk by the plan's hook, in a region of their own.
    EXPECT_EQ(AiOf(member).RouteOwner, &plan);
    EXPECT_NE(member.LevelRegion(), 0);
    EXPECT_FALSE(RouteEdgeFilter(member, point(10, 10), point(14, 10), 4));
    // When the plan goes, no route asks it any more, not even one of a member that left while
    // another plan was on top.
    Monster& former = Make();
    AiOf(former).RouteOwner = &plan;
    group.PopPlan();
    EXPECT_EQ(AiOf(member).RouteOwner, nullptr);
    EXPECT_EQ(AiOf(former).RouteOwner, nullptr);
    EXPECT_EQ(member.LevelRegion(), 0);
}

TEST_F(AttackGraphTest, AMemberInCoverBesideAPeekPairFightsFromIt) {
    Monster& enemy = Armed({-5, 0, 6}, 1);
    Monster& member = Armed({}, 0);
    member.SetPosition({3.5f + PoseScale(member), 0, 1.8f});  // on the north-east cover spot
    AttackPlan& plan = Attack(MakeGroup(member.Id()), enemy);
    PeekFireSubPlan* peek = nullptr;
    for (auto& subPlan : plan.SubPlans())
        if (subPlan->Type() == SubPlanType::PeekFire)
            peek = static_cast<PeekFireSubPlan*>(subPlan.get());
    ASSERT_TRUE(peek);
    ASSERT_TRUE(peek->FiringSpot() && peek->CoverSpot());
    EXPECT_NEAR(peek->FiringSpot()->Position.X, 3.5f, 0.05f);
    EXPECT_NEAR(peek->FiringSpot()->Position.Z, 3.5f, 0.05f);
    EXPECT_NEAR(peek->CoverSpot()->Position.Z, 1.8f, 0.05f);
    EXPECT_EQ(peek->Leader(), member.Id());
}

}  // namespace
}  // namespace w9
