// Moves, turns and the walk to an object to pick it up.
#include "monster/facet.h"
#include "monster/monster.h"

namespace w9 {
namespace {

// An object farther than this from where the queue ends is walked to first.
constexpr float PickUpReach = 1.5f;
// The walk stops this short of the object, on the line toward the character.
constexpr float PickUpStandOff = 0.3f * 0.9f;
// A mine farther than this is walked to before it is placed.
constexpr float MineReach = 1.0f;
// The modes of a placing node: a plain mine, a mine with a string, the string's far end.
constexpr int PlantPlain = 0;
constexpr int PlantStringEnd = 1;
constexpr int PlantWithString = 2;

}  // namespace

bool MonsterOrders::AppendMoveTo(const Vector3& point, int moveMode, int option) {
    Monster& self = SelfOf(*this);
    ActionList plan = self.PlanMove(point, moveMode, false, option);
    if (plan.empty()) return false;
    self.EnqueueActions(std::move(plan));
    return true;
}

bool MonsterOrders::OrderMoveTo(const Vector3& point, int moveMode, int option) {
    SelfOf(*this).CancelActions(CancelScope::KeepUncancellable);
    return AppendMoveTo(point, moveMode, option);
}

ActionNode MonsterOrders::MakeTurnToPoint(const Vector3& point, MoveMode extra, bool fromCurrent) {
    Monster& self = SelfOf(*this);
    Vector3 from = fromCurrent ? self.Position() : self.GetQueuedEndPosition();
    Vector3 angles = fromCurrent ? self.Orientation() : self.GetQueuedEndOrientation();
    ActionNode turn = MakeTurnNode(angles, from, point, extra);
    turn.As<action::Turn>()->Animation =
        ChooseAnimationForPose(MotionTurn, extra, self.GetQueuedPose(), self.IsWounded());
    self.SetActionDuration(turn);
    return turn;
}

void MonsterOrders::QueueTurnTo(const Vector3& point, bool fromCurrent, MoveMode extra) {
    Monster& self = SelfOf(*this);
    ActionList list;
    list.push_back(MakeTurnToPoint(point, extra, fromCurrent));
    if (fromCurrent) {
        self.InsertActions(std::move(list));
    } else {
        self.EnqueueActions(std::move(list));
    }
}

void MonsterOrders::QueuePickUp(int groundObject, const Vector3& point, MoveMode mode) {
    Monster& self = SelfOf(*this);
    self.CancelActions(CancelScope::All);
    Vector3 end = self.GetQueuedEndPosition();
    Vector3 spot = point;
    if (VectorDistance(end, point) > PickUpReach) {
        spot = point + Normalize(end - point) * PickUpStandOff;
        if (!self.CanStandAt(spot, false, self.GetQueuedPose())) return;
        ActionList plan = self.PlanMove(spot, int(mode), false, 0);
        if (plan.empty()) return;
        self.EnqueueActions(std::move(plan));
    }
    Vector3 here = self.Position();
    ActionList list;
    if (self.GetQueuedPose() == Pose::Stand) {
        ActionNode stand{action::SetPose{Pose::Stand, self.CurWalkType(), PoseCheck::Plain}, here,
                         here, 0};
        self.SetActionDuration(stand);
        list.push_back(std::move(stand));
    }
    ActionNode pick{action::PickUp{groundObject, -1}, here, here, 0};
    self.SetActionDuration(pick);
    list.push_back(std::move(pick));
    self.EnqueueActions(std::move(list));
}

void MonsterOrders::QueuePlaceMine(const Vector3& spot, const Vector3& end, bool withString) {
    Monster& self = SelfOf(*this);
    if (!self.IsControlled()) self.RemoveNodesOfKinds({ActionKind::PlantMine});
    MoveMode gait = self.GetQueuedMoveMode();
    if (VectorDistance(self.Position(), spot) > MineReach) {
        ActionList plan = self.PlanMove(spot, int(gait), false, 0);
        if (plan.empty()) return;
        self.EnqueueActions(std::move(plan));
    }
    auto plant = [&self](const Vector3& at, int mode) {
        ActionNode node{action::PlantMine{mode, -1}, at, at, 0};
        self.SetActionDuration(node);
        ActionList list;
        list.push_back(std::move(node));
        self.EnqueueActions(std::move(list));
    };
    plant(spot, withString ? PlantWithString : PlantPlain);
    if (!withString) return;
    ActionList walk = self.PlanMove(end, int(gait), false, 0);
    for (ActionNode& node : walk) node.Cancellable = false;
    self.EnqueueActions(std::move(walk));
    plant(end, PlantStringEnd);
}

}  // namespace w9
