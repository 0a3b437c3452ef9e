// The edits the action-graph editor makes on a graph: taking a node out of a link and putting
// one in (a drop on an occupied place swaps, a drop on a "Dummy" replaces it), deleting a link,
// inserting a "Dummy" before or after a link, and the global handlers and periodic sub-actions
// of a node. The graph's runner is stopped before anything is taken out of its graph, so that
// no running step refers to a node that goes.
#pragma once

#include <memory>

#include "ai/actiongraph/action_graph_runner.h"
#include "ai/actiongraph/graph_node.h"

namespace w9 {

// The node taken out of the link, which stays empty; for an event handler its inner node.
std::unique_ptr<StandartAction> TakeNode(ActionLink& link);

// Puts the node into the link of the tree under root and answers the node it displaced (with
// everything that follows it), or none. An empty link takes it; an event handler takes it as its
// inner node; a "Dummy" gives its place and its follower to a node whose first link is free;
// otherwise the link's node is displaced. The node is wired to the innermost exception handler
// that encloses the link when that handler can take its result.
std::unique_ptr<StandartAction> PutNode(ActionLink& link, std::unique_ptr<StandartAction> node,
                                        ActionLink& root);

// The innermost exception handler whose body holds the link, searched from root.
EventHandler* FindEnclosingExceptionHandler(ActionLink& root, const ActionLink& link);

// The link under which the link hangs in the character's graph (the root link itself has
// none), or null when it is not in the graph.
ActionLink* FindGraphParent(ActionGraphRunner& runner, const ActionLink& link);

// Removes the link's node from the character's graph: its first follower takes its place (for
// the root, becomes the root). False when the link is empty or not in the graph.
bool DeleteLink(ActionGraphRunner& runner, ActionLink& link);
// A new "Dummy" between the after link's shown node and before (by default its first follower),
// or in front of before (the root: the Dummy becomes the root). False when nothing was inserted.
bool InsertDummy(ActionGraphRunner& runner, ActionLink* after, ActionLink* before);
// The graph's root link, made empty when the graph has none.
ActionLink& RootLinkOf(ActionGraphRunner& runner);

// A new link at the head of the global handlers.
ActionLink& AddGlobalHandler(ActionGraphRunner& runner, std::unique_ptr<StandartAction> handler);
// The link leaves the global handlers; its node is handed back.
std::unique_ptr<StandartAction> RemoveGlobalHandler(ActionGraphRunner& runner, ActionLink& link);
// The node becomes a periodic sub-action of the continuous node, firing every period seconds.
ActionLink& AddSubAction(StandartActionContinuous& owner, std::unique_ptr<StandartAction> node,
                         float period);
// The link leaves the sub-actions; its node, no longer a sub-action, is handed back.
std::unique_ptr<StandartAction> RemoveSubAction(StandartActionContinuous& owner, ActionLink& link);

}  // namespace w9
