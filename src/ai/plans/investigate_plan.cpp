#include "ai/plans/investigate_plan.h"

#include "ai/ai_group.h"
#include "ai/orders/approach_orders.h"
#include "ai/orders/go_to_orders.h"
#include "ai/orders/pose_orders.h"
#include "ai/plans/plan_helpers.h"
#include "ai/subplans/sub_plan.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "core/math/random.h"
#include "monster/files/monster_refs.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"

namespace w9 {

namespace {

constexpr const char* NoBodyKeyword = "null";
constexpr float SearchReach = 1.5f;
constexpr float SamePlace = 0.1f;
constexpr float NoDistance = 1000000.0f;

// The first character of the level standing at the position.
MonsterId CharacterAt(const Vector3& position) {
    MonsterRegistry* registry = Characters();
    if (!registry) return {};
    for (MonsterId id : registry->Ids())
        if (Monster* character = registry->Find(id);
            character && Length(character->Position() - position) <= SamePlace)
            return id;
    return {};
}

}  // namespace

InvestigatePlan::InvestigatePlan() {
    m_Type = PlanType::Investigate;
    m_State = PlanState::Fighting;
    AttackStart = false;
    AcceptsTargets = true;
}

InvestigatePlan::InvestigatePlan(AiGroup& group, const Vector3& point, MonsterId body,
                                 MonsterId finder)
    : InvestigatePlan() {
    SetGroup(&group);
    m_Point = point;
    m_Body = body;
    m_Finder = finder;
    if (!m_Finder) {
        float best = NoDistance;
        for (const GroupMember& member : group.Members()) {
            Monster* character = member.Find();
            if (!character) continue;
            float distance = Length(character->Position() - point);
            if (distance < best && character->IsPointInSight(point)) {
                best = distance;
                m_Finder = member.Character;
            }
        }
    }
    StopMembers(group, true);
}

bool InvestigatePlan::Finish() {
    if (AiGroup* group = Group()) StopMembers(*group, true);
    return false;
}

void InvestigatePlan::RemoveMember(MonsterId character) {
    if (character == m_Finder) m_Finder = {};
    Plan::RemoveMember(character);
}

bool InvestigatePlan::Update(float) {
    AiGroup* group = Group();
    // A finder that died, fell or left the level ends the search.
    Monster* finder = FindAble(m_Finder);
    if (!group || !finder) return Finish();
    for (GroupMember& member : group->Members()) {
        Monster* character = member.Find();
        if (!character || !member.Orders.empty()) continue;
        if (member.Character != m_Finder) {
            MakeChaseCharacterOrder(member.Orders, m_Finder);
            MakeChangePoseOrder(member.Orders, *character, int(Pose::Stand));
        } else if (Length(character->Position() - m_Point) >= SearchReach) {
            MakeGoToPointFreelyOrder(member.Orders, m_Point, 0);
            MakeChangePoseOrder(member.Orders, *character, int(Pose::Stand));
        } else if (m_Searched) {
            return Finish();
        } else {
            MakeSearchGroundAndWaitOrder(member.Orders, 1 + 2 * RandomUnit());
            m_Searched = true;
        }
    }
    for (MonsterId id : MemberSnapshot(*group))
        if (GroupMember* member = FindGroupMember(Group(), id))
            if (Monster* character = member->Find()) RunOrders(*character, member->Orders, 0);
    return true;
}

void InvestigatePlan::OnMemberKilled(MonsterId character) {
    m_Finder = {};
    Plan::OnMemberKilled(character);
}

bool InvestigatePlan::AcceptAttackTargets(MemberList& entries) {
    m_Finder = {};
    return Plan::AcceptAttackTargets(entries);
}

void InvestigatePlan::OnNoise(Monster& source, float radius) {
    m_Finder = {};
    Plan::OnNoise(source, radius);
}

void InvestigatePlan::SetDestination(const Vector3& point) {
    m_Finder = {};
    Plan::SetDestination(point);
}

void InvestigatePlan::ApplyDestination() {
    m_Finder = {};
    if (Plan* next = Next()) next->ApplyDestination();
}

void InvestigatePlan::Save(TextStream& stream) const {
    Plan::Save(stream);
    stream.WriteVector3(m_Point);
    if (Monster* body = FindMonsterById(m_Body, true))
        stream.WriteVector3(body->Position());
    else
        stream.WriteKeyword(NoBodyKeyword, false);
    WriteMonsterRef(stream, m_Finder);
    stream.WriteByte(m_Searched);
}

void InvestigatePlan::Load(TextReader& reader) {
    Plan::Load(reader);
    m_Point = reader.GetVector3();
    m_Body = reader.TestKeyword(NoBodyKeyword) ? MonsterId{} : CharacterAt(reader.GetVector3());
    Monster* finder = ReadMonsterRef(reader);
    m_Finder = finder ? finder->Id() : MonsterId{};
    m_Searched = reader.GetInt() != 0;
}

}  // namespace w9
