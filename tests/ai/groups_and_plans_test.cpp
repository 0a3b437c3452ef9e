#include <memory>
#include <tuple>

#include "ai/ai_fixture.h"
#include "ai/ai_group.h"
#include "ai/plans/plan.h"
#include "ai/squad_ai_save.h"
#include "ai/subplans/sub_plan.h"
#include "quest/quest_state.h"

namespace w9 {
namespace {

// A plan of a chosen state that remembers the destination it was sent to.
class MarkedPlan : public Plan {
public:
    MarkedPlan(PlanState state, bool takesDestination) : m_TakesDestination(takesDestination) {
        m_State = state;
        m_Type = PlanType::Plain6;
    }
    void SetDestination(const Vector3& point) override {
        if (!m_TakesDestination) return Plan::SetDestination(point);
        Destination = point;
    }
    Vector3 Destination;

private:
    bool m_TakesDestination;
};

class GroupTest : public AiTest {
protected:
    AiGroup m_Group{0, 3, 1};
};

TEST_F(GroupTest, MembersComeNewestFirstAndTakeTheGroupsIndex) {
    Monster& first = Make();
    Monster& second = Make();
    m_Group.AddMember(1, first.Id());
    m_Group.AddMember(1, second.Id());
    EXPECT_EQ(m_Group.Members().front().Character, second.Id());
    EXPECT_EQ(first.AssignedToGroup(), 3);
    // Equal fitness: the newest member leads.
    EXPECT_EQ(m_Group.ChooseLeader()->Character, second.Id());
    m_Group.RemoveMember(second.Id());
    ASSERT_EQ(m_Group.Members().size(), 1u);
    EXPECT_EQ(m_Group.CountAbleMembers(), 1);
    m_Group.Destroy();
    EXPECT_EQ(first.AssignedToGroup(), -1);
}

TEST_F(GroupTest, ANewBehaviourDropsTheCalmPlansOnly) {
    m_Group.PushPlan(std::make_unique<MarkedPlan>(PlanState::Calm, false));
    m_Group.PushPlan(std::make_unique<MarkedPlan>(PlanState::Scripted, false));
    m_Group.PushPlan(std::make_unique<MarkedPlan>(PlanState::Calm, false));
    m_Group.SetBehaviourInfo(BehaviourInfo{int(BehaviourKind::Flanking), {}});
    ASSERT_TRUE(m_Group.TopPlan());
    EXPECT_EQ(m_Group.TopPlan()->State(), PlanState::Scripted);
    EXPECT_EQ(m_Group.TopPlan()->Next(), nullptr);
    EXPECT_EQ(m_Group.Behaviour().Kind, int(BehaviourKind::Flanking));
}

TEST_F(GroupTest, ADestinationFallsThroughToThePlanThatTakesIt) {
    auto& bottom = static_cast<MarkedPlan&>(
        m_Group.PushPlan(std::make_unique<MarkedPlan>(PlanState::Calm, true)));
    m_Group.PushPlan(std::make_unique<MarkedPlan>(PlanState::Fighting, false));
    m_Group.TopPlan()->SetDestination({5, 0, 7});
    ExpectNear(bottom.Destination, {5, 0, 7});
    // The bottom of the stack passes it to nobody.
    m_Group.PopPlan();
    m_Group.PopPlan();
    EXPECT_FALSE(m_Group.HasPlan());
}

TEST_F(GroupTest, RolesFollowTheWeightsAndZeroSkillsShareNothing) {
    EXPECT_FLOAT_EQ(WeaponRoleWeightForClass(3, WeaponClass::MachineGun), 0.81f);
    EXPECT_FLOAT_EQ(WeaponRoleWeightForClass(0, WeaponClass::Pistol), 0.41f);
    EXPECT_FLOAT_EQ(WeaponRoleWeightForClass(2, WeaponClass::Other), 0.01f);
    Monster& idle = Make();
    NormalizeTeamRatings({&idle});
    EXPECT_FLOAT_EQ(AiOf(idle).CombatRating, 0);
    EXPECT_FLOAT_EQ(AiOf(idle).Skill12Share, 1);
    // Role 2 is always 1 and ties go to the later role, so a weak character takes role 2.
    EXPECT_EQ(GetBestRole(idle), 2);
}

TEST_F(GroupTest, TheGameLevelRaisesTheFrontRole) {
    // Unrated and unarmed, but as quick and seasoned as can be: the front role's rating is
    // 0.02 x (1 / 0.11)^1.5 = 0.548 times the level, and role 2 always rates 1.
    Monster& veteran = Make();
    veteran.Skills()[Skill::EXP] = 100;
    veteran.Skills()[Skill::REA] = 100;
    for (auto [level, role, rating] : {std::tuple{0, 2, 0.548f}, {1, 2, 0.548f}, {2, 0, 1.096f}}) {
        Quests().Variables().CurrentGameLevel = level;
        EXPECT_NEAR(RoleSuitability(0, veteran), rating, 0.002f) << level;
        EXPECT_EQ(GetBestRole(veteran), role) << level;
    }
}

TEST_F(GroupTest, AMemberlessPlanSavesNoGroupAndTheListLoadsTopFirst) {
    m_Group.PushPlan(std::make_unique<MarkedPlan>(PlanState::Calm, false));
    m_Group.PushPlan(std::make_unique<MarkedPlan>(PlanState::Fighting, false));
    m_Group.TopPlan()->AttackStart = false;
    std::string text = Written([&](TextStream& s) { SavePlanList(s, m_Group.TopPlan()); });
    EXPECT_NE(text.find("NoGroup"), std::string::npos);
    TextReader reader = TextReader::OverMemory(text);
    std::unique_ptr<Plan> top = LoadPlanList(reader);
    ASSERT_TRUE(top && top->Next());
    EXPECT_EQ(top->State(), PlanState::Fighting);
    EXPECT_FALSE(top->AttackStart);
    EXPECT_EQ(top->Group(), nullptr);
    EXPECT_EQ(top->Next()->State(), PlanState::Calm);
    EXPECT_EQ(top->Next()->Next(), nullptr);
}

TEST_F(GroupTest, MemberRecordsOfGoneCharactersAreDroppedOnLoading) {
    Monster& kept = Make({1, 0, 2});
    Monster& gone = Make();
    MemberList list;
    GroupMember& member = list.emplace_front(2, kept.Id());
    member.Timer = 1.5f;
    PushOrder(member.Orders, CharacterOrderType::ChangePose, {}, std::int32_t(1));
    list.emplace_front(1, gone.Id());
    std::string text = Written([&](TextStream& s) { SaveMemberList(s, list); });
    m_Registry->RequestDelete(gone.Id());
    TextReader reader = TextReader::OverMemory(text);
    MemberList loaded = LoadMemberList(reader);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded.front().Character, kept.Id());
    EXPECT_EQ(loaded.front().Role, 2);
    EXPECT_FLOAT_EQ(loaded.front().Timer, 1.5f);
    ExpectNear(loaded.front().LastSeenPosition, {1, 0, 2});
    ASSERT_EQ(loaded.front().Orders.size(), 1u);
}

TEST_F(GroupTest, ASubPlanKeepsOneEntryAndReleasesIdleMembers) {
    Monster& busy = Make();
    Monster& idle = Make();
    busy.EnqueueActions(List({Move({}, {0, 0, 4}, 2)}));
    SubPlan subPlan(nullptr);
    subPlan.AddMember(busy.Id());
    subPlan.AddMember(busy.Id());
    subPlan.AddMember(idle.Id());
    EXPECT_EQ(subPlan.Members().size(), 2u);
    // Joining gives the idle member a watch; once that is gone it is idle again.
    ASSERT_TRUE(idle.HasActions());
    idle.CancelActions(CancelScope::All);
    MemberList released;
    EXPECT_TRUE(subPlan.Update(0.1f, released));
    ASSERT_EQ(released.size(), 1u);
    EXPECT_EQ(released.front().Character, idle.Id());
    EXPECT_EQ(subPlan.Members().front().Character, busy.Id());
}

}  // namespace
}  // namespace w9

