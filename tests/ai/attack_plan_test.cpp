#include "ai/plans/attack_plan.h"

#include "ai/ai_fixture.h"
#include "ai/ai_group.h"
#include "ai/subplans/sub_plan.h"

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

}  // namespace
}  // namespace w9
