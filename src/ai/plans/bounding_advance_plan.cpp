#include "ai/ai_group.h"
#include "ai/check_point_path.h"
#include "ai/check_point_queries.h"
#include "ai/orders/aim_orders.h"
#include "ai/orders/go_to_orders.h"
#include "ai/orders/pose_orders.h"
#include "ai/plans/area_sweep_plans.h"
#include "ai/plans/plan_helpers.h"
#include "ai/subplans/sub_plan.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "core/math/random.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "level/nav/check_point.h"
#include "level/nav/edge_cost.h"
#include "level/nav/nav_graph.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"

namespace w9 {

namespace {

// A go-to order ends without moving this near its point: the member has arrived.
constexpr float Arrived = 0.6f;
constexpr float ShortestLeg = 5.0f;
constexpr int CoverTries = 20;
constexpr FireMode AimedMode = FireMode::RoughFire;

enum Phase : int { NoRoute = 0, PointManMoves = 1, OthersCover = 2 };

}  // namespace

BoundingAdvancePlan::BoundingAdvancePlan() : AreaSweepPlan(PlanType::BoundingAdvance) {}

BoundingAdvancePlan::BoundingAdvancePlan(AiGroup& group, AreaTreeNode*& area, int share)
    : AreaSweepPlan(group, area, share, PlanType::BoundingAdvance) {
    PickTarget();
    PlanAdvance();
}

void BoundingAdvancePlan::ForgetMember(MonsterId character) {
    if (character == m_PointMan) m_PointMan = {};
    if (character == m_LastSent) m_LastSent = {};
    if (character == m_Moving) m_Moving = {};
}

void BoundingAdvancePlan::RemoveMember(MonsterId character) {
    ForgetMember(character);
    AreaSweepPlan::RemoveMember(character);
}

void BoundingAdvancePlan::OnMemberKilled(MonsterId character) {
    ForgetMember(character);
    AreaSweepPlan::OnMemberKilled(character);
}

void BoundingAdvancePlan::PickTarget() {
    m_Target = {};
    Level* level = CurrentLevel();
    if (!level) return;
    const NavGraph& graph = level->Graph();
    // A graph of only the two reserved slots has nothing to advance on.
    int nodes = graph.SlotCount() - 2;
    if (nodes <= 0) return;
    m_Target.Level = graph.Node(RandomInt(nodes)).Point;
}

void BoundingAdvancePlan::PlanAdvance() {
    m_Route.clear();
    m_PointMan = {};
    AiGroup* group = Group();
    const CheckPoint* target = m_Target.Get();
    Monster* best = nullptr;
    float bestSuitability = 0;
    if (group)
        for (const GroupMember& member : group->Members()) {
            Monster* character = member.Find();
            if (!character || !IsAble(*character) || member.Character == m_Leader) continue;
            float suitability = RoleSuitability(0, *character);
            if (!best || suitability > bestSuitability)
                best = character, bestSuitability = suitability;
        }
    if (best && target) {
        m_Route =
            RequestCheckPointPath(*best, target->StandPoint(PoseScale(*best)), int(MoveMode::Walk));
        KeepOnlyMoveActions(m_Route);
    }
    if (!m_Route.empty()) {
        m_PointMan = best->Id();
        m_Phase = PointManMoves;
    } else {
        m_Moving = {};
        m_Phase = NoRoute;
    }
}

void BoundingAdvancePlan::SendLeaderTo(GroupMember& member, const Vector3& point) {
    Monster* character = member.Find();
    Vector3 end = point;
    if (character) {
        // Planned on an emptied queue, which comes back when the guard goes.
        ActionQueue::SetAside aside(*character);
        ActionList plan = character->PlanMove(point, int(MoveMode::Walk), true, 0);
        for (const ActionNode& node : plan)
            if (node.Is(ActionKind::Move)) {
                end = node.Destination;
                break;
            }
    }
    member.Orders.clear();
    MakeGoToPointOrder(member.Orders, end, 0);
}

bool BoundingAdvancePlan::Update(float frameTime) {
    AiGroup* group = Group();
    if (!group || group->Members().empty() || !FindAble(m_Leader) || m_Phase == NoRoute)
        return false;
    // While the group holds, it sweeps; a level-2 group must not end for bounding then.
    if (m_Hold > 0) return Sweep(frameTime, false);
    m_TimeToFirstStop -= frameTime;
    if (!m_Moving) {
        if (m_Phase == PointManMoves)
            MovePointMan();
        else if (m_Phase == OthersCover)
            SendToCover();
        group = Group();
        if (!group || !FindAble(m_Leader)) return false;
    }
    for (MonsterId id : MemberSnapshot(*group)) {
        GroupMember* member = FindGroupMember(Group(), id);
        Monster* character = member ? member->Find() : nullptr;
        if (!character) continue;
        if (member->Orders.empty() && id == m_Moving) m_Moving = {};
        if (id == m_Moving) MakeChangePoseOrder(member->Orders, *character, int(Pose::Stand));
        RunOrders(*character, member->Orders, 0);
    }
    return true;
}

void BoundingAdvancePlan::MovePointMan() {
    Monster* pointMan = FindAble(m_PointMan);
    GroupMember* entry = FindGroupMember(Group(), m_PointMan);
    // A point man who fell or left, or a route that ran out while holding: plan anew.
    if (!pointMan || !entry || m_Route.empty()) {
        PlanAdvance();
        if (m_Route.empty()) {
            m_Phase = PointManMoves;
            m_Hold = 3 + 5 * RandomUnit();
        }
        return;
    }
    const Vector3 stepEnd = m_Route.front().Destination;
    if (Length(pointMan->Position() - stepEnd) > Arrived) {
        pointMan->CancelActions(CancelScope::KeepUncancellable);
        MakeGoToPointFreelyOrder(entry->Orders, stepEnd, 0);
        m_Moving = m_PointMan;
        return;
    }
    m_Moving = {};
    m_Route.pop_front();
    if (m_Route.empty()) {
        Monster* leader = FindAble(m_Leader);
        const CheckPoint* target = m_Target.Get();
        if (leader && target &&
            Length(leader->Position() - target->StandPoint(PoseScale(*leader))) <= Arrived)
            PickTarget();
        PlanAdvance();
        if (m_Route.empty()) {
            PickTarget();
            PlanAdvance();
        }
        if (m_Route.empty()) {
            // Nowhere to go: the group only holds, then tries again.
            m_Phase = PointManMoves;
            m_Hold = 3 + 5 * RandomUnit();
            return;
        }
    }
    MonsterId oldLeader = m_Leader;
    m_Leader = m_PointMan;
    m_PointMan = oldLeader;
    GroupMember* newPointMan = FindGroupMember(Group(), m_PointMan);
    Monster* character = newPointMan ? newPointMan->Find() : nullptr;
    if (!m_Leader || !character) return;
    MakeAimAtPointOrder(newPointMan->Orders, m_Route.front().Destination, AimedMode);
    MakeChangePoseOrder(newPointMan->Orders, *character, int(Pose::Sit));
    m_LastSent = {};
    PrepareCorridor();
    m_Phase = OthersCover;
}

void BoundingAdvancePlan::SendToCover() {
    AiGroup* group = Group();
    if (!group) return;
    if (GroupMember* sent = FindGroupMember(group, m_LastSent))
        if (Monster* character = sent->Find()) {
            std::vector<const CheckPoint*> spots = CollectHiddenChildSpots(*character);
            if (!spots.empty()) {
                const CheckPoint* spot = spots[std::size_t(RandomInt(int(spots.size())))];
                MakeAimAtPointOrder(sent->Orders, spot->StandPoint(PoseScale(*character)),
                                    AimedMode);
                MakeChangePoseOrder(sent->Orders, *character, int(Pose::Sit));
            }
        }
    MemberList& members = group->Members();
    auto next = members.begin();
    if (m_LastSent)
        for (auto at = members.begin(); at != members.end(); ++at)
            if (at->Character == m_LastSent) {
                next = std::next(at);
                break;
            }
    while (next != members.end() && (next->Character == m_Leader || next->Character == m_PointMan))
        ++next;
    if (next == members.end()) {
        m_LastSent = {};
        m_Phase = PointManMoves;
        return;
    }
    m_LastSent = next->Character;
    Monster* member = next->Find();
    if (!member || m_Route.empty()) return;
    BoundingBox box = WalkingBox(*member);
    Level* level = CurrentLevel();
    float scale = PoseScale(*member);
    Vector3 point = m_LegStart;
    for (int attempt = 0; attempt < CoverTries; ++attempt) {
        if (m_Corridor.empty()) {
            for (int draw = 0; draw < CoverTries; ++draw) {
                float v = RandomUnit();
                float u = RandomUnit();
                point = m_LegStart + m_LegDirection * (u * m_LegLength) +
                        m_LegSide * (v * m_LegLength - m_LegLength / 2);
                if (level && NavEdgeCostWithin(level->Geometry(), point, m_LegStart, box,
                                               2 * m_LegLength) != BlockedCost)
                    break;
            }
        } else {
            auto at = m_Corridor.begin() + RandomInt(m_CorridorCount);
            point = at->Get()->StandPoint(scale);
            m_Corridor.erase(at);
            --m_CorridorCount;
        }
        if (AcceptsCover(*member, point)) break;
    }
    member->CancelActions(CancelScope::KeepUncancellable);
    MakeGoToPointFreelyOrder(next->Orders, point, 0);
    m_Moving = m_LastSent;
}

bool BoundingAdvancePlan::AcceptsCover(const Monster& member, const Vector3& point) const {
    float scale = PoseScale(member);
    if (!member.CanStandAt(point, false, member.CurrentPose())) return false;
    if (Length(point - m_LegStart) < 2 * scale) return false;
    if (!m_Route.empty() && Length(point - m_Route.front().Destination) < 2 * scale) return false;
    if (AiGroup* group = Group())
        for (const GroupMember& other : group->Members())
            if (Monster* character = other.Find();
                character && Length(character->Position() - point) < 4 * scale)
                return false;
    return true;
}

void BoundingAdvancePlan::PrepareCorridor() {
    m_Corridor.clear();
    m_CorridorCount = 0;
    Monster* pointMan = FindMonsterById(m_PointMan, true);
    Monster* leader = FindMonsterById(m_Leader, true);
    Level* level = CurrentLevel();
    if (!pointMan || !leader || !level || m_Route.empty()) return;
    m_LegStart = pointMan->Position();
    Vector3 end = m_Route.front().Destination;
    Vector3 leg = end - m_LegStart;
    m_LegLength = std::max(Length(leg), ShortestLeg);
    m_LegDirection = Normalize(leg);
    m_LegSide = Normalize(Vector3{-m_LegDirection.Z, 0, m_LegDirection.X});
    float scale = PoseScale(*leader);
    BoundingBox box = WalkingBox(*leader);
    for (const auto& point : level->CheckPoints().Points()) {
        Vector3 stand = point->StandPoint(scale);
        float along = Dot(stand - m_LegStart, m_LegDirection);
        if (along <= 0 || along >= 0.5f * m_LegLength) continue;
        float limit = 2 * m_LegLength;
        if (NavEdgeCostWithin(level->Geometry(), stand, m_LegStart, box, limit) >= BlockedCost &&
            NavEdgeCostWithin(level->Geometry(), stand, end, box, limit) >= BlockedCost)
            continue;
        m_Corridor.insert(m_Corridor.begin(), CheckPointRef{point.get(), nullptr});
        ++m_CorridorCount;
    }
}

void BoundingAdvancePlan::SetDestination(const Vector3& point) {
    AreaSweepPlan::SetDestination(point);
    m_Moving = {};
    m_Route.clear();
    m_Corridor.clear();
    m_CorridorCount = 0;
    m_Phase = PointManMoves;
    m_Target = CheckPointRef{FindCheckPointAt(point, true), nullptr};
}

namespace {

void SaveStep(TextStream& stream, const ActionNode& step) {
    const auto* move = step.As<action::Move>();
    stream.WriteInt(move ? move->Animation : 0);
    stream.WriteVector3(step.Origin);
    stream.WriteVector3(step.Destination);
    stream.WriteFloat(step.Total);
    stream.WriteFloat(step.Remaining);
}

ActionNode LoadStep(TextReader& reader) {
    int animation = reader.GetInt();
    Vector3 origin = reader.GetVector3();
    Vector3 destination = reader.GetVector3();
    ActionNode step{action::Move{animation, 0, {}}, origin, destination, reader.GetFloat()};
    step.Remaining = reader.GetFloat();
    return step;
}

// A saved route longer than this is a damaged file.
constexpr int MaxSavedSteps = 4096;

}  // namespace

void BoundingAdvancePlan::Save(TextStream& stream) const {
    AreaSweepPlan::Save(stream);
    if (const CheckPoint* target = m_Target.Get())
        WriteCheckPoint(stream, *target);
    else
        stream.WriteInt(CheckPointListEnd);
    Monster* moving = FindAble(m_Moving);
    stream.WriteInt(moving ? m_Moving.Value : -1);
    stream.WriteInt(int(m_Route.size()));
    for (const ActionNode& step : m_Route) SaveStep(stream, step);
    WriteMemberRef(stream, Group(), m_PointMan);
    WriteMemberRef(stream, Group(), m_LastSent);
    std::vector<CheckPointRef> corridor;
    for (const CheckPointRef& entry : m_Corridor) corridor.push_back({entry.Get(), nullptr});
    WriteCheckPointList(stream, corridor);
    stream.WriteInt(m_CorridorCount);
    stream.WriteInt(m_Phase);
    stream.WriteVector3(m_LegStart);
    stream.WriteVector3(m_LegDirection);
    stream.WriteVector3(m_LegSide);
    stream.WriteFloat(m_LegLength);
}

void BoundingAdvancePlan::Load(TextReader& reader) {
    AreaSweepPlan::Load(reader);
    Level* level = CurrentLevel();
    static const CheckPointSet NoPoints;
    const CheckPointSet& points = level ? level->CheckPoints() : NoPoints;
    (void)ReadCheckPoint(reader, points, m_Target);
    int moving = reader.GetInt();
    m_Moving = FindAble(MonsterId{moving}) ? MonsterId{moving} : MonsterId{};
    int steps = reader.GetInt();
    m_Route.clear();
    for (int i = 0; i < steps && i < MaxSavedSteps; ++i) m_Route.push_back(LoadStep(reader));
    m_PointMan = ReadMemberRef(reader, Group());
    m_LastSent = ReadMemberRef(reader, Group());
    (void)ReadCheckPointList(reader, points, m_Corridor);
    m_CorridorCount = reader.GetInt();
    // The count the file gives must fit the list it came with.
    if (m_CorridorCount < 0 || m_CorridorCount > int(m_Corridor.size()))
        m_CorridorCount = int(m_Corridor.size());
    m_Phase = reader.GetInt();
    if (m_Phase < NoRoute || m_Phase > OthersCover) m_Phase = NoRoute;
    m_LegStart = reader.GetVector3();
    m_LegDirection = reader.GetVector3();
    m_LegSide = reader.GetVector3();
    m_LegLength = std::max(reader.GetFloat(), ShortestLeg);
}

}  // namespace w9
