// The short manoeuvres of an Alt+click in the move mode: a step to the neighbouring navigation
// point toward the click, a side step or roll in whole steps, or a step back. In the tutorial each
// ends with a marker that names it, for the tutorial's script.
#include <cmath>

#include "control/controller/cursor_targets.h"
#include "control/controller/player_controller.h"
#include "control/orders/player_orders.h"
#include "core/math/angles.h"
#include "core/math/box.h"
#include "items/container.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "level/nav/check_point.h"
#include "level/nav/edge_cost.h"
#include "level/nav/nav_graph.h"
#include "monster/character_passes.h"
#include "monster/monster.h"
#include "monster/selection.h"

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

constexpr const char* NeighbourMarker = "StepTurnOrSideOrBack";
constexpr const char* SideStepMarker = "SideStep";
constexpr const char* SideRollMarker = "LaySideRoll";
constexpr const char* BackStepMarker = "BackStep";

struct SideStepStyle {
    MoveMode Style;
    Anim Animation;
};

SideStepStyle SideStepFor(Pose pose) {
    switch (pose) {
        case Pose::Lay: return {MoveMode::SideStepLying, Anim::SteplLay};
        case Pose::Sit: return {MoveMode::SideStep, Anim::SteplSit};
        default: return {MoveMode::SideStep, Anim::SteplStand};
    }
}

float FoldAngle(float angle) {
    angle = std::fmod(angle, TwoPi);
    return angle < 0 ? angle + TwoPi : angle;
}

bool Within(float angle, float centre) { return std::fabs(angle - centre) <= SideSector; }

void AddMarker(PlayerController& controller, Monster& m, const char* text) {
    if (controller.Previewing || !controller.Host().Tutorial()) return;
    const ActionNode* last = m.GetLastAction();
    if (!last) return;
    ActionList list;
    list.push_back(ActionNode{action::Speak{text}, last->Origin, last->Destination, 0});
    m.EnqueueActions(std::move(list));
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
bool StepToNeighbour(PlayerController& controller, Monster& m, const Level& level,
                     const CheckPoint& here, const Vector3& click) {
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
        AddMarker(controller, m, NeighbourMarker);
        return true;
    }
    return false;
}

bool StepBack(PlayerController& controller, Monster& m, const Level& level, const Vector3& to,
              const BoundingBox& box) {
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
    AddMarker(controller, m, BackStepMarker);
    return true;
}

bool StepAside(PlayerController& controller, Monster& m, const Level& level, const Vector3& to,
               const BoundingBox& box, bool right) {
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

    // The length of one step: the animation's time at the speed the step is walked at.
    Vector3 across = Normalize(to - start);
    ActionNode probe{move, start, start + across, 0};
    m.SetActionDuration(probe);
    float stride = probe.Total > 0 ? m.GetAnimationLength(style.Animation) / probe.Total : 0;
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
    AddMarker(controller, m, pose == Pose::Lay ? SideRollMarker : SideStepMarker);
    return true;
}

}  // namespace

bool StepOrTurn(PlayerController& controller, bool navigationOnly) {
    Monster* m = MainSelectedCharacter();
    Level* level = CurrentLevel();
    if (!m || !level) return false;
    Vector3 start = m->Position();
    Vector3 cursor = controller.GetCursorWorldPoint();
    Vector3 click{cursor.X, start.Y, cursor.Z};
    BoundingBox box = WalkingBox(*m);
    const CheckPoint* here =
        level->FindNearestNavPoint(start, m->CollisionBox().HorizontalDiagonal, NavPointReach);

    if (!navigationOnly && here && StepToNeighbour(controller, *m, *level, *here, click))
        return true;
    if (navigationOnly) return false;

    Vector3 to = cursor;
    if (LengthSquared(to - start) == 0 ||
        NavEdgeCost(level->Geometry(), start, to, box) >= BlockedWay)
        return false;
    float side = FoldAngle(HeadingTo(start, to) - m->Heading());
    if (Within(side, Pi / 2) || Within(side, 3 * Pi / 2))
        return StepAside(controller, *m, *level, to, box, Within(side, 3 * Pi / 2));
    if (Within(side, Pi)) return StepBack(controller, *m, *level, to, box);
    // Ahead of the character: the click is used up and nothing is done.
    return true;
}

}  // namespace w9
