// The orders a character takes: the builders that turn a wish (go there, take this pose, pick
// that up, talk to him) into node lists for the queue, and the player's planning control of the
// main selected character under the hard pause.
#pragma once

#include <string_view>
#include <vector>

#include "core/math/vector.h"
#include "monster/actions/action_node.h"
#include "monster/pose.h"
#include "world/monster_id.h"

namespace w9 {

class Monster;
class Plan;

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
    // The current plan of the character's AI group; null off a computer side, without a group or
    // without a plan.
    Plan* GetGroupPlan() const;
    // -1 off a computer side; 0 without a group or outside its member list; else the value of
    // the character's member entry.
    int GetGroupMemberValue() const;
    // Moves the character from its level region to another, keeping the level's per-region
    // counts (regions 1 to 13; 0 is none).
    void SetLevelRegion(int region);
    int LevelRegion() const { return m_LevelRegion; }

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
    struct HandledAiEvent {
        int Key = 0;
        MonsterId Other;
    };

    int m_ControlState = 0;
    int m_LevelRegion = 0;
    std::vector<HandledAiEvent> m_HandledAiEvents;  // newest first
};

}  // namespace w9