namespace w9 {
namespace {

class GroupMakingTest : public AiTest {};

TEST_F(GroupMakingTest, ANewGroupTakesTheFirstFreeSlotButNeverTheRetreatGroups) {
    SideAiState& side = m_Ai->Sides[1];
    side.Groups.push_back(std::make_unique<AiGroup>(1, 0, 0));
    side.Groups.push_back(nullptr);
    side.RetreatGroup = 0;
    Monster& a = Make();
    Monster& b = Make();
    std::vector<MonsterId> list{a.Id(), b.Id()};
    EXPECT_EQ(CreateAiGroup(1, list, int(BehaviourKind::Flanking), 1), 1);
    EXPECT_TRUE(list.empty());
    AiGroup* group = side.Group(1);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->Members().size(), 2u);
    EXPECT_EQ(group->Behaviour().Kind, int(BehaviourKind::Flanking));
    EXPECT_EQ(group->AiLevel, 1);
    EXPECT_EQ(a.SideIndex(), 1);
    EXPECT_EQ(b.AssignedToGroup(), 1);
    // Every slot taken: the array grows by one.
    Monster& c = Make();
    std::vector<MonsterId> more{c.Id()};
    EXPECT_EQ(CreateAiGroup(1, more, 3, 0), 2);
    EXPECT_EQ(side.Groups.size(), 3u);
}

TEST_F(GroupMakingTest, MovedCharactersLeaveTheirGroupForTheOther) {
    Monster& a = Make();
    Monster& b = Make();
    std::vector<MonsterId> first{a.Id(), b.Id()};
    int from = CreateAiGroup(0, first, 3, 0);
    Monster& c = Make();
    std::vector<MonsterId> second{c.Id()};
    int to = CreateAiGroup(0, second, 3, 0);
    EXPECT_EQ(MoveCharacterToGroup(a.Id(), m_Ai->Group(0, to)), to);
    EXPECT_EQ(m_Ai->Group(0, from)->Members().size(), 1u);
    EXPECT_EQ(m_Ai->Group(0, to)->Members().size(), 2u);
    EXPECT_EQ(a.AssignedToGroup(), to);
}

}  // namespace
}  // namespace w9
