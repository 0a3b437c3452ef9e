// The orders a character takes: the builders that turn a wish (go there, take this pose, pick
// that up, talk to him) into node lists for the queue, and the player's planning control of the
// main selected character under the hard pause.
#pragma once

#include <string_view>

#include "core/math/vector.h"
#include "monster/actions/action_node.h"
#include "monster/pose.h"
#include "world/monster_id.h"

namespace w9 {

class Monster;

class MonsterOrders {
public:
    // Plans a move to the point and queues it; whether a path was found.
    bool AppendMoveTo(const Vector3& point, int moveMode, int option);
    // The same after cancelling all of the queue but its running part.
    bool OrderMoveTo(const Vector3& point, int moveMode, int option);
    void QueueSetPose(Pose pose, MoveMode mode, bool append);
    void QueueTurnTo(const Vector3& point, bool append);
    void QueuePickUp(int groundObject);
    void QueueTalkTo(Monster& partner);
    void QueueLeaveSector();
    void QueueVictory();
    void QueueResumeActionGraph();
    void QueueLookAround();
    // An aim in the watch mode, queued where the queue ends.
    void QueueAimAhead(int watchMode);
    // The squad AI's graph of the character advances.
    void AdvanceActionGraph(float seconds);
    // The squad AI's alert records: one per key, added to a character of a computer side unless
    // it holds one with that key (true when added); they go once the queue has run empty.
    bool RememberAiEvent(int key, MonsterId other);
    void ClearAlertsWhenIdle();

    // The executors of the item and mine kinds, and of the door, meeting, care and scripted
    // kinds.
    bool ExecuteItemAction(ActionNode& node, float slice);
    bool ExecuteScriptedAction(ActionNode& node, float slice);

    // Planning control: the player plans the main character's orders under the hard pause.
    bool IsControlled() const { return m_ControlState == 1; }
    void RequestControl();
    void EnterControl();
    void LeaveControl(bool keep);
    void CancelPlannedActions();
    // The frame of the main character under planning control: the queue runs at once and a copy
    // of it is kept.
    void RunPlanningFrame();
    // Where the queue ends, at once.
    void JumpToQueuedEnd();
    int PlanningCounter = 0;
    // The kept copies of the planned queue, one list per planning frame.
    ActionList PlanningRecords;

private:
    int m_ControlState = 0;
};

}  // namespace w9
