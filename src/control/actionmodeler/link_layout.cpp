#include "control/actionmodeler/link_layout.h"

namespace w9 {

namespace {

bool IsEventHandler(const StandartAction* node) {
    return node && node->Type == GraphNodeType::Event;
}

int ChildWidth(const ActionLink& child, int stepX, BoxSize box) {
    if (child.Collapsed || !child.Node) return stepX + box.Width;
    return SubtreeWidth(child.Node.get(), stepX, box);
}

void PlaceChildren(ActionLink& parent, int stepX, int stepY, BoxSize box, ContentBounds& bounds);

void Place(ActionLink& link, int x, int y, int stepX, int stepY, BoxSize box,
           ContentBounds& bounds) {
    link.X = x;
    link.Y = y;
    bounds.Include(x, y);
    if (!link.Collapsed) PlaceChildren(link, stepX, stepY, box, bounds);
}

void PlaceChildren(ActionLink& parent, int stepX, int stepY, BoxSize box, ContentBounds& bounds) {
    StandartAction* shown = ShownNode(parent);
    if (!shown || shown->Next.empty()) return;
    int y = parent.Y + stepY;
    if (shown->Next.size() == 1) {
        Place(shown->Next.front(), parent.X, y, stepX, stepY, box, bounds);
        return;
    }
    int total = 0;
    for (const ActionLink& child : shown->Next) total += ChildWidth(child, stepX, box);
    float offset = static_cast<float>(-total / 2);
    for (ActionLink& child : shown->Next) {
        float half = static_cast<float>(ChildWidth(child, stepX, box)) * 0.5f;
        offset += half;
        Place(child, parent.X + static_cast<int>(offset), y, stepX, stepY, box, bounds);
        offset += half;
    }
}

bool Inside(int x, int y, int left, int top, BoxSize box) {
    return x >= left && x <= left + box.Width && y >= top && y <= top + box.Height;
}

}  // namespace

StandartAction* ShownNode(const ActionLink& link) {
    StandartAction* node = link.Node.get();
    if (node && node->IsExceptionHandler()) return node->Inner();
    return node;
}

bool LeadsToExceptionHandler(const ActionLink& link) {
    return link.Node && link.Node->IsExceptionHandler();
}

int SubtreeWidth(const StandartAction* node, int stepX, BoxSize box) {
    while (IsEventHandler(node)) node = node->Inner();
    if (!node || node->Next.empty()) return stepX + box.Width;
    int width = 0;
    for (const ActionLink& link : node->Next) width += ChildWidth(link, stepX, box);
    return width;
}

ContentBounds LayoutTree(ActionLink& root, int stepX, int stepY, BoxSize box) {
    ContentBounds bounds;
    Place(root, 0, 0, stepX, stepY, box, bounds);
    return bounds.WithBox(box.Width, box.Height);
}

bool HasBranches(const ActionLink& link) {
    StandartAction* shown = ShownNode(link);
    return shown && !shown->Next.empty();
}

bool ShowsExpandButton(const ActionLink& link) { return link.Collapsed; }

bool ShowsFoldButton(const ActionLink& link) { return !link.Collapsed && HasBranches(link); }

ActionLink* HitTestTree(ActionLink& root, int x, int y, BoxSize box) {
    if (Inside(x, y, root.X, root.Y, box)) return &root;
    if (root.Collapsed) return nullptr;
    if (StandartAction* shown = ShownNode(root)) {
        for (ActionLink& child : shown->Next)
            if (ActionLink* hit = HitTestTree(child, x, y, box)) return hit;
    }
    return nullptr;
}

ActionLink* HitTestBranchButtons(ActionLink& root, int x, int y, BoxSize box, BoxSize button) {
    bool shown = ShowsExpandButton(root) || ShowsFoldButton(root);
    if (shown && Inside(x, y, root.X + box.Width, root.Y, button)) return &root;
    if (root.Collapsed) return nullptr;
    if (StandartAction* node = ShownNode(root)) {
        for (ActionLink& child : node->Next)
            if (ActionLink* hit = HitTestBranchButtons(child, x, y, box, button)) return hit;
    }
    return nullptr;
}

bool TreeHolds(ActionLink& root, const ActionLink* link) {
    if (&root == link) return true;
    if (StandartAction* node = ShownNode(root)) {
        for (ActionLink& child : node->Next)
            if (TreeHolds(child, link)) return true;
    }
    return false;
}

ActionLink* FindShownParent(ActionLink& root, const ActionLink& link) {
    StandartAction* node = ShownNode(root);
    if (!node) return nullptr;
    for (ActionLink& child : node->Next) {
        if (&child == &link) return &root;
        if (ActionLink* parent = FindShownParent(child, link)) return parent;
    }
    return nullptr;
}

}  // namespace w9
