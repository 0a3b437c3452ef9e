// Pose, cover and timed orders: a pose change, waits, holding while targeted, searching the
// ground, taking cover, a time limit and the pose lock.
#pragma once

#include "ai/orders/character_order.h"

namespace w9 {

// The behaviour of ChangePose, WaitStoredTime, HoldWhileTargeted, SearchGroundAndWait, TakeCover,
// TimeLimit and LockPose.
OrderCallbacks PoseOrderCallbacks(CharacterOrderType type);
OrderCallbacks TakeCoverCallbacks();
OrderCallbacks WaitStoredTimeCallbacks();
OrderCallbacks HoldWhileTargetedCallbacks();
OrderCallbacks SearchGroundCallbacks();

// Nothing is added when the queue already ends in the pose, the pose is locked, the pose does
// not fit (lying falls back to crouching) or the list already starts with a pose change.
void MakeChangePoseOrder(OrderList& list, Monster& character, int pose);
void MakeLockPoseOrder(OrderList& list);
CharacterOrder& MakeTimeLimitOrder(OrderList& list, float seconds, bool cancel);
// Cover from the nearest character within the squared radius, else from a round flying past;
// nothing is added without a threat. Of the threatened, the chance share drops low at once.
void MakeTakeCoverOrder(OrderList& list, Monster& character, float radiusSq, float dropChance,
                        Random& random);
// A pause for the time the group's plan keeps for the target.
CharacterOrder& MakeWaitStoredTimeOrder(OrderList& list, MonsterId key);
// Short pauses while an enemy aims near the point.
CharacterOrder& MakeHoldWhileTargetedOrder(OrderList& list, const Vector3& point);
// Two searching motions, then the pause.
CharacterOrder& MakeSearchGroundAndWaitOrder(OrderList& list, float seconds);

}  // namespace w9
