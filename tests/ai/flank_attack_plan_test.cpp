#include <memory>

#include "ai/ai_fixture.h"
#include "ai/ai_group.h"
#include "ai/plans/flank_attack_plan.h"
#include "ai/subplans/sub_plan.h"

namespace w9 {
namespace {

class FlankTest : public AiTest {
protected:
    Monster& Member(const Vector3& at) { return Join(m_Group, at); }
    MemberList Targets(std::initializer_list<MonsterId> ids) {
        MemberList list;
        for (MonsterId id : ids) list.emplace_front(0, id);
        return list;
    }

    AiGroup& m_Group = *m_Ai->Sides[1].Groups.emplace_back(std::make_unique<AiGroup>(1, 0, 0));
};

TEST_F(FlankTest, ByDayTheAttackGivesUpWithinSevenToTwelveSecondsUnseen) {
    Monster& enemy = Make({40, 0, 0});
    Member({0, 0, 0});
    auto& plan = static_cast<FlankAttackPlan&>(
        m_Group.PushPlan(std::make_unique<FlankAttackPlan>(m_Group, Targets({enemy.Id()}))));
    EXPECT_GE(plan.GiveUpTimer(), 7.5f);
    EXPECT_LE(plan.GiveUpTimer(), 12.25f);
    EXPECT_EQ(plan.State(), PlanState::Fighting);
    EXPECT_FALSE(plan.AttackStart);
    EXPECT_FALSE(plan.Update(12.5f));
}

// A clear line to the enemy is enough for a member to take him as his target, whichever way the
// member faces: with his back turned to the enemy he fights him all the same.
TEST_F(FlankTest, AMemberWithAClearLineFightsTheEnemyBehindHisBack) {
    Monster& enemy = Make({40, 0, 0});
    Monster& member = Member({0, 0, 0});
    member.SetOrientationFromVector({0, 1.5707964f, 0});  // toward -x, away from the enemy
    FlankAttackPlan plan(m_Group, Targets({enemy.Id()}));
    ASSERT_EQ(plan.SubPlans().size(), 1u);
    SubPlan& only = *plan.SubPlans().front();
    EXPECT_EQ(only.Type(), SubPlanType::Fire);
    EXPECT_TRUE(FindMember(only.Members(), member.Id()));
    EXPECT_TRUE(plan.FlankPositions().empty()) << "no level, no positions";
}

TEST_F(FlankTest, TargetsAreTakenOnceAndKeptInTheSave) {
    Monster& first = Make({40, 0, 0});
    Monster& second = Make({50, 0, 0});
    Member({0, 0, 0});
    FlankAttackPlan plan(m_Group, Targets({first.Id()}));
    MemberList offered = Targets({first.Id(), second.Id()});
    EXPECT_TRUE(plan.AcceptAttackTargets(offered));
    ASSERT_EQ(plan.GetMembers()->size(), 2u);
    EXPECT_EQ(plan.GetMembers()->front().Character, second.Id());
    std::string text = Written([&](TextStream& s) { plan.Save(s); });
    TextReader reader = TextReader::OverMemory(text);
    reader.SkipKeyword("Plan");
    FlankAttackPlan loaded;
    loaded.Load(reader);
    EXPECT_EQ(loaded.Type(), PlanType::FlankAttack);
    EXPECT_EQ(loaded.GetMembers()->size(), 2u);
    EXPECT_EQ(loaded.Group(), &m_Group);
}

}  // namespace
}  // namespace w9
