// The AI's own routes across the level: a path through the navigation graph of check points from
// a character to a goal, as walking steps the caller may queue or merge into its plans.
#pragma once

#include "core/math/vector.h"
#include "monster/actions/action_node.h"

namespace w9 {

class Monster;
class NavGraph;

// The walking steps from the character through the check points to the goal in the movement
// style; empty when there is no path.
ActionList RequestCheckPointPath(Monster& character, const Vector3& goal, int style);
// The same over a given graph, whose last two slots are free for the start and the goal.
ActionList RequestCheckPointPathOn(NavGraph& graph, Monster& character, const Vector3& goal,
                                   int style);
// Whether the character could walk from where it stands to where the other stands.
bool AiReachabilityTest(Monster& character, const Monster& other);
// Drops every node that is not a walking step; the steps keep their order.
void KeepOnlyMoveActions(ActionList& list);

}  // namespace w9
