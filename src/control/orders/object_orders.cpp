// The orders of a click on a level object: working a wall switch, going through a ladder to
// whichever of its ends is the longer way, and telling the quests of a piece they named.
#include <cmath>
#include <optional>

#include "control/controller/player_controller.h"
#include "control/orders/order_effects.h"
#include "control/orders/order_targets.h"
#include "control/orders/player_orders.h"
#include "core/math/angles.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "level/nav/check_point.h"
#include "level/nav/edge_cost.h"
#include "level/nav/nav_graph.h"
#include "monster/monster.h"
#include "monster/selection.h"
#include "quest/quest_events.h"

namespace w9 {
namespace {

// A piece with a quest's name tells the quests of a click only from this near.
constexpr float QuestPieceReach = 2.0f;
// A switch farther than this from the end of the queue is walked to first.
constexpr float UseReach = 1.5f;
// A switch sits on a wall: it is worked from this far out from below it, on a side from which
// the hand reaches it, the side nearest to the character first.
constexpr float UseStandOff = 0.6f;
constexpr int UseSides = 8;
constexpr float HandLift = 1.0f;

std::optional<Vector3> SpotBelow(PlayerController& controller, const Monster& c, const Level& level,
                                 const Vector3& object) {
    Vector3 end = c.GetQueuedEndPosition();
    std::optional<Vector3> best;
    float bestDistance = 0;
    for (int i = 0; i < UseSides; ++i) {
        float a = TwoPi * static_cast<float>(i) / UseSides;
        Vector3 side{object.X + std::sin(a) * UseStandOff, object.Y,
                     object.Z + std::cos(a) * UseStandOff};
        Vector3 spot = controller.GetGroundPointBelow(side);
        if (!c.CanStandAt(spot, false, c.CurrentPose())) continue;
        if (ClearDistance(level.Geometry(), spot + Vector3{0, HandLift, 0}, object) >= BlockedCost)
            continue;
        float distance = DistanceSquared(spot, end);
        if (!best || distance < bestDistance) {
            best = spot;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace

void OrderUseObject(PlayerController& controller, int wallSwitch) {
    ClickEffects effects(controller);
    OrderUseObject(controller, wallSwitch, effects);
}

void OrderUseObject(PlayerController& controller, int wallSwitch, OrderEffects& effects) {
    Monster* c = MainSelectedCharacter();
    Level* level = CurrentLevel();
    if (!c || !level || wallSwitch < 0 ||
        wallSwitch >= static_cast<int>(level->WallSwitches().size()))
        return;
    c->CancelActions(CancelScope::KeepUncancellable);
    Vector3 object = level->WallSwitches()[wallSwitch].Point;
    // Where the switch is worked from; right below it when no side lets the hand reach it.
    Vector3 spot =
        SpotBelow(controller, *c, *level, object).value_or(controller.GetGroundPointBelow(object));
    if (VectorDistance(c->GetQueuedEndPosition(), spot) > UseReach) {
        if (!c->CanStandAt(spot, false)) return;
        ActionList plan = c->PlanMove(spot, int(ApproachGait(*c)), false, 0);
        if (plan.empty()) return;
        c->EnqueueActions(std::move(plan));
    }
    c->QueueTurnTo(object, false);

    ActionList list;
    ActionNode use{action::UseSwitch{wallSwitch}, object, object, 0};
    c->SetActionDuration(use);
    list.push_back(std::move(use));
    if (c->GetQueuedPose() == Pose::Stand) {
        // Whoever reached up stands as before.
        Vector3 here = c->Position();
        ActionNode stand{action::SetPose{Pose::Stand, c->CurWalkType(), PoseCheck::Plain}, here,
                         here, 0};
        c->SetActionDuration(stand);
        list.push_back(std::move(stand));
    }
    c->EnqueueActions(std::move(list));
    effects.Add(order_effect::Sight{c, object, RememberedViewKind::None});
}

void UseQuestObject(PlayerController& controller, int piece) {
    Monster* main = MainSelectedCharacter();
    Level* level = CurrentLevel();
    if (!main || !level || piece < 0 || piece >= static_cast<int>(level->Pieces().size())) return;
    const std::string& text = level->Pieces()[piece].Record.QuestText;
    Vector3 point = controller.GetCursorWorldPoint();
    if (text.empty() ||
        DistanceSquared(main->Position(), point) > QuestPieceReach * QuestPieceReach ||
        !main->IsPointInSight(point))
        return;
    PostQuestEvent(text);
}

void OrderGoThroughPassage(PlayerController&, int ladder) {
    Monster* c = MainSelectedCharacter();
    Level* level = CurrentLevel();
    if (!c || !level || ladder < 0 || ladder >= static_cast<int>(level->Ladders().size())) return;
    const LevelLadder& passage = level->Ladders()[ladder];
    float scale = c->CollisionSize();
    PlanRequest request;
    ActionList best;
    // The end whose plan has more steps is the far one; with a tie the second end is taken.
    for (const CheckPoint* end : {passage.Upper, passage.Lower}) {
        if (!end) continue;
        ActionList plan =
            c->PlanMove(end->StandPoint(scale), int(MoveMode::Walk), true, 0, &request);
        if (!plan.empty() && plan.size() >= best.size()) best = std::move(plan);
    }
    if (!best.empty()) c->InsertActions(std::move(best));
}

}  // namespace w9
