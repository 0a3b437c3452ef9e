// Orders tried out on a character without keeping anything: the order preview and the squad's
// estimates queue orders on an empty queue, read what was queued and give the character back as
// it was.
#pragma once

#include "core/math/vector.h"
#include "monster/actions/action_queue.h"
#include "monster/pose.h"
#include "monster/weapon/weapon_in_hand.h"

namespace w9 {

class Monster;

// While it lives, the character's queue is set aside and the character is on trial; when it goes,
// what was queued is freed and everything a queued order sets on the character is put back: pose
// and walk type, the player's fire and trigger modes, the aim's trigger mode, the fire flag that a
// fire order clears, position and orientation.
class OrderTrial {
public:
    OrderTrial(Monster& character, OrderTrialKind kind);
    ~OrderTrial();
    OrderTrial(const OrderTrial&) = delete;
    OrderTrial& operator=(const OrderTrial&) = delete;

private:
    Monster& m_Character;
    OrderTrialKind m_Outer;
    Pose m_Pose;
    MoveMode m_WalkType;
    FireMode m_AimKind;
    TriggerMode m_Trigger;
    TriggerMode m_AimTrigger;
    bool m_FireDone;
    Vector3 m_Position;
    Vector3 m_Orientation;
    ActionQueue::SetAside m_Aside;
};

}  // namespace w9
