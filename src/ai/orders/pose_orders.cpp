#include "ai/orders/pose_orders.h"

#include "ai/ai_frame.h"
#include "ai/squad_ai_state.h"
#include "monster/monster.h"

namespace w9 {

namespace {

constexpr int PoseValues = 3;

bool UpdateChangePose(Monster& character, CharacterOrder& order, int) {
    int pose = order.Number();
    if (pose < 0 || pose >= PoseValues || pose == int(character.CurrentPose())) return false;
    if (AiOf(character).PoseLock) return false;
    // Busy while the change is queued; the run after it finds the pose taken.
    character.QueueSetPose(Pose(pose), MoveMode::Walk, true);
    return true;
}

bool UpdateLockPose(Monster& character, CharacterOrder&, int) {
    CharacterAi& ai = AiOf(character);
    ai.PreviousPoseLock = ai.PoseLock;
    ai.PoseLock = true;
    return false;
}

bool UpdateTimeLimit(Monster& character, CharacterOrder& order, int) {
    if (order.Position.X > 0) {
        order.Position.X -= AiGameStep();
        return true;
    }
    if (order.Number() != 0) character.CancelActions(CancelScope::KeepUncancellable);
    return false;
}

}  // namespace

OrderCallbacks PoseOrderCallbacks(CharacterOrderType type) {
    OrderCallbacks callbacks;
    switch (type) {
        case CharacterOrderType::ChangePose: callbacks.Update = UpdateChangePose; break;
        case CharacterOrderType::LockPose: callbacks.Update = UpdateLockPose; break;
        case CharacterOrderType::TimeLimit: callbacks.Update = UpdateTimeLimit; break;
        case CharacterOrderType::TakeCover: return TakeCoverCallbacks();
        case CharacterOrderType::WaitStoredTime: return WaitStoredTimeCallbacks();
        case CharacterOrderType::HoldWhileTargeted: return HoldWhileTargetedCallbacks();
        case CharacterOrderType::SearchGroundAndWait: return SearchGroundCallbacks();
        default: break;
    }
    return callbacks;
}

void MakeChangePoseOrder(OrderList& list, Monster& character, int pose) {
    Pose queued = character.GetQueuedPose();
    if (pose == int(queued) || AiOf(character).PoseLock) return;
    if (!character.CanTakePose(Pose(pose))) {
        if (pose != int(Pose::Lay) || queued == Pose::Sit || !character.CanTakePose(Pose::Sit))
            return;
        pose = int(Pose::Sit);
    }
    if (!list.empty() && list.front().Type == CharacterOrderType::ChangePose) return;
    PushOrder(list, CharacterOrderType::ChangePose, {}, std::int32_t(pose));
}

void MakeLockPoseOrder(OrderList& list) {
    PushOrder(list, CharacterOrderType::LockPose, {}, std::int32_t(0));
}

CharacterOrder& MakeTimeLimitOrder(OrderList& list, float seconds, bool cancel) {
    return PushOrder(list, CharacterOrderType::TimeLimit, {seconds, seconds, seconds},
                     std::int32_t(cancel ? 1 : 0));
}

}  // namespace w9
