#include "ai/subplans/suppress_sub_plans.h"

#include "ai/orders/go_to_orders.h"
#include "ai/orders/group_fire_orders.h"
#include "ai/pose_for_estimate.h"
#include "ai/side_queries.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "core/math/random.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "monster/monster.h"

namespace w9 {

namespace {

constexpr const char* NoCheckPoint = "NoCP";
constexpr float WorthFiring = 0.25f;
constexpr int Waiting = 0;
constexpr int Firing = 1;
constexpr int Walking = 1;
constexpr int Arriving = 2;
constexpr int Released = 0;

void HandBackIdle(MemberList& members, MemberList& released,
                  bool (*stays)(const GroupMember&, const Monster&)) {
    for (auto member = members.begin(); member != members.end();) {
        Monster* character = member->Find();
        auto next = std::next(member);
        if (!character || !stays(*member, *character))
            released.splice(released.begin(), members, member);
        member = next;
    }
}

void RunAllOrders(MemberList& members) {
    for (GroupMember& member : members)
        if (Monster* character = member.Find(); character && !member.Orders.empty())
            RunOrders(*character, member.Orders, 0);
}

}  // namespace

SuppressSubPlan::SuppressSubPlan(Plan* owner) : SubPlan(owner) { m_Type = SubPlanType::Suppress; }

SuppressSubPlan::SuppressSubPlan(const Vector3& point, const CheckPoint* checkPoint, Plan* owner)
    : SuppressSubPlan(owner) {
    m_Point = point;
    m_CheckPoint.Level = checkPoint;
}

void SuppressSubPlan::AddMember(MonsterId character) {
    if (FindMember(m_Members, character)) return;
    GroupMember& member = m_Members.emplace_front(0, character);
    member.Timer = 3 + 5 * RandomUnit();
    member.State = Waiting;
}

bool SuppressSubPlan::Update(float, MemberList& released) {
    if (m_Members.empty()) return false;
    for (GroupMember& member : m_Members) {
        Monster* character = member.Find();
        if (!character || member.State != Waiting || !member.Orders.empty()) continue;
        MakeFireAlongLineOrder(member.Orders, *character, m_CheckPoint.Get(), m_Point, false);
        member.State = Firing;
    }
    RunAllOrders(m_Members);
    HandBackIdle(m_Members, released, [](const GroupMember& member, const Monster& character) {
        return !member.Orders.empty() || character.HasActions();
    });
    return !m_Members.empty();
}

void SuppressSubPlan::OnCharacterEvent(Monster& character) {
    for (GroupMember& member : m_Members) {
        Monster* found = member.Find();
        if (!found || !found->SeesCharacter(character)) continue;
        FireMode mode = BestSingleAimMode(*found);
        float chance = 0;
        {
            PoseForEstimate aside(*found, Pose::Lay);
            chance = HitChanceAt(*found, character, mode,
                                 Length(character.Position() - found->Position()));
        }
        if (chance > WorthFiring && found->CountFiringPoses(character, false) > 0) member.Timer = 0;
    }
    SubPlan::OnCharacterEvent(character);
}

void SuppressSubPlan::OnNoise(Monster&, float) {}

void SuppressSubPlan::Save(TextStream& stream) const {
    SubPlan::Save(stream);
    stream.WriteVector3(m_Point);
    if (const CheckPoint* point = m_CheckPoint.Get())
        WriteCheckPoint(stream, *point);
    else
        stream.WriteKeyword(NoCheckPoint, false);
}

void SuppressSubPlan::Load(TextReader& reader) {
    SubPlan::Load(reader);
    m_Point = reader.GetVector3();
    m_CheckPoint = {};
    if (reader.TestKeyword(NoCheckPoint)) return;
    // A point the holder owned comes back whole, so that what follows it is read in its place.
    Level* level = CurrentLevel();
    if (ReadCheckPoint(reader, level ? &level->CheckPoints() : nullptr, m_CheckPoint))
        m_CheckPoint = {};
}

MoveToPointSubPlan::MoveToPointSubPlan(Plan* owner) : SubPlan(owner) {
    m_Type = SubPlanType::MoveToPoint;
}

MoveToPointSubPlan::MoveToPointSubPlan(const Vector3& point, Plan* owner)
    : MoveToPointSubPlan(owner) {
    m_Point = point;
}

void MoveToPointSubPlan::AddMember(MonsterId character) {
    if (FindMember(m_Members, character)) return;
    m_Members.emplace_front(0, character).State = Arriving;
}

bool MoveToPointSubPlan::Update(float, MemberList& released) {
    if (m_Members.empty()) return false;
    for (GroupMember& member : m_Members) {
        if (member.State != Arriving || !member.Orders.empty()) continue;
        MakeGoToPointCautiouslyOrder(member.Orders, m_Point, 0);
        member.State = Walking;
    }
    RunAllOrders(m_Members);
    HandBackIdle(m_Members, released, [](const GroupMember& member, const Monster& character) {
        return (!member.Orders.empty() || character.HasActions()) && member.State != Released;
    });
    return !m_Members.empty();
}

// A member that has the character in its line of fire leaves the move at the next update.
void MoveToPointSubPlan::OnCharacterEvent(Monster& character) {
    for (GroupMember& member : m_Members)
        if (Monster* found = member.Find(); found && found->SeesCharacter(character))
            member.State = Released;
    SubPlan::OnCharacterEvent(character);
}

void MoveToPointSubPlan::OnNoise(Monster&, float) {}

void MoveToPointSubPlan::Save(TextStream& stream) const {
    SubPlan::Save(stream);
    stream.WriteVector3(m_Point);
}

void MoveToPointSubPlan::Load(TextReader& reader) {
    SubPlan::Load(reader);
    m_Point = reader.GetVector3();
}

std::unique_ptr<SubPlan> MakeSuppressSubPlan(Plan* owner) {
    return std::make_unique<SuppressSubPlan>(owner);
}

std::unique_ptr<SubPlan> MakeMoveToPointSubPlan(Plan* owner) {
    return std::make_unique<MoveToPointSubPlan>(owner);
}

}  // namespace w9
