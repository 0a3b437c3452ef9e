#include <algorithm>

#include "gui/gui_control.h"

namespace w9 {

ControlList::~ControlList() { Clear(); }

void ControlList::PushFront(GuiControl* control, std::unique_ptr<GuiControl> owned) {
    m_Nodes.insert(m_Nodes.begin(), ControlListNode{control, std::move(owned)});
}

void ControlList::Append(GuiControl* control, std::unique_ptr<GuiControl> owned) {
    m_Nodes.push_back(ControlListNode{control, std::move(owned)});
}

void ControlList::AppendNode(ControlListNode node) {
    if (node.Control) m_Nodes.push_back(std::move(node));
}

void ControlList::InsertAfter(GuiControl* control, const GuiControl* anchor,
                              std::unique_ptr<GuiControl> owned) {
    auto at = std::find_if(m_Nodes.begin(), m_Nodes.end(), [anchor](const ControlListNode& node) {
        return node.Control == anchor;
    });
    if (at != m_Nodes.end()) ++at;
    m_Nodes.insert(at, ControlListNode{control, std::move(owned)});
}

bool ControlList::Contains(const GuiControl* control) const {
    return std::any_of(m_Nodes.begin(), m_Nodes.end(),
                       [control](const ControlListNode& node) { return node.Control == control; });
}

bool ControlList::Remove(const GuiControl* control) {
    ControlListNode node = Detach(control);
    return node.Control != nullptr;  // an owned control dies with the node here
}

ControlListNode ControlList::Detach(const GuiControl* control) {
    auto at = std::find_if(m_Nodes.begin(), m_Nodes.end(), [control](const ControlListNode& node) {
        return node.Control == control;
    });
    if (at == m_Nodes.end()) return {};
    ControlListNode node = std::move(*at);
    m_Nodes.erase(at);
    return node;
}

void ControlList::Clear() {
    // Controls may look at the list while they are destroyed: take the nodes out first.
    std::vector<ControlListNode> nodes = std::move(m_Nodes);
    m_Nodes.clear();
    nodes.clear();
}

}  // namespace w9
