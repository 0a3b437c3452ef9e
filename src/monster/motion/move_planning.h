// Move planning: the path from where the queue ends (or from now) to a point over the level's
// navigation graph, as Move, Turn, door and ladder nodes, with detours round other characters.
#pragma once

#include "core/math/box.h"
#include "core/math/vector.h"
#include "monster/actions/action_node.h"
#include "monster/pose.h"

namespace w9 {

class Level;
class Monster;

// Limits of one plan.
struct PlanRequest {
    float MaxCost = 1000000.0f;
};

// The angles that face from one point toward another for a walk type: a back step faces away, a
// side step faces across, and the heading always takes the short way from the current one. A side
// step may move the current heading by a full turn, in place.
Vector3 FacingAngles(Vector3& angles, const Vector3& from, const Vector3& to, MoveMode mode);
// A Turn node of no time from the angles to those facing from one point to the other.
ActionNode MakeTurnNode(const Vector3& fromAngles, const Vector3& from, const Vector3& to,
                        MoveMode mode);
// The box a planned leg is swept with: the pose box lifted and slimmed.
BoundingBox PlanningBox(const BoundingBox& poseBox);
// How far a Turn node turns, in radians.
float TurnSize(const ActionNode& turn);

class MonsterPlanning {
public:
    // A plan to go to the point with that walk type, from now or from the end of the queue;
    // empty when there is nothing to do or no way.
    ActionList PlanMove(const Vector3& target, int moveMode, bool fromNow, int motionPoints,
                        const PlanRequest* request = nullptr);
    // A leg of a plan is free of other characters, for a box raised by the lift.
    bool LegIsClearOfCharacters(const ActionNode& move, float lift) const;
    // Whether the straight way there is free.
    bool CanWalkStraight(const Vector3& from, const Vector3& to) const;

private:
    ActionList SearchGraph(Level& level, const Vector3& start, const Vector3& angles,
                           const Vector3& target, MoveMode mode, Pose pose, const BoundingBox& box,
                           float maxCost);

public:
    int PlanStamp = 0;
    int NavBitIndex = -1;
    bool AvoidCorpses = false;
};

}  // namespace w9
