// The check-point questions of the squad AI: which check point lies at a point, which one a
// character can walk to, which one gives cover from the enemies and a threat point. Queries only.
#pragma once

#include <vector>

#include "core/math/box.h"
#include "core/math/vector.h"
#include "world/monster_id.h"

namespace w9 {

class Monster;
struct CheckPoint;

// The box a character sweeps to tell whether it can walk somewhere: its pose box raised at the
// bottom and narrowed on every side.
BoundingBox WalkingBox(const Monster& character);
// The character's walking box passes straight from one point to the other on the current level.
bool CanWalkStraightTo(const Monster& character, const Vector3& from, const Vector3& to);
// The scale at which a character stands on a check point: the horizontal diagonal of its pose
// box, as the route planner takes it.
float PoseScale(const Monster& character);
const CheckPoint* FindCheckPointAt(const Vector3& point, bool anyNearest);
const CheckPoint* FindReachableCheckPoint(const Monster& character, bool anyNearest);
// The best cover from the enemies and the threat point between the two squared distances.
const CheckPoint* FindCoverCheckPoint(const Vector3& threat, const Monster& character,
                                      float minDistanceSq, float maxDistanceSq);
// For every check point the character sees within 60 m, its first usable child hidden from it;
// newest first.
std::vector<const CheckPoint*> CollectHiddenChildSpots(const Monster& character);
// The usable children of check points in the band that the body sees, which some watcher cannot
// see; newest first.
std::vector<const CheckPoint*> CollectUnwatchedChildSpots(const Monster& body,
                                                          const std::vector<MonsterId>& watchers,
                                                          float minDistanceSq, float maxDistanceSq);
// The nearest of those between 1.5 m and 20 m, or none.
const CheckPoint* FindNearestUnwatchedSpot(const Monster& body,
                                           const std::vector<MonsterId>& watchers);
// The outdoor check points beyond the squared distance that the character sees; newest first.
std::vector<const CheckPoint*> CollectVisibleOutdoorCheckPoints(const Monster& character,
                                                                float minDistanceSq);

}  // namespace w9
