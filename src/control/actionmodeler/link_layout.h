// Where the editor puts the links of a graph: the tree of a character's graph with each node's
// children centred under it, and the flat lists one item after another. Places are stored in the
// links (X, Y) relative to the list's drawing origin; the hit tests take points in the same
// frame. Pure functions of the links, the steps between them and the size of a box.
#pragma once

#include "ai/actiongraph/graph_node.h"
#include "control/actionmodeler/list_geometry.h"

namespace w9 {

struct BoxSize {
    int Width = 0;
    int Height = 0;
};

// The node a link shows and walks: its node, or for an exception handler the handler's inner
// node (none when it has none).
StandartAction* ShownNode(const ActionLink& link);
bool LeadsToExceptionHandler(const ActionLink& link);

// The width a node's subtree takes: a leaf is one step and one box wide; an event handler stands
// for its inner node.
int SubtreeWidth(const StandartAction* node, int stepX, BoxSize box);

// Places the link at (0, 0) and, unless it is folded, everything below it: the children one step
// down, side by side by their widths and centred under their parent. The bounds include a box.
ContentBounds LayoutTree(ActionLink& root, int stepX, int stepY, BoxSize box);

// The branch buttons stand at the right of a link's box: the expand button while the link is
// folded, the fold button while it is open and its shown node has following links.
bool ShowsExpandButton(const ActionLink& link);
bool ShowsFoldButton(const ActionLink& link);
bool HasBranches(const ActionLink& link);

// The tree link whose box holds the point (edges included), searching below open links only.
ActionLink* HitTestTree(ActionLink& root, int x, int y, BoxSize box);
// The tree link whose shown branch button holds the point.
ActionLink* HitTestBranchButtons(ActionLink& root, int x, int y, BoxSize box, BoxSize button);
// Whether the link stands in the tree (compared by address, so a link that has gone is safe).
bool TreeHolds(ActionLink& root, const ActionLink* link);
// The tree link among whose shown node's Next links the link stands, or null.
ActionLink* FindShownParent(ActionLink& root, const ActionLink& link);

}  // namespace w9
