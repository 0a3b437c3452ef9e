// The short manoeuvres of an Alt+click in the move mode: a step to the neighbouring navigation
// point toward the click, a step round the corner that hides the click with a turn toward it, a
// side step or roll in whole steps, or a step back. In the tutorial each ends with a marker that
// names it, for the tutorial's script.
#include <cmath>
#include <optional>

#include "control/controller/cursor_targets.h"
#include "control/controller/player_controller.h"
#include "control/orders/order_effects.h"
#include "control/orders/order_targets.h"
#include "control/orders/player_orders.h"
#include "core/math/angles.h"
#include "core/math/box.h"
#include "items/container.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "level/nav/check_point.h"
#include "level/nav/edge_cost.h"
#include "level/nav/nav_graph.h"
#include "model/model_instance.h"
#include "monster/animation/character_animation.h"
#include "monster/animation/gait_speeds.h"
#include "monster/character_passes.h"
#include "monster/monster.h"
#include "monster/motion/leg_checks.h"
#include "monster/selection.h"
#include "monster/skills/skill_set.h"

namespace w9 {
namespace {

constexpr float BlockedWay = 1000000.0f;
// The walking test box: the pose box lifted off the ground and narrowed.
constexpr float BoxLift = 0.1875f;
constexpr float BoxNarrowing = 0.15f;
constexpr float NavPointReach = 0.075f;
// A neighbouring point is stepped to when it lies within this angle of the click.
constexpr float NeighbourAngle = 0.5235988f;
constexpr float NeighbourSightLift = 0.5f;
constexpr float NeighbourStepSlowness = 1.5f;
// Sectors round the facing: a click within this of either side steps aside, of the back back.
constexpr float SideSector = 0.62831855f;
// A remainder shorter than this share of a step is not walked.
constexpr float ShortestStepShare = 0.2f;
// The pocket of the inventory whose content keeps a lying character from rolling.
constexpr std::size_t RollBlockingPocket = 2;

// A corner is stepped round only for a click farther than this from the corner's point.
constexpr float CornerClickReach = 0.45f;
// The walk to the point before the corner is left out when it is shorter than this.
constexpr float CornerApproachReach = 0.05f;
// The way round a corner is found for a thin box at knee height, and its stand points for the
// horizontal diagonal of the default pose box; the first legs are capped at this cost.
constexpr Vector3 WaypointBoxMin{-0.0375f, 0.1875f, -0.0375f};
constexpr Vector3 WaypointBoxMax{0.0375f, 0.5625f, 0.0375f};
constexpr float WaypointStandScale = 0.28284271f;
constexpr float WaypointLinkLimit = 75.0f;

constexpr const char* NeighbourMarker = "StepTurnOrSideOrBack";
constexpr const char* CornerMarker = "StepTurn";
constexpr const char* SideStepMarker = "SideStep";
constexpr const char* SideRollMarker = "LaySideRoll";
constexpr const char* BackStepMarker = "BackStep";

struct SideStepStyle {
    MoveMode Style;
    Anim Animation;
    Gait Speed;  // the entry of the actor's speed table that the step is walked at
};

SideStepStyle SideStepFor(Pose pose) {
    switch (pose) {
        case Pose::Lay: return {MoveMode::SideStepLying, Anim::SteplLay, Gait::LieRollLeft};
        case Pose::Sit: return {MoveMode::SideStep, Anim::SteplSit, Gait::CrouchStrafeRight};
        default: return {MoveMode::SideStep, Anim::SteplStand, Gait::StandStrafeRight};
    }
}

// Metres covered by one side step: its animation's time at the actor's speed for it and the
// character's own speed factor.
float SideStepLength(const Monster& m, const SideStepStyle& style) {
    SkillSet skills = m.Skills();
    GaitConditions conditions;
    conditions.SpeedFactor = skills.GetSpeedFactor();
    if (const ModelInstance* model = m.Model(); model && model->Actor)
        conditions.Speeds = &model->Actor->Type().Speeds;
    return m.GetAnimationLength(style.Animation) * GaitSpeed(conditions, style.Speed) *
           conditions.SpeedFactor;
}

float FoldAngle(float angle) {
    angle = std::fmod(angle, TwoPi);
    return angle < 0 ? angle + TwoPi : angle;
}

bool Within(float angle, float centre) { return std::fabs(angle - centre) <= SideSector; }

void AddMarker(PlayerController& controller, OrderEffects& effects, Monster& m, const char* text) {
    if (controller.Host().Tutorial()) effects.Add(order_effect::TutorialWord{&m, text});
}

void Append(Monster& m, ActionList list, bool cancelFirst) {
    if (cancelFirst && !IsSelectedControlled()) m.CancelActions(CancelScope::KeepUncancellable);
    m.EnqueueActions(std::move(list));
}

BoundingBox WalkingBox(const Monster& m) {
    BoundingBox box = m.CollisionBox();
    box.Min.Y += BoxLift;
    box.InflateXZ(-BoxNarrowing);
    return box;
}

// A step to the neighbour of the character's navigation point that lies toward the click.
bool StepToNeighbour(PlayerController& controller, OrderEffects& effects, Monster& m,
                     const Level& level, const CheckPoint& here, const Vector3& click) {
    const NavGraph& graph = const_cast<Level&>(level).Graph();
    if (here.Node < 0 || !graph.HasNode(here.Node)) return false;
    float scale = m.CollisionSize();
    Vector3 start = m.Position();
    Vector3 own = here.StandPoint(scale);
    Vector3 lift{0, NeighbourSightLift, 0};
    for (const NavEdge& link : graph.Node(here.Node).Edges) {
        if (!graph.HasNode(link.To)) continue;
        const CheckPoint* next = graph.Node(link.To).Point;
        if (!next) continue;
        Vector3 target = next->StandPoint(scale);
        if (AngleAtPoint(click, start, target) > NeighbourAngle) continue;
        if (ClearDistance(level.Geometry(), own + lift, target + lift) >= BlockedWay) continue;

        action::PlayMotion motion;
        motion.Animation =
            ChooseAnimationForPose(MotionMove, MoveMode::Walk, m.GetQueuedPose(), m.IsWounded());
        ActionNode step{motion, start, target, 0};
        m.SetActionDuration(step);
        step.Remaining *= NeighbourStepSlowness;
        step.Total *= NeighbourStepSlowness;
        // The step ends facing back the way it came, to look round the point.
        ActionNode turn = MakeTurnNode(m.GetQueuedEndOrientation(), target, own, MoveMode::Walk);
        step.As<action::PlayMotion>()->Directions = DirectionPair{turn.Origin, turn.Destination};
        ActionList list;
        list.push_back(std::move(step));
        Append(m, std::move(list), false);
        AddMarker(controller, effects, m, NeighbourMarker);
        return true;
    }
    return false;
}

const CheckPoint* PointOfNode(const NavGraph& graph, int node) {
    return graph.HasNode(node) ? graph.Node(node).Point : nullptr;
}

Vector3 AxisSum(const CheckPoint& point) { return point.Axis[0] + point.Axis[1]; }

// Whether the point lies ahead of either of the check point's two directions.
bool InFrontOf(const CheckPoint& point, const Vector3& at) {
    Vector3 d = at - point.Position;
    return Dot(d, point.Axis[0]) >= 0 || Dot(d, point.Axis[1]) >= 0;
}

// A step to the navigation point at the corner that hides the click, from the neighbouring point
// of the corner that the character can walk to straight, ending turned toward the click.
bool StepRoundCorner(PlayerController& controller, OrderEffects& effects, Monster& m,
                     const Level& level, const Vector3& click, const BoundingBox& box) {
    const NavGraph& graph = const_cast<Level&>(level).Graph();
    Vector3 start = m.Position();
    const CheckPoint* corner = FindFirstWaypoint(start, click);
    if (!corner || !graph.HasNode(corner->Node)) return false;
    float scale = m.CollisionSize();
    const std::vector<NavEdge>& links = graph.Node(corner->Node).Edges;
    const CheckPoint* reach = nullptr;
    for (const NavEdge& link : links) {
        const CheckPoint* point = PointOfNode(graph, link.To);
        if (point &&
            NavEdgeCost(level.Geometry(), start, point->StandPoint(scale), box) < BlockedWay) {
            reach = point;
            break;
        }
    }
    if (!reach) return false;
    const CheckPoint* other = nullptr;
    for (const NavEdge& link : links) {
        const CheckPoint* point = PointOfNode(graph, link.To);
        if (point && point != reach) {
            other = point;
            break;
        }
    }
    if (!other) return false;
    Vector3 cornerStand = corner->StandPoint(scale);
    Vector3 toClick = click - cornerStand;
    if (Length(toClick) <= CornerClickReach) return false;
    Vector3 way = Normalize(toClick);
    if (!(Dot(way, AxisSum(*other)) > 0 && Dot(way, AxisSum(*reach)) < 0)) return false;

    if (!IsSelectedControlled()) m.CancelActions(CancelScope::KeepUncancellable);
    MoveMode gait = ApproachGait(m);
    Vector3 reachStand = reach->StandPoint(scale);
    if (DistanceSquared(reachStand, start) >= CornerApproachReach * CornerApproachReach) {
        ActionList plan = m.PlanMove(reachStand, int(gait), false, 0);
        if (!plan.empty()) {
            ActionNode& first = plan.front();
            int motion = first.Is(ActionKind::Turn) ? MotionTurn : MotionMove;
            int animation = ChooseAnimationForPose(motion, gait, m.GetQueuedPose(), m.IsWounded());
            if (auto* move = first.As<action::Move>()) move->Animation = animation;
            if (auto* turn = first.As<action::Turn>()) turn->Animation = animation;
            m.EnqueueActions(std::move(plan));
        }
    }
    ActionNode face = m.MakeTurnToPoint(cornerStand, MoveMode::Walk, false);
    m.SetActionDuration(face);
    ActionList facing;
    facing.push_back(std::move(face));
    m.EnqueueActions(std::move(facing));

    action::PlayMotion motion;
    motion.Animation =
        ChooseAnimationForPose(MotionPlay, MoveMode::Walk, m.GetQueuedPose(), m.IsWounded());
    ActionNode step{motion, reachStand, cornerStand, 0};
    m.SetActionDuration(step);
    ActionNode turn = MakeTurnNode(m.GetQueuedEndOrientation(), cornerStand, click, MoveMode::Walk);
    step.As<action::PlayMotion>()->Directions = DirectionPair{turn.Origin, turn.Destination};
    ActionList list;
    list.push_back(std::move(step));
    m.EnqueueActions(std::move(list));
    AddMarker(controller, effects, m, CornerMarker);
    return true;
}

bool StepBack(PlayerController& controller, OrderEffects& effects, Monster& m, const Level& level,
              const Vector3& to, const BoundingBox& box) {
    Vector3 start = m.Position();
    if (!m.CanStandAt(to, false, m.CurrentPose()) || level.Geometry().SweepBox(start, to, box))
        return true;
    action::Move move;
    move.Animation =
        ChooseAnimationForPose(MotionMove, MoveMode::BackStep, m.GetQueuedPose(), m.IsWounded());
    ActionNode step{move, start, to, 0};
    m.SetActionDuration(step);
    ActionList list;
    list.push_back(std::move(step));
    Append(m, std::move(list), true);
    AddMarker(controller, effects, m, BackStepMarker);
    return true;
}

bool StepAside(PlayerController& controller, OrderEffects& effects, Monster& m, const Level& level,
               const Vector3& to, const BoundingBox& box, bool right) {
    Pose pose = PoseClass(int(m.GetQueuedPose()));
    if (pose == Pose::Lay) {
        const ItemContainer* inventory = m.Inventory();
        if (inventory && inventory->Pockets().size() > RollBlockingPocket &&
            !inventory->Pockets()[RollBlockingPocket].Empty())
            return false;
    }
    SideStepStyle style = SideStepFor(pose);
    action::Move move;
    move.Animation = ChooseAnimationForPose(MotionMove, style.Style, pose, m.IsWounded(), right);
    Vector3 start = m.Position();
    float stride = SideStepLength(m, style);
    if (!(stride > 0)) return false;

    // Whole steps toward the click; when the end does not fit, the count goes down by one and
    // the end found is scaled again, so that a second try may land between whole steps.
    float steps = VectorDistance(start, to) / stride;
    Vector3 end = to;
    for (;;) {
        end = start + (end - start) * (std::floor(steps + 0.5f) / steps);
        if (m.CanStandAt(end, false, m.CurrentPose()) &&
            !level.Geometry().SweepBox(start, end, box))
            break;
        steps -= 1;
        if (steps <= 0.5f) return false;
    }

    Vector3 way = end - start;
    float length = Length(way);
    way = Normalize(way);
    ActionList list;
    // Built from the far end, so that the first step takes up the remainder.
    for (float w = length; w > ShortestStepShare * stride; w -= stride) {
        ActionNode step{move, start + way * (w - stride), start + way * w, 0};
        step.Divisible = false;
        m.SetActionDuration(step);
        list.push_front(std::move(step));
    }
    if (!list.empty()) {
        list.front().Origin = start;
        m.SetActionDuration(list.front());
    }
    Append(m, std::move(list), true);
    AddMarker(controller, effects, m, pose == Pose::Lay ? SideRollMarker : SideStepMarker);
    return true;
}

}  // namespace

const CheckPoint* FindFirstWaypoint(const Vector3& start, const Vector3& goal) {
    Level* level = CurrentLevel();
    if (!level) return nullptr;
    NavGraph& graph = level->Graph();
    BoundingBox box;
    box.Set(WaypointBoxMin, WaypointBoxMax);
    if (graph.SlotCount() < 2 || NavEdgeCost(level->Geometry(), start, goal, box) < BlockedWay)
        return nullptr;
    int startSlot = graph.StartSlot(), goalSlot = graph.GoalSlot();
    CheckPoint from, to;
    from.Position = start;
    to.Position = goal;
    graph.SetNode(startSlot, &from);
    graph.SetNode(goalSlot, &to);
    for (int i = 0; i < startSlot; ++i) {
        const CheckPoint* point = graph.Node(i).Point;
        if (!point) continue;
        Vector3 stand = point->StandPoint(WaypointStandScale);
        if (InFrontOf(*point, start)) {
            float cost = NavEdgeCostWithin(level->Geometry(), start, stand, box, WaypointLinkLimit);
            if (cost > 0 && cost < BlockedWay) graph.AddEdge(startSlot, i, cost);
        }
        if (InFrontOf(*point, goal)) {
            float cost = NavEdgeCostWithin(level->Geometry(), stand, goal, box, WaypointLinkLimit);
            if (cost > 0 && cost < BlockedWay) graph.AddEdge(i, goalSlot, cost);
        }
    }
    graph.SetBox(box);
    // The search asks the main selected character about the characters on its edges.
    std::optional<CharacterNavHooks> hooks;
    if (Monster* searcher = MainSelectedCharacter()) hooks.emplace(*level, *searcher);
    graph.SetSearcher(hooks ? &*hooks : nullptr, NavSearcherSide::Player);
    bool found = graph.FindPath(startSlot, goalSlot);
    graph.SetSearcher(nullptr, NavSearcherSide::Player);
    const CheckPoint* first = nullptr;
    if (found) {
        // Read back from the goal: the node whose step comes from the start is the first.
        int node = goalSlot;
        for (int steps = 0; steps < graph.SlotCount(); ++steps) {
            int previous = graph.PathStep(node);
            if (previous < 0) break;
            if (previous == startSlot) {
                if (node != goalSlot) first = graph.Node(node).Point;
                break;
            }
            node = previous;
        }
    }
    graph.ClearNode(goalSlot);
    graph.ClearNode(startSlot);
    return first;
}

bool StepOrTurn(PlayerController& controller, bool navigationOnly) {
    ClickEffects effects(controller);
    return StepOrTurn(controller, navigationOnly, effects);
}

bool StepOrTurn(PlayerController& controller, bool navigationOnly, OrderEffects& effects) {
    Monster* m = MainSelectedCharacter();
    Level* level = CurrentLevel();
    if (!m || !level) return false;
    if (controller.Host().InMainScreen()) effects.Add(order_effect::StopGraph{m});
    Vector3 start = m->Position();
    Vector3 cursor = controller.GetCursorWorldPoint();
    effects.Add(order_effect::Sight{m, cursor, RememberedViewKind::None});
    Vector3 click{cursor.X, start.Y, cursor.Z};
    BoundingBox box = WalkingBox(*m);
    const CheckPoint* here =
        level->FindNearestNavPoint(start, m->CollisionBox().HorizontalDiagonal, NavPointReach);

    if (!navigationOnly && here && StepToNeighbour(controller, effects, *m, *level, *here, click))
        return true;
    if (StepRoundCorner(controller, effects, *m, *level, click, box)) return true;
    if (navigationOnly) return false;

    Vector3 to = cursor;
    if (LengthSquared(to - start) == 0 ||
        NavEdgeCost(level->Geometry(), start, to, box) >= BlockedWay)
        return false;
    float side = FoldAngle(HeadingTo(start, to) - m->Heading());
    if (Within(side, Pi / 2) || Within(side, 3 * Pi / 2))
        return StepAside(controller, effects, *m, *level, to, box, Within(side, 3 * Pi / 2));
    if (Within(side, Pi)) return StepBack(controller, effects, *m, *level, to, box);
    // Ahead of the character: the click is used up and nothing is done.
    return true;
}

}  // namespace w9
