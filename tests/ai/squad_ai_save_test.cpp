#include "ai/squad_ai_save.h"

#include "ai/ai_fixture.h"

namespace w9 {
namespace {

class SquadAiSaveTest : public AiTest {};

TEST_F(SquadAiSaveTest, TheSectionReadAndWrittenAgainIsTheSame) {
    Monster& dead = Make({4, 0, 5});
    m_Ai->Warnings.push_front(GlobalWarning{2, 1, {1, 0, 1}, {9, 0, 9}, {9, 0, -9}, 0.5f});
    m_Ai->Warnings.push_front(GlobalWarning{1, 3, {0, 0, 0}, {2, 0, 2}, {2, 0, 2}, 4});
    m_Ai->UnknownDeads.emplace_front(3, dead.Id()).Timer = 0.75f;
    std::string first = Written([](TextStream& s) { SaveSquadAi(s); });
    TextReader reader = TextReader::OverMemory(first);
    LoadSquadAi(reader, false);
    ASSERT_EQ(m_Ai->Warnings.size(), 2u);
    EXPECT_EQ(m_Ai->Warnings.front().Kind, 1);
    ASSERT_EQ(m_Ai->UnknownDeads.size(), 1u);
    EXPECT_EQ(m_Ai->UnknownDeads.front().Character, dead.Id());
    EXPECT_EQ(m_Ai->UnknownDeads.front().Role, 3);
    std::string second = Written([](TextStream& s) { SaveSquadAi(s); });
    EXPECT_EQ(second, first);
}

TEST_F(SquadAiSaveTest, AWarningWithoutItsSecondPointEndsAtItsPointAndAGoneDeadIsSkipped) {
    std::string text =
        "AISection ForceCheckPointAfterAttack Groups\n"
        "GlobalWarning 2 1 0 0 0 5 0 5 3\n"
        "UnknownDeads SL_MOD si 2 50 0 50 1\n";
    TextReader reader = TextReader::OverMemory(text);
    LoadSquadAi(reader, false);
    ASSERT_EQ(m_Ai->Warnings.size(), 1u);
    ExpectNear(m_Ai->Warnings.front().SecondPoint, {5, 0, 5});
    EXPECT_FLOAT_EQ(m_Ai->Warnings.front().Time, 3);
    EXPECT_TRUE(m_Ai->UnknownDeads.empty());
}

TEST_F(SquadAiSaveTest, TheGroupsOnlyLoadStopsAtTheEndWithoutAGroupsBlock) {
    m_Ai->Warnings.push_front(GlobalWarning{1, 0, {}, {}, {}, 2});
    TextReader reader = TextReader::OverMemory("AISection Side Side Nothing here");
    LoadSquadAi(reader, true);
    EXPECT_TRUE(m_Ai->Warnings.empty());
}

}  // namespace
}  // namespace w9

#include "ai/plans/area_sweep_plans.h"
#include "ai/plans/check_point_round_plan.h"
#include "ai/plans/flank_attack_plan.h"
#include "ai/plans/investigate_plan.h"
#include "ai/plans/own_orders_plans.h"
#include "ai/plans/retreat_plans.h"
#include "ai/subplans/sub_plan.h"
#include "multiplayer/side_manager.h"

namespace w9 {
namespace {

// Groups of a computer side with a plan stack of every kind of group plan.
class PlanSaveTest : public AiTest {
protected:
    AiGroup& Group(int members) {
        auto& groups = m_Ai->Sides[m_Side].Groups;
        AiGroup& group =
            *groups.emplace_back(std::make_unique<AiGroup>(m_Side, int(groups.size()), 1));
        for (int i = 0; i < members; ++i) {
            Monster& character = Make({float(groups.size()), 0, float(i)});
            m_Sides->AddMonster(character);
            character.SetSideIndex(m_Side);
            group.AddMember(1, character.Id());
        }
        return group;
    }
    Monster& Enemy(const Vector3& at) {
        Monster& enemy = Make(at);
        m_Sides->AddMonster(enemy);
        enemy.SetSideIndex(m_Local);
        return enemy;
    }
    static MemberList Entries(MonsterId id) {
        MemberList list;
        list.emplace_front(0, id);
        return list;
    }

    Installed<SideManager> m_Sides;
    int m_Local = m_Sides->CreateLocalSide();
    int m_Side = m_Sides->AddSide(true);
};

TEST_F(PlanSaveTest, EveryPlanOfTheSectionReadsBackAsItWasWritten) {
    Monster& enemy = Enemy({40, 0, 40});
    Monster& body = Make({7, 0, 7});
    AiGroup& round = Group(3);
    round.PushPlan(std::make_unique<CheckPointRoundPlan>(round));
    AiGroup& sweep = Group(2);
    AreaTreeNode* area = nullptr;
    sweep.PushPlan(std::make_unique<WatchPlan>(sweep));
    auto& sweeping = static_cast<AreaSweepPlan&>(
        sweep.PushPlan(std::make_unique<CarefulAreaSweepPlan>(sweep, area, 1)));
    sweeping.AdvanceArea(false);
    sweeping.SetDestination({3, 0, 4});
    AiGroup& retreat = Group(2);
    auto& retreating =
        static_cast<RetreatPlan&>(retreat.PushPlan(std::make_unique<RetreatPlan>(retreat)));
    MemberList threats = Entries(enemy.Id());
    retreating.AcceptAttackTargets(threats);
    AiGroup& flank = Group(2);
    flank.PushPlan(std::make_unique<ScriptedPursuitPlan>(flank, enemy.Id()));
    flank.PushPlan(std::make_unique<FlankAttackPlan>(flank, Entries(enemy.Id())));
    AiGroup& search = Group(2);
    search.PushPlan(std::make_unique<InvestigatePlan>(search, body.Position(), body.Id(),
                                                      search.Members().front().Character));
    std::string first = Written([](TextStream& s) { SaveSquadAi(s); });
    TextReader reader = TextReader::OverMemory(first);
    LoadSquadAi(reader, false);
    AiGroup* loaded = m_Ai->Group(m_Side, 1);
    ASSERT_TRUE(loaded && loaded->TopPlan() && loaded->TopPlan()->Next());
    EXPECT_EQ(loaded->TopPlan()->Type(), PlanType::CarefulAreaSweep);
    EXPECT_EQ(loaded->TopPlan()->Next()->Type(), PlanType::Watch);
    ASSERT_TRUE(m_Ai->Group(m_Side, 3) && m_Ai->Group(m_Side, 3)->TopPlan());
    EXPECT_EQ(m_Ai->Group(m_Side, 3)->TopPlan()->Type(), PlanType::FlankAttack);
    std::string second = Written([](TextStream& s) { SaveSquadAi(s); });
    EXPECT_EQ(second, first);
}

}  // namespace
}  // namespace w9
