// How a character moves: its pose and walk type, the steps that carry it along the head node
// (walking with giving way to others, turning, climbing), meetings, and the other characters it
// is dealing with as blockers.
#pragma once

#include <vector>

#include "core/math/vector.h"
#include "monster/pose.h"
#include "world/monster_id.h"

namespace w9 {

class Monster;
struct ActionNode;

// A character this one deals with as a blocker, until the time runs out.
struct BlockerEntry {
    MonsterId Character;
    float TimeLeft = 0;
};

class MonsterMotion {
public:
    Pose CurrentPose() const { return m_Pose; }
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
    // Joins the grouped steps ahead into smoother legs.
    void SmoothPath();

    // Giving way.
    Monster* FindBlockerAhead();
    float QueueMeeting(Monster& partner, const Vector3& point);
    void ReleasePassedBlockers();
    const std::vector<BlockerEntry>& HandlingBlockers() const { return m_Blockers; }
    bool IsHandlingBlocker(MonsterId character) const;
    void AddBlocker(MonsterId character, float seconds);
    void RemoveBlocker(MonsterId character);
    void ReleaseAllBlockers();

    float FootstepDistance = 0;

private:
    std::vector<BlockerEntry> m_Blockers;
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
