// How a character moves: its pose and walk type, the steps that carry it along the head node
// (walking with giving way to others, turning, climbing), meetings, and the other characters it
// is dealing with as blockers.
#pragma once

#include <vector>

#include "core/math/vector.h"
#include "monster/pose.h"
#include "world/monster_id.h"

namespace w9 {

enum class FireMode : int;

class Monster;
struct ActionNode;

class MonsterMotion {
public:
    Pose CurrentPose() const { return m_Pose; }
    // The point lies within the character's field of view.
    bool IsFacingPoint(const Vector3& point) const;
    MoveMode CurWalkType() const { return m_WalkType; }
    void SetWalkType(MoveMode mode) { m_WalkType = mode; }
    // Lying also resets the walk type.
    void SetPose(Pose pose);
    // Pose and walk type at once, with the pose's idle animation built.
    void SetPoseNow(Pose pose, MoveMode mode);
    // Queues a change of pose, when the character can take it.
    void RequestPose(Pose pose, MoveMode mode);
    // Switches between the plain and the creeping form of the walk type.
    void SetAltMoveMode(int alternative, bool queue);

    // The steps of the head node.
    bool StepMove();
    bool StepMotion();
    bool FaceHeadNode();
    // A character whose queue came over the network faces along its first walk at once.
    void FaceHeadMove();
    bool StepLadderUp();
    bool StepLadderDown();
    // The executors of the motion kinds.
    bool ExecuteMove(ActionNode& node, float slice);
    bool ExecuteTurn(ActionNode& node, float slice);
    bool ExecutePlayMotion(ActionNode& node, float slice);
    bool ExecuteSetPose(ActionNode& node, float slice);
    bool ExecuteWait(ActionNode& node, float slice);
    bool ExecutePause(ActionNode& node, float slice);
    bool ExecuteLadder(ActionNode& node, float slice);
    bool ExecuteHitReaction(ActionNode& node, float slice);
    bool ExecuteWakeUp(ActionNode& node, float slice);
    bool ExecuteVictory(ActionNode& node, float slice);
    // Tells the HUD and the tutorial of a pose taken.
    void AnnouncePoseChange(Pose pose);
    // Joins the grouped steps ahead into smoother legs.
    void SmoothPath();

    // Giving way.
    Monster* FindBlockerAhead();
    // This character (the mover) walks to the point and waits there for the partner; the time
    // until the meeting.
    float QueueMeeting(Monster& partner, const Vector3& point);
    void ReleasePassedBlockers();
    // The characters this one deals with as blockers, newest first.
    const std::vector<MonsterId>& HandlingBlockers() const { return m_Blockers; }
    bool IsHandlingBlocker(MonsterId character) const;
    // The blocker waits (a Pause for this character at the head of its queue) for the seconds;
    // the server tells the human players of both characters.
    void AddBlocker(Monster& blocker, float seconds);
    // The same as a peer's message asks it: nothing is sent.
    void AddBlockerLocal(Monster& blocker, float seconds);
    // Ends the dealing with a blocker, and its waits when asked (a running one only when
    // forced); true while a wait still runs, which keeps the entry.
    bool RemoveBlocker(MonsterId blocker, bool removePauses, bool force);
    // The same, told to the peers first.
    bool RemoveBlockerAndNotify(MonsterId blocker, bool removePauses, bool force);
    // Every entry goes. Unless local, only where this character is run, and told to the peers.
    void ReleaseAllBlockers(bool removePauses, bool force, bool local);
    // The blocker list set aside for a moment, as while testing a leg.
    std::vector<MonsterId> TakeBlockers() { return std::move(m_Blockers); }
    void PutBackBlockers(std::vector<MonsterId> blockers) { m_Blockers = std::move(blockers); }

    // A movement step of a walking character: a step sounds twice a walk cycle, by the pose,
    // the gait and the surface underfoot, and is a noise others may hear.
    void UpdateFootsteps(const Vector3& from);
    // The energy an action of the kind costs per second in the walk type and pose.
    void ChargeEnergy(int action, MoveMode mode, Pose pose, float slice);
    // The walk-cycle phase seen at the last movement step.
    float PreviousWalkPhase = 0;

private:
    // The move step re-plans round a blocker toward the goal; whether the character goes on.
    bool ReplanAround(Monster& blocker, const Vector3& goal, bool goalIsHead);
    // The walk back to a watch post after the watcher was pushed off it.
    void ReplanWait(const Vector3& origin, const Vector3& destination, FireMode watchMode);
    void PlayAimOrIdle();

    std::vector<MonsterId> m_Blockers;
    Pose m_Pose = Pose::Stand;
    MoveMode m_WalkType = MoveMode::Walk;
};

// The blocker in the way of the mover's step from the point, or null.
Monster* FindBlockingCharacter(const Monster& mover, const Vector3& from);
bool StepAsideSideways(Monster& mover, Monster& blocker, float distance);
bool StepAsideForward(Monster& mover, Monster& blocker, float distance);
// The meeting planned here or sent to the machine that runs the mover; the time until it.
float SendMeeting(Monster& partner, Monster& mover, const Vector3& point);

}  // namespace w9
