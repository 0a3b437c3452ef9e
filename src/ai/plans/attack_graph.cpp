// The attack plan's picture of the fight: the check points from which a target can be fought,
// the pairs of a firing spot and a hidden cover spot beside it, the nodes too far from the fight
// for the members' routes, and which edges of the graph lie open to the targets.
#include <algorithm>
#include <cmath>
#include <optional>

#include "ai/ai_group.h"
#include "ai/check_point_queries.h"
#include "ai/item_scoring.h"
#include "ai/plans/attack_plan.h"
#include "ai/plans/plan_helpers.h"
#include "items/item.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "level/nav/check_point.h"
#include "level/nav/edge_cost.h"
#include "level/nav/nav_graph.h"
#include "monster/monster.h"

namespace w9 {

namespace {

constexpr float NoDistance = 1000000.0f;
constexpr float EyeHeight = 1.4f;
constexpr float NarrowRadius = 10;  // metres round the members and the targets
constexpr float WideRadius = 25;    // and in the wide search, up to 45 more ahead
constexpr float WideAhead = 45;
constexpr float MemberReachFloor = 10;
constexpr float TargetReachFloor = 25;
constexpr float CoverSightRange = 63;
constexpr float EdgeSightRange = 315;
constexpr float EdgeStandScale = 0.2f;
constexpr float ShortEdge = 2;  // an edge shorter than this is never exposed
constexpr float GraphLife = 8;  // seconds

// How far the weapons of the characters reach: 0.2 x the square root of the range, at least the
// floor.
float Reach(const std::vector<Monster*>& characters, float floor) {
    float reach = floor;
    for (Monster* character : characters) {
        const ItemType* weapon = character->GetHeldWeaponType();
        if (!weapon) continue;
        reach = std::max(reach, 0.2f * std::sqrt(std::max(weapon->Firing.MaxRange, 0.0f)));
    }
    return reach;
}

Vector3 Raised(const Vector3& point, float height) { return point + Vector3{0, height, 0}; }

bool Sees(const Level& level, const Vector3& from, const Vector3& to, float within) {
    return ClearDistanceWithin(level.Geometry(), from, to, within) < NoDistance;
}

Vector3 Direction(const Vector3& from, const Vector3& to) {
    Vector3 d = to - from;
    float length = Length(d);
    return length > 0 ? d * (1 / length) : Vector3{};
}

std::vector<Monster*> AbleCharacters(const MemberList& list) {
    std::vector<Monster*> able;
    for (const GroupMember& entry : list)
        if (Monster* character = entry.Find(); character && IsAble(*character))
            able.push_back(character);
    return able;
}

// Every check point of the level, the entry points included, is offered anew.
void SetFirstFlags(const std::vector<std::unique_ptr<CheckPoint>>& points) {
    for (const auto& point : points) {
        point->Flags[0] = 1;
        SetFirstFlags(point->Children);
    }
}

// Where the line from the firing spot's foot on the plane of the edge and the target, drawn
// towards the target, crosses the edge: the point a firer there would see past; none when the
// foot does not lie beside the edge.
std::optional<Vector3> CrossingOfEdge(const Vector3& a, const Vector3& b, const Vector3& target,
                                      const Vector3& firing) {
    Vector3 along = b - a;
    Vector3 normal = Cross(along, target - a);
    float size = Length(normal);
    if (size <= 0) return std::nullopt;
    normal = normal * (1 / size);
    Vector3 foot = firing - normal * Dot(firing - a, normal);
    if (Dot(a - foot, b - foot) >= 0) return std::nullopt;
    Vector3 across = Cross(along, normal);  // the plane through the edge upright to the first
    Vector3 towards = target - foot;
    float rate = Dot(towards, across);
    if (rate == 0) return std::nullopt;
    Vector3 crossing = foot + towards * (Dot(a - foot, across) / rate);
    // On the edge itself, strictly between its ends.
    float share = Dot(crossing - a, along) / Dot(along, along);
    if (!(share > 0 && share < 1)) return std::nullopt;
    return crossing;
}

}  // namespace

void AttackPlan::BuildAttackGraph() {
    m_FiringPositions.clear();
    m_PeekPairs.clear();
    m_ExcludedNodes.clear();
    m_GraphTimer = GraphLife;
    Level* level = CurrentLevel();
    if (!level) return;
    SetFirstFlags(level->CheckPoints().Points());
    std::vector<Monster*> members;
    if (AiGroup* group = Group())
        for (const GroupMember& member : group->Members())
            if (Monster* character = member.Find(); character && IsAble(*character))
                members.push_back(character);
    std::vector<Monster*> targets = AbleCharacters(m_Targets);
    float memberReach = Reach(members, MemberReachFloor);
    float targetReach = Reach(targets, TargetReachFloor);
    int onPieces = 0;
    for (Monster* member : members)
        if (member->GetPlaceIndex(true) != -1) ++onPieces;
    bool wide = 2 * onPieces <= int(members.size());

    const NavGraph& graph = level->Graph();
    for (int index = 0; index < graph.StartSlot(); ++index) {
        const CheckPoint* q = graph.Node(index).Point;
        if (!q) continue;
        float radius = NarrowRadius;
        if (wide) {
            float ahead = 0;
            for (Monster* member : members)
                for (Monster* target : targets)
                    ahead = std::max(ahead, Dot(Direction(member->Position(), q->Position),
                                                Direction(member->Position(), target->Position())));
            radius = WideRadius + WideAhead * ahead;
        }
        auto within = [&](const Monster* character) {
            return Length(q->Position - character->Position()) <= radius;
        };
        if (std::none_of(members.begin(), members.end(), within) &&
            std::none_of(targets.begin(), targets.end(), within)) {
            m_ExcludedNodes.push_back(index);
            continue;
        }
        for (std::size_t t = 0; t < targets.size(); ++t) {
            Monster& e = *targets[t];
            if (!e.IsHeldWeaponReady()) continue;
            if (q->Room != 0 && q->Room != e.ZoneIndex()) continue;
            Vector3 toTarget = e.Position() - q->Position;
            if (Dot(toTarget, q->Axis[0]) < 0 && Dot(toTarget, q->Axis[1]) < 0) continue;
            if (!Sees(*level, Raised(e.Position(), EyeHeight),
                      Raised(q->StandPoint(PoseScale(e)), EyeHeight), targetReach))
                continue;
            m_FiringPositions.insert(m_FiringPositions.begin(), {q, e.Id()});
            const_cast<CheckPoint*>(q)->Flags[0] = 0;
            float nearest = NoDistance;
            for (Monster* other : targets)
                nearest = std::min(nearest, Length(other->Position() - q->Position));
            if (nearest >= memberReach) break;
            // The entry points beside it that the targets do not see are its cover spots.
            bool pair = false;
            for (const auto& child : q->Children) {
                if (child->Flags[1] == 0) continue;
                bool seen = false;
                for (std::size_t u = t; u < targets.size() && !seen; ++u) {
                    Monster& watcher = *targets[u];
                    if (!watcher.IsHeldWeaponReady()) continue;
                    seen = Sees(*level, Raised(watcher.Position(), EyeHeight),
                                child->StandPoint(PoseScale(watcher)), CoverSightRange);
                }
                child->Flags[0] = seen ? 0 : 1;
                Vector3 fromChild = e.Position() - child->Position;
                if (!seen && Dot(fromChild, child->Axis[0]) < 0 &&
                    Dot(fromChild, child->Axis[1]) < 0)
                    pair = true;
            }
            if (pair) m_PeekPairs.insert(m_PeekPairs.begin(), {q, 0});
            break;
        }
    }

    // The members' routes keep to the fight.
    std::vector<MonsterId> ids = Group() ? MemberSnapshot(*Group()) : std::vector<MonsterId>{};
    int region = ClaimNavRegion(ids, this);
    if (region != 0 && !m_ExcludedNodes.empty())
        level->Graph().MarkNodesForRegion(m_ExcludedNodes, region);
}

bool AttackPlan::IsRouteEdgeExposed(const CheckPoint& from, const CheckPoint& to,
                                    float cost) const {
    if (cost < ShortEdge) return false;
    Level* level = CurrentLevel();
    if (!level) return false;
    Vector3 a = from.StandPoint(EdgeStandScale);
    Vector3 b = to.StandPoint(EdgeStandScale);
    for (const GroupMember& entry : m_Targets) {
        Monster* t = entry.Find();
        if (!t) continue;
        Vector3 eye = Raised(t->Position(), EyeHeight);
        auto seen = [&](const Vector3& point) {
            return Sees(*level, eye, Raised(point, EyeHeight), EdgeSightRange);
        };
        if (seen(a) || seen(b) || seen((a + b) * 0.5f)) return true;
        for (const FiringPosition& firing : m_FiringPositions) {
            std::optional<Vector3> crossing =
                CrossingOfEdge(a, b, t->Position(), firing.Point->StandPoint(PoseScale(*t)));
            if (crossing && seen(*crossing)) return true;
        }
    }
    return false;
}

void AttackPlan::DropPeekPair(const CheckPoint* point) {
    std::erase_if(m_PeekPairs, [&](const PeekPair& pair) { return pair.Point == point; });
}

void RebuildAttackGraph(Plan& plan) {
    if (auto* attack = dynamic_cast<AttackPlan*>(&plan)) attack->BuildAttackGraph();
}

void DropPeekPair(Plan& plan, const CheckPoint* point) {
    if (auto* attack = dynamic_cast<AttackPlan*>(&plan)) attack->DropPeekPair(point);
}

}  // namespace w9
