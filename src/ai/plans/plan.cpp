#include "ai/plans/plan.h"

#include "ai/ai_group.h"
#include "ai/squad_ai_state.h"
#include "ai/subplans/sub_plan.h"
#include "core/base/installed.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "monster/monster.h"
#include "multiplayer/network_game.h"

namespace w9 {

namespace {
constexpr const char* PlanKeyword = "Plan";
constexpr const char* NoGroupKeyword = "NoGroup";

class PlainPlan : public Plan {
public:
    explicit PlainPlan(PlanType type) { m_Type = type; }
};
}  // namespace

Plan::Plan(AiGroup* group) : m_Group(group) {}

Plan::~Plan() {
    // The stack below goes one plan at a time, not as a chain of nested destructors.
    while (m_Next) m_Next = std::move(m_Next->m_Next);
}

void Plan::RemoveMember(MonsterId character) {
    Timer = 0;
    for (auto& subPlan : m_SubPlans) subPlan->RemoveMember(character);
}

void Plan::OnMemberAdded(MonsterId) { Timer = 0; }

bool Plan::Update(float) { return true; }

void Plan::OnCharacterEvent(Monster& character) {
    Timer = 0;
    for (auto& subPlan : m_SubPlans) subPlan->Broadcast(character);
}

void Plan::OnMemberKilled(MonsterId character) {
    Timer = 0;
    for (auto& subPlan : m_SubPlans) subPlan->OnMemberKilled(character);
    RemoveMember(character);
}

bool Plan::AcceptAttackTargets(MemberList&) {
    Timer = 0;
    return false;
}

void Plan::OnNoise(Monster& source, float radius) {
    for (auto& subPlan : m_SubPlans) subPlan->OnNoise(source, radius);
}

void Plan::OnEnemySpotted(Monster&, Monster&) {}

NavGraph* Plan::GetNavGraph() {
    Level* level = CurrentLevel();
    return level ? &level->Graph() : nullptr;
}

bool Plan::IsRouteEdgeExposed(const CheckPoint&, const CheckPoint&, float) const { return false; }

MemberList* Plan::GetMembers() { return nullptr; }

GroupMember* Plan::FindMemberWithOrder(CharacterOrderType type) {
    for (auto& subPlan : m_SubPlans)
        for (GroupMember& member : subPlan->Members())
            if (HasOrderOfType(member.Orders, type)) return &member;
    if (!m_Group) return nullptr;
    for (GroupMember& member : m_Group->Members())
        if (HasOrderOfType(member.Orders, type)) return &member;
    return nullptr;
}

Monster* Plan::GetLeader() { return nullptr; }

void Plan::SetDestination(const Vector3& point) {
    if (m_Next) m_Next->SetDestination(point);
}

void Plan::ApplyDestination() {}

void Plan::Save(TextStream& stream) const {
    stream.WriteKeyword(PlanKeyword);
    stream.WriteInt(int(m_Type));
    stream.WriteInt(int(m_State));
    const Monster* first = nullptr;
    if (m_Group && !m_Group->Members().empty()) first = m_Group->Members().front().Find();
    if (first) {
        stream.WriteInt(first->SideIndex());
        stream.WriteInt(m_Group->Index());
    } else {
        stream.WriteKeyword(NoGroupKeyword, false);
    }
    for (const auto& subPlan : m_SubPlans) subPlan->Save(stream);
    stream.WriteByte(UsesLevelGraph);
    stream.WriteByte(KeepFlag);
    stream.WriteByte(AttackStart);
    stream.WriteByte(AcceptsTargets);
}

void Plan::Load(TextReader& reader) {
    m_Type = PlanType(reader.GetInt());
    m_State = PlanState(reader.GetInt());
    if (reader.TestKeyword(NoGroupKeyword)) {
        m_Group = nullptr;
    } else {
        int side = reader.GetInt();
        int index = reader.GetInt();
        // A side or slot that holds no group gives none.
        m_Group = SquadAi() ? SquadAi()->Group(side, index) : nullptr;
    }
    m_SubPlans = LoadSubPlanList(reader, this);
    UsesLevelGraph = reader.GetInt() != 0;
    KeepFlag = reader.GetInt() != 0;
    AttackStart = reader.GetInt() != 0;
    AcceptsTargets = reader.GetInt() != 0;
}

std::unique_ptr<Plan> CreatePlan(TextReader& reader) {
    int type = reader.PeekInt();
    reader.Rewind();
    if (PlanType(type) == PlanType::Unmade15) return nullptr;
    if (std::unique_ptr<Plan> plan = MakePlanOfType(PlanType(type))) return plan;
    return std::make_unique<PlainPlan>(PlanType(type));
}

std::unique_ptr<Plan> LoadPlanList(TextReader& reader) {
    std::unique_ptr<Plan> top;
    Plan* last = nullptr;
    while (reader.TestKeyword(PlanKeyword)) {
        std::unique_ptr<Plan> plan = CreatePlan(reader);
        if (!plan) break;
        plan->Load(reader);
        Plan* added = plan.get();
        if (last)
            last->m_Next = std::move(plan);
        else
            top = std::move(plan);
        last = added;
    }
    return top;
}

void SavePlanList(TextStream& stream, const Plan* top) {
    for (const Plan* plan = top; plan; plan = plan->Next()) plan->Save(stream);
}

void NotifyHostilePlans(Monster& character, float radius) {
    SquadAiState* state = SquadAi();
    if (!state || !character.HasSide()) return;
    int count = SideCount();
    for (int side = 0; side < count && side < MaxSides; ++side) {
        if (!IsComputerSideIndex(side)) continue;
        if (SideRelation(side, character.SideIndex()) == Relation::Friend) continue;
        if (character.IsSeenByFriendOf(side)) continue;
        // A plan's noise reaction may change the side's groups: walk the slots by index.
        for (std::size_t slot = 0; slot < state->Sides[side].Groups.size(); ++slot) {
            AiGroup* group = state->Sides[side].Group(int(slot));
            if (group && group->TopPlan()) group->TopPlan()->OnNoise(character, radius);
        }
    }
}

}  // namespace w9
