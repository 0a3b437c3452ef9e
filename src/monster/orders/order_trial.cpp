#include "monster/orders/order_trial.h"

#include "monster/monster.h"

namespace w9 {

OrderTrial::OrderTrial(Monster& character, OrderTrialKind kind)
    : m_Character(character),
      m_Outer(character.TrialKind()),
      m_Pose(character.CurrentPose()),
      m_WalkType(character.CurWalkType()),
      m_AimKind(character.CursorAimingType),
      m_Trigger(character.CursorBurstType),
      m_AimTrigger(character.AimTriggerMode),
      m_FireDone(character.FireDoneFlag),
      m_Position(character.Position()),
      m_Orientation(character.Orientation()),
      m_Aside(character) {
    character.SetTrialKind(kind);
}

OrderTrial::~OrderTrial() {
    // What the trial set goes back first; then the set-aside frees what was queued and puts the
    // queue back.
    Monster& c = m_Character;
    c.SetTrialKind(m_Outer);
    c.SetPoseNow(m_Pose, m_WalkType);
    c.CursorAimingType = m_AimKind;
    c.CursorBurstType = m_Trigger;
    c.AimTriggerMode = m_AimTrigger;
    c.FireDoneFlag = m_FireDone;
    c.SetPosition(m_Position);
    c.SetOrientation(m_Orientation);
}

}  // namespace w9
