#include "monster/motion/leg_checks.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ai/item_scoring.h"
#include "level/geometry/trace.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "level/nav/check_point.h"
#include "level/nav/edge_cost.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/motion/move_planning.h"
#include "monster/world_facts.h"

namespace w9 {
namespace {

constexpr float ProbeShare = 0.2f;
constexpr float ShortestProbeStep = 2.0f;
constexpr float ProbeReach = 0.3f;
constexpr std::uint32_t ProbeMask = trace_mask::GroundProbe | trace_mask::Models;
constexpr std::int32_t ProbeMode = 2;
// The tolerant check counts the blocker's width this much.
constexpr float TolerantShare = 0.75f;
constexpr float DetourMargin = 1.1f;
constexpr float OneCornerReach = 1.2f;
constexpr float CostingLift = 0.03f;
constexpr float AtLegEnd2 = 0.001f;
constexpr float LegStartParameter = 0.001f;
constexpr float LegEndParameter = 0.999f;
constexpr float NavPointTolerance = 0.01f;
// Edges that cost this much or more get the plain check only.
constexpr float CarefulEdgeCost = 20.0f;
constexpr float DetourCostLimit = 70.0f;
// Corpses the computer sides keep away from.
constexpr float CorpseMemory = 100.0f;
constexpr float CorpseReach = 25.0f;
constexpr float CorpsePenalty = 200.0f;

Vector3 Horizontal(const Vector3& v) { return {v.X, 0, v.Z}; }
Vector3 UnitOr(const Vector3& v, const Vector3& otherwise) {
    float length = Length(v);
    return length > 0 ? v * (1 / length) : otherwise;
}

// The point of the leg nearest to p, with its parameter along the leg.
Vector3 ClosestOnLeg(const Vector3& p, const Vector3& a, const Vector3& b, float& t) {
    Vector3 leg = b - a;
    float length2 = Dot(leg, leg);
    t = length2 > 0 ? std::clamp(Dot(p - a, leg) / length2, 0.0f, 1.0f) : 0;
    return a + leg * t;
}

bool HasVisibleModel(const Monster& character) {
    const ModelInstance* model = character.Model();
    return !model || model->Visible;
}

// The characters a leg is tested against, in side order.
bool IsObstacleFor(const Monster& mover, const Monster& other, bool blockerListCounts) {
    // The dead lie on the ground and belong to no side.
    if (&other == &mover || other.MoveFreely() || other.Body().Energy <= 0 || other.IsDead())
        return false;
    if (IsPassableForPlanner(other)) return false;
    if (!HasVisibleModel(other)) return false;
    if (blockerListCounts && mover.IsHandlingBlocker(other.Id())) return true;
    return !other.IsMovingOrWaitingForMeet();
}

float Clearance(const Monster& mover, const Monster& blocker, bool tolerant) {
    float share = tolerant ? TolerantShare : 1.0f;
    return (share * blocker.CollisionSize() + mover.CollisionSize()) / 2;
}

bool SweepIsFree(const Vector3& from, const Vector3& to, const BoundingBox& box) {
    const Level* level = CurrentLevel();
    if (!level) return true;
    std::vector<std::int32_t> doors;
    return !level->Geometry().SweepBox(from, to, box, nullptr, nullptr, &doors);
}

float LegCost(const Vector3& from, const Vector3& to, const BoundingBox& box) {
    const Level* level = CurrentLevel();
    return level ? NavEdgeCost(level->Geometry(), from, to, box) : Length(to - from);
}

bool GroundHolds(const Vector3& from, const Vector3& to) {
    const Level* level = CurrentLevel();
    return !level || IsGroundContinuous(*level, from, to);
}

// The three legs of a two-corner way round: their cost, and their own detours.
float SideCost(const Vector3& start, const Vector3& a, const Vector3& b, const Vector3& end,
               Monster& mover, const BoundingBox& box, bool tolerant,
               std::array<std::unique_ptr<DetourNode>, 3>& legs) {
    const Vector3 lift{0, CostingLift, 0};
    const std::array<std::pair<Vector3, Vector3>, 3> spans{{{start, a}, {a, b}, {b, end}}};
    float total = 0;
    for (std::size_t i = 0; i < spans.size(); ++i) {
        Vector3 from = i == 0 ? spans[i].first + lift : spans[i].first;
        Vector3 to = i == 2 ? spans[i].second + lift : spans[i].second;
        float cost = LegCost(from, to, box);
        if (cost >= BlockedCost) return BlockedCost;
        total += cost;
    }
    for (std::size_t i = 0; i < spans.size(); ++i)
        if (CheckLegForCharacters(spans[i].first, spans[i].second, mover, true, box, &legs[i],
                                  tolerant) == LegCheck::Blocked)
            return BlockedCost;
    return total;
}

void AddMove(const Vector3& from, const Vector3& to, Monster& mover, ActionList& list,
             MoveMode mode, Pose pose) {
    ActionNode node{
        action::Move{ChooseAnimationForPose(MotionMove, mode, pose, mover.IsWounded()), 0, {}},
        from, to, 0};
    mover.SetActionDuration(node);
    list.push_front(std::move(node));
}

}  // namespace

bool IsGroundContinuous(const Level& level, const Vector3& from, const Vector3& to) {
    Vector3 leg = to - from;
    float d = Length(leg);
    Vector3 along = UnitOr(leg, Vector3{0, 0, 1});
    float step = std::max(ProbeShare * d, ShortestProbeStep);
    for (float s = step; s == step || s < d; s += step) {
        Vector3 probe = from + along * s;
        TraceResult hit;
        if (!level.TraceSegment(probe + Vector3{0, ProbeReach, 0},
                                probe - Vector3{0, ProbeReach, 0}, ProbeMask, ProbeMode, hit))
            return false;
    }
    return true;
}

void BeginPlanPass(Monster& mover) {
    if (Level* level = CurrentLevel())
        mover.PlanStamp = ++level->PlanningCounter();
    else
        ++mover.PlanStamp;
}

LegCheck CheckLegForCharacters(const Vector3& from, const Vector3& to, Monster& mover,
                               bool allowDetour, const BoundingBox& box,
                               std::unique_ptr<DetourNode>* tree, bool tolerant) {
    if (mover.MoveFreely()) return LegCheck::Free;
    bool atStart = LengthSquared(mover.Position() - from) < AtLegEnd2;
    bool atEnd = LengthSquared(mover.Position() - to) < AtLegEnd2;
    for (Monster* other : CharactersInSideOrder()) {
        if (!IsObstacleFor(mover, *other, true)) continue;
        float r = Clearance(mover, *other, tolerant);
        float t = 0;
        Vector3 closest = ClosestOnLeg(other->Position(), from, to, t);
        if (LengthSquared(other->Position() - closest) >= r * r) continue;
        if (atStart && t <= LegStartParameter) continue;
        if (atEnd && t >= LegEndParameter) continue;
        if (!allowDetour || other->PlanStamp == mover.PlanStamp) return LegCheck::Blocked;
        int old = other->PlanStamp;
        other->PlanStamp = mover.PlanStamp;
        std::unique_ptr<DetourNode> local;
        int kind =
            BuildDetour(from, to, mover, *other, r, closest, box, tree ? *tree : local, tolerant);
        other->PlanStamp = old;
        return kind ? LegCheck::Detoured : LegCheck::Blocked;
    }
    return LegCheck::Free;
}

int BuildDetour(const Vector3& start, const Vector3& end, Monster& mover, Monster& blocker,
                float clearance, const Vector3& closest, const BoundingBox& box,
                std::unique_ptr<DetourNode>& tree, bool tolerant) {
    const Vector3 b = blocker.Position();
    const float c = DetourMargin * clearance;
    Vector3 v = Horizontal(closest - b);
    if (Length(v) > 0) {
        Vector3 corner = b + UnitOr(v, {}) * (OneCornerReach * c);
        std::unique_ptr<DetourNode> first, last;
        if (CheckLegForCharacters(start, corner, mover, true, box, &first, tolerant) !=
                LegCheck::Blocked &&
            CheckLegForCharacters(corner, end, mover, true, box, &last, tolerant) !=
                LegCheck::Blocked &&
            SweepIsFree(start, corner, box) && SweepIsFree(corner, end, box)) {
            tree = std::make_unique<DetourNode>();
            tree->Kind = 1;
            tree->Points[0] = corner;
            tree->PointCount = 1;
            tree->Blocker = blocker.Id();
            tree->Legs[0] = std::move(first);
            tree->Legs[2] = std::move(last);
            return 1;
        }
    }
    Vector3 u = UnitOr(Horizontal(b - start), UnitOr(Horizontal(end - start), {0, 0, 1}));
    Vector3 n{-u.Z, 0, u.X};
    std::array<std::unique_ptr<DetourNode>, 3> legsOne, legsTwo;
    Vector3 a1 = b - u * c + n * c, b1 = b + u * c + n * c;
    Vector3 a2 = b - u * c - n * c, b2 = b + u * c - n * c;
    float one = SideCost(start, a1, b1, end, mover, box, tolerant, legsOne);
    float two = SideCost(start, a2, b2, end, mover, box, tolerant, legsTwo);
    if (one >= BlockedCost && two >= BlockedCost) return 0;
    bool takeOne = one < two;
    tree = std::make_unique<DetourNode>();
    tree->Kind = 2;
    tree->Points[0] = takeOne ? a1 : a2;
    tree->Points[1] = takeOne ? b1 : b2;
    tree->PointCount = 2;
    tree->Blocker = blocker.Id();
    tree->Legs = std::move(takeOne ? legsOne : legsTwo);
    return 2;
}

void BuildDetourNodes(const Vector3& from, const Vector3& to, const DetourNode* tree,
                      Monster& mover, const BoundingBox& box, ActionList& list, MoveMode mode,
                      Pose pose) {
    if (!tree || tree->Kind == -1) return AddMove(from, to, mover, list, mode, pose);
    if (tree->Kind == 3 || tree->Kind == 4)
        return AddMove(tree->Points[0], tree->Points[1], mover, list, mode, pose);
    const ActionNode* after = list.empty() ? nullptr : &list.front();
    const Vector3 first = tree->Points[0];
    const Vector3 last = tree->Points[std::size_t(tree->PointCount - 1)];
    ActionNode* next = list.empty() ? nullptr : &list.front();
    bool joined = false;
    if (next && next->Is(ActionKind::Move)) {
        std::unique_ptr<DetourNode> none;
        if (CheckLegForCharacters(last, next->Destination, mover, false, box, &none, false) ==
                LegCheck::Free &&
            LegCost(last, next->Destination, box) < BlockedCost &&
            GroundHolds(last, next->Destination)) {
            next->Origin = last;
            mover.SetActionDuration(*next);
            joined = true;
        }
    }
    if (!joined) BuildDetourNodes(last, to, tree->Legs[2].get(), mover, box, list, mode, pose);
    if (tree->Kind == 2)
        BuildDetourNodes(first, last, tree->Legs[1].get(), mover, box, list, mode, pose);
    BuildDetourNodes(from, first, tree->Legs[0].get(), mover, box, list, mode, pose);
    // The steps round the blocker are grouped by it, so that the executor takes them together.
    for (ActionNode& node : list) {
        if (&node == after) break;
        if (auto* move = node.As<action::Move>(); move && !move->Blocker)
            move->Blocker = tree->Blocker;
    }
}

int CheckLegAtNavPoints(const Vector3& from, const Vector3& to, Monster& mover,
                        const BoundingBox& box, std::unique_ptr<DetourNode>* tree) {
    // The order preview plans the way as if nobody stood on it.
    if (mover.TrialKind() == OrderTrialKind::Preview || mover.MoveFreely()) return 0;
    bool atStart = mover.Position() == from;
    bool atEnd = mover.Position() == to;
    for (Monster* other : CharactersInSideOrder()) {
        if (!IsObstacleFor(mover, *other, false)) continue;
        float r = Clearance(mover, *other, false);
        float t = 0;
        Vector3 closest = ClosestOnLeg(other->Position(), from, to, t);
        if (LengthSquared(other->Position() - closest) >= r * r) continue;
        if (atStart && t <= LegStartParameter) continue;
        if (atEnd && t >= LegEndParameter) continue;
        if (other->PlanStamp == mover.PlanStamp) return -1;
        std::unique_ptr<DetourNode> local;
        std::unique_ptr<DetourNode>& out = tree ? *tree : local;
        int old = other->PlanStamp;
        other->PlanStamp = mover.PlanStamp;
        int kind = BuildDetour(from, to, mover, *other, r, closest, box, out, false);
        other->PlanStamp = old;
        if (kind) return kind;
        return DetourAtNavPoint(from, to, mover, *other, r, t, box, out);
    }
    return 0;
}

int DetourAtNavPoint(const Vector3& from, const Vector3& to, Monster& mover, Monster& blocker,
                     float clearance, float t, const BoundingBox& box,
                     std::unique_ptr<DetourNode>& tree) {
    const Level* level = CurrentLevel();
    if (!level) return -1;
    bool atEnd = t > 0.5f;
    const Vector3& region = atEnd ? to : from;
    float w = box.Max.X - box.Min.X;
    const CheckPoint* point = level->FindNearestNavPoint(region, w, NavPointTolerance);
    if (!point) return -1;
    const Vector3 p = point->Position;
    const Vector3 b = blocker.Position();
    const Vector3& o1 = point->Axis[0];
    const Vector3& o2 = point->Axis[1];
    float reach = DetourMargin * clearance;
    Vector3 corner = b + UnitOr(Horizontal(b - p), {}) * reach;
    if (Dot(corner - p, o1) < w / 2)
        corner = p + o1 * (w / 2) + o2 * (Dot(b - p, o2) + reach);
    else if (Dot(corner - p, o2) < w / 2)
        corner = p + o2 * (w / 2) + o1 * (Dot(b - p, o1) + reach);
    corner.Y = region.Y;
    Vector3 legFrom = atEnd ? from : corner;
    Vector3 legTo = atEnd ? corner : to;
    std::unique_ptr<DetourNode> sub;
    if (CheckLegForCharacters(legFrom, legTo, mover, true, box, &sub, false) == LegCheck::Blocked ||
        !SweepIsFree(legFrom, legTo, box))
        return -1;
    tree = std::make_unique<DetourNode>();
    tree->Kind = atEnd ? 4 : 3;
    tree->Points[0] = legFrom;
    tree->Points[1] = legTo;
    tree->PointCount = 2;
    tree->Blocker = blocker.Id();
    tree->Legs[0] = std::move(sub);
    return tree->Kind;
}

Vector3 CharacterNavHooks::WalkPoint(const NavGraph& graph, std::int32_t node) const {
    const NavNode& n = graph.Node(node);
    const BoundingBox& box = graph.Box();
    return n.Point ? n.Point->StandPoint(box.Max.X - box.Min.X) : graph.Position(node);
}

float CharacterNavHooks::Heuristic(const NavGraph& graph, std::int32_t node, std::int32_t goal) {
    Vector3 walk = WalkPoint(graph, node);
    Vector3 target = graph.Position(goal);
    float estimate = Length(target - walk);
    if (!m_Searcher.AvoidCorpses) return estimate;
    MonsterRegistry* registry = Characters();
    if (!registry) return estimate;
    double now = CurrentGameTime();
    for (MonsterId id : registry->Corpses()) {
        const Monster* corpse = FindMonsterById(id, true);
        if (!corpse) continue;
        float since = float(now - corpse->DeathTime());
        if (since >= CorpseMemory) continue;
        float t = 0;
        if (Length(corpse->Position() - ClosestOnLeg(corpse->Position(), target, walk, t)) <
            CorpseReach)
            estimate += CorpsePenalty - 2 * since;
    }
    return estimate;
}

bool CharacterNavHooks::CheckEdge(NavEdgeRecord& record) {
    LevelNavHooks doors(m_Level);
    if (!doors.CheckEdge(record)) return false;
    NavEdge& edge = *record.Edge;
    if (edge.Flags & nav_edge_flag::Ladder) return true;
    const NavGraph& graph = m_Level.Graph();
    Vector3 from = WalkPoint(graph, record.From);
    Vector3 to = WalkPoint(graph, record.To);
    const BoundingBox& box = *record.Box;
    bool careful = false;
    if (edge.Cost < CarefulEdgeCost) {
        if (record.To == record.Goal && *record.GoalCountdown > 0) {
            --*record.GoalCountdown;
            careful = true;
        } else if (record.From == record.Start && *record.StartCountdown > 0) {
            --*record.StartCountdown;
            careful = true;
        }
    }
    if (!careful) return SweepIsFree(from, to, box) && IsGroundContinuous(m_Level, from, to);
    std::vector<Vector3> corners;
    float cost = NavEdgeCostWithDetour(m_Level.Geometry(), from, to, box, DetourCostLimit, nullptr,
                                       &corners);
    if (cost >= BlockedCost) return false;
    if (cost <= CarefulEdgeCost) {
        if (!edge.FixedWayPoints) edge.WayPoints = std::move(corners);
        return true;
    }
    return IsGroundContinuous(m_Level, from, to);
}

bool CharacterNavHooks::WantsCharacterChecks() const { return !m_Searcher.IsComputerSide(); }

int CharacterNavHooks::CheckCharacters(std::int32_t from, std::int32_t to, const NavEdge&) {
    if (m_Searcher.IsComputerSide()) return 0;
    BeginPlanPass(m_Searcher);
    const NavGraph& graph = m_Level.Graph();
    return CheckLegAtNavPoints(WalkPoint(graph, from), WalkPoint(graph, to), m_Searcher,
                               graph.Box(), nullptr);
}

bool MonsterPlanning::CanWalkStraight(const Vector3& from, const Vector3& to) const {
    Monster& self = const_cast<Monster&>(SelfOf(*this));
    BoundingBox box = PlanningBox(self.CollisionBox());
    BeginPlanPass(self);
    return CheckLegForCharacters(from, to, self, false, box, nullptr, false) == LegCheck::Free &&
           LegCost(from, to, box) < BlockedCost && GroundHolds(from, to);
}

bool MonsterPlanning::LegIsClearOfCharacters(const ActionNode& move, float lift) const {
    Monster& self = const_cast<Monster&>(SelfOf(*this));
    BoundingBox box = self.CollisionBox();
    box.Min.Y += lift;
    box.Refresh();
    BeginPlanPass(self);
    return CheckLegForCharacters(move.Origin, move.Destination, self, false, box, nullptr, true) ==
           LegCheck::Free;
}

}  // namespace w9
