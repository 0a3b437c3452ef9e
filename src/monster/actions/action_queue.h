// The queue of a character's high-level actions: everything that makes a character act builds
// node lists and hands them here. Appending normalises a list against where the queue will have
// brought the character (its predicted end state); cancelling and trimming cut the queue; the
// queries read that end state.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "core/math/vector.h"
#include "monster/actions/action_node.h"
#include "monster/pose.h"

namespace w9 {

class Monster;

// Who is trying out orders on the character, if anyone: the player's order preview, which shows
// the main character's plan as it would be, or an estimate of how long orders would take.
enum class OrderTrialKind : std::uint8_t { None, Preview, Estimate };

// What a cancel keeps.
enum class CancelScope {
    All,                // nothing stays
    KeepUncancellable,  // the leading nodes that cannot be cancelled and a started indivisible one
};

class ActionQueue {
public:
    const ActionList& Actions() const { return m_Actions; }
    ActionList& Actions() { return m_Actions; }
    bool HasActions() const { return !m_Actions.empty(); }
    ActionNode* Head() { return m_Actions.empty() ? nullptr : &m_Actions.front(); }
    const ActionNode* Head() const { return m_Actions.empty() ? nullptr : &m_Actions.front(); }
    ActionKind LastPerformedAction() const { return m_LastPerformedAction; }
    void SetLastPerformedAction(ActionKind kind) { m_LastPerformedAction = kind; }

    // Appends the list behind the queue and fits it to the queue's end state: approach moves and
    // turns, pose changes through their intermediate poses, aim points. Nodes that do not fit are
    // dropped.
    void EnqueueActions(ActionList list);
    // One node appended; a duration of -1 is estimated.
    ActionNode* QueueAction(ActionData data, const Vector3& origin, const Vector3& destination,
                            float duration);
    // The list runs right after the running part of the queue, before what was waiting.
    void InsertActions(ActionList list);
    void CancelActions(CancelScope scope);
    // Keeps what runs within the next seconds, cutting a divisible node at that time.
    void TrimActions(float seconds);
    // Divides the queue at seconds from now; the queue is left empty.
    void SplitQueueAt(float seconds, ActionList& kept, ActionList& rest);
    // Removes the divisible, cancellable Move and Turn nodes.
    void RemovePendingMoves();
    // Makes room for dealing with a blocker; a MeleeAttack at it is returned and kept.
    ActionNode* ClearQueueForBlocker(const Monster& blocker);
    // Drops the queued Wait nodes, unless the character's side is run by the computer.
    void DropWaitNodes();
    // An Aim node of 0.05 s that takes the aim mode before a fire order.
    ActionNode MakeAimNode(const Vector3& origin, const Vector3& destination, FireMode aimMode);
    // Out of breath: the walk type is lowered; out of energy: knocked down.
    void CheckBreath();

    // The removed head lives on until the end of the frame's update, so that an executor may
    // remove its own node.
    void PopHeadAction();
    // The node becomes the whole queue.
    ActionNode* ReplaceActions(ActionNode node);
    // Takes out the nodes of the kinds (the head too); they live on like a popped head.
    void RemoveNodesOfKinds(std::initializer_list<ActionKind> kinds);
    // Takes out every node behind the head.
    void DropNodesAfterHead();
    // Nodes taken out of the queue by their owner live on like a popped head.
    void ForgetNodes(ActionList& list) { Discard(list); }
    // Frees the nodes removed during this update.
    void FreeRemovedActions();

    // The predicted end state of the queue.
    Vector3 GetQueuedEndPosition() const;
    Vector3 GetQueuedEndOrientation() const;
    void SetQueuedEndPosition(const Vector3& point);
    Pose GetQueuedPose() const;
    MoveMode GetQueuedMoveMode() const;
    int GetQueuedLadder() const;
    float GetQueuedDuration() const { return SumActionDurations(m_Actions); }
    const ActionNode* GetLastAction() const;
    bool IsMovingOrWaitingForMeet() const;
    // A new order or an inventory action may be taken now.
    bool IsReadyForCommand() const;
    // The watch mode of a Wait or the fire mode of a FireAt at the head (or, scanning, anywhere),
    // else the aim mode.
    FireMode GetEffectiveAimMode(bool scanAll) const;
    // Brings the Move and Turn nodes in line with a new pose and walk type; 0 when a node
    // changed.
    int SetQueuedGait(Pose pose, MoveMode mode);

    // The queue set aside for a moment (to plan on an empty queue) and put back when the guard
    // goes; whatever was queued meanwhile is freed.
    class SetAside {
    public:
        explicit SetAside(ActionQueue& queue);
        ~SetAside();
        SetAside(const SetAside&) = delete;
        SetAside& operator=(const SetAside&) = delete;
        ActionList& Parked() { return m_Parked; }

    private:
        ActionQueue& m_Queue;
        ActionList m_Parked;
    };

    // The kind of trial the queue is under at this moment (see OrderTrial).
    OrderTrialKind TrialKind() const { return m_TrialKind; }
    bool OnTrial() const { return m_TrialKind != OrderTrialKind::None; }
    void SetTrialKind(OrderTrialKind kind) { m_TrialKind = kind; }

    // The queue parked while the character is talked to.
    ActionList& SuspendedActions() { return m_Suspended; }
    float SuspendedYaw = 0;

private:
    void NormaliseAppended(ActionList::iterator first);
    void FreeNodes(ActionList& list);
    void Discard(ActionList& list) { m_Removed.splice(m_Removed.end(), list); }

    ActionList m_Actions;
    ActionList m_Removed;
    ActionList m_Suspended;
    ActionKind m_LastPerformedAction = ActionKind::Wait;
    bool m_WarnedOutOfBreath = false;
    OrderTrialKind m_TrialKind = OrderTrialKind::None;
};

}  // namespace w9
