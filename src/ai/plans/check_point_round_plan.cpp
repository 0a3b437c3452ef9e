#include "ai/plans/check_point_round_plan.h"

#include "ai/ai_group.h"
#include "ai/check_point_queries.h"
#include "ai/orders/go_to_orders.h"
#include "ai/orders/pose_orders.h"
#include "ai/plans/plan_helpers.h"
#include "ai/subplans/sub_plan.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "level/nav/check_point.h"
#include "monster/monster.h"

namespace w9 {

namespace {

constexpr const char* StartUpKeyword = "STARTUP";
// A go-to order ends without moving this near its point: the member has arrived.
constexpr float Arrived = 0.6f;
constexpr float NearbySq = 25.0f * 25.0f;
constexpr float NoDistance = 1000000.0f;

}  // namespace

CheckPointRoundPlan::CheckPointRoundPlan() { m_Type = PlanType::CheckPointRound; }

CheckPointRoundPlan::CheckPointRoundPlan(AiGroup& group) : CheckPointRoundPlan() {
    SetGroup(&group);
    if (!group.Members().empty()) m_Current = group.Members().front().Character;
}

void CheckPointRoundPlan::PassOn(MonsterId character) {
    AiGroup* group = Group();
    if (!group || character != m_Current) return;
    m_Current = {};
    for (auto entry = group->Members().begin(); entry != group->Members().end(); ++entry)
        if (entry->Character == character) {
            if (std::next(entry) != group->Members().end()) m_Current = std::next(entry)->Character;
            return;
        }
}

void CheckPointRoundPlan::RemoveMember(MonsterId character) {
    PassOn(character);
    Plan::RemoveMember(character);
}

void CheckPointRoundPlan::OnMemberKilled(MonsterId character) {
    PassOn(character);
    Plan::OnMemberKilled(character);
}

bool CheckPointRoundPlan::SendToNextCheckPoint(GroupMember& member) {
    Monster* character = member.Find();
    if (!character || !member.Orders.empty() || !Group()) return false;
    const auto& route = Group()->Behaviour().Route;
    float scale = PoseScale(*character);
    const CheckPoint* target = nullptr;
    bool atPoint = false;
    for (std::size_t i = 0; i < route.size() && !atPoint; ++i) {
        const CheckPoint* point = route[i].Get();
        if (!point || Length(point->StandPoint(scale) - character->Position()) > Arrived) continue;
        target = route[(i + 1) % route.size()].Get();
        atPoint = true;
    }
    if (!atPoint) target = route.empty() ? nullptr : route.front().Get();
    if (target) MakeGoToPointOrder(member.Orders, target->StandPoint(scale), 0);
    return atPoint;
}

bool CheckPointRoundPlan::Update(float) {
    AiGroup* group = Group();
    if (!group || group->Behaviour().Kind != int(BehaviourKind::Route) ||
        group->Behaviour().Route.empty())
        return false;
    MemberList& members = group->Members();
    if (!FindMember(members, m_Current))
        m_Current = members.empty() ? MonsterId{} : members.front().Character;
    for (GroupMember& member : members) {
        if (member.Character == m_Current) {
            if (m_StartUp) break;
            continue;
        }
        SendToNextCheckPoint(member);
    }
    if (GroupMember* current = FindMember(members, m_Current);
        current && current->Orders.empty() && SendToNextCheckPoint(*current)) {
        MonsterId started = m_Current;
        PassOn(started);
        if (!m_Current) m_StartUp = false;
    }
    StandAndRunOrders(*group);
    return true;
}

void CheckPointRoundPlan::OnNoise(Monster& source, float radius) {
    AiGroup* group = Group();
    if (!group) return;
    GroupMember* nearest = NearestBlockedListener(group->Members(), source, radius);
    Monster* character = nearest ? nearest->Find() : nullptr;
    if (character && LengthSquared(source.Position() - character->Position()) < NearbySq)
        ApproachNoise(*character, *nearest, source.Position());
}

Monster* CheckPointRoundPlan::GetLeader() {
    AiGroup* group = Group();
    return group && !group->Members().empty() ? group->Members().front().Find() : nullptr;
}

void CheckPointRoundPlan::SetDestination(const Vector3& point) {
    AiGroup* group = Group();
    if (!group) return;
    GroupMember* nearest = nullptr;
    float best = NoDistance;
    for (GroupMember& member : group->Members())
        if (Monster* character = member.Find()) {
            float distance = LengthSquared(character->Position() - point);
            if (distance < best) best = distance, nearest = &member;
        }
    if (nearest) MakeGoToPointOrder(nearest->Orders, point, 0);
}

void CheckPointRoundPlan::Save(TextStream& stream) const {
    Plan::Save(stream);
    if (m_StartUp) stream.WriteKeyword(StartUpKeyword, false);
    WriteMemberRef(stream, Group(), m_Current);
}

void CheckPointRoundPlan::Load(TextReader& reader) {
    Plan::Load(reader);
    m_StartUp = reader.TestKeyword(StartUpKeyword);
    m_Current = ReadMemberRef(reader, Group());
}

}  // namespace w9
