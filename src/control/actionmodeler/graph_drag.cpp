// Dragging nodes in the action-graph editor: taken from a palette (as copies), from the tree, the
// sub-actions, the parameter chain or the global handlers, and dropped onto a link of the tree,
// onto one of those lists, or back onto a palette that throws them away. A drop on an occupied
// place swaps: the node that was there hangs at the cursor next. The drag runs in the player
// controller's object-drag mode, which draws the node at the cursor.
#include "ai/actiongraph/action_graph_runner.h"
#include "control/actionmodeler/action_modeler_screen.h"
#include "control/actionmodeler/dragged_node.h"
#include "control/actionmodeler/graph_edits.h"
#include "control/controller/player_controller.h"
#include "control/orders/player_orders.h"
#include "gui/gui_context.h"

namespace w9 {

namespace {

constexpr float SubActionPeriod = 2.0f;  // seconds

bool IsHandler(const StandartAction& node) { return node.Type == GraphNodeType::Event; }

}  // namespace

void DraggedNode::DrawAt(int x, int y) {
    if (Node)
        DrawNodeFace(m_Pictures, *Node, static_cast<float>(x), static_cast<float>(y),
                     IsHandler(*Node), nullptr);
}

const StandartAction* ActionModelerScreen::CarriedNode() const {
    return m_Drag ? m_Drag->Node.get() : nullptr;
}

void ActionModelerScreen::EditsGraph() {
    if (ActionGraphRunner* runner = EditedRunner()) runner->Stop();
}

void ActionModelerScreen::BeginDrag(GraphListView& list, PlayerController& controller) {
    if (m_Settings || m_Drag) return;
    int x = controller.CursorX(), y = controller.CursorY();
    std::unique_ptr<StandartAction> node;
    int boxX = 0, boxY = 0;
    ActionGraphRunner* runner = EditedRunner();
    GraphListView& tree = List(EditorList::Tree);
    switch (list.Kind()) {
        case EditorList::Actions:
        case EditorList::Events:
        case EditorList::CustomActions: {
            const ListItem* item = list.ItemAt(x, y);
            if (!item || !item->Node) return;
            node = CloneActionNode(*item->Node);
            boxX = item->X;
            boxY = item->Y;
            list.Layout();
            break;
        }
        case EditorList::GlobalHandlers: {
            const ListItem* item = list.ItemAt(x, y);
            if (!item || !item->Link || !runner) return;
            boxX = item->X;
            boxY = item->Y;
            ActionLink* link = item->Link;
            // The tree leaves the inside of a handler before the handler leaves the graph.
            if (tree.ShownInside() == InsideKind::Handler) {
                m_History.resize(1);
                ShowView(m_History.front(), false);
            }
            node = RemoveGlobalHandler(*runner, *link);
            RefreshHandlers();
            break;
        }
        case EditorList::SubActions: {
            const ListItem* item = list.ItemAt(x, y);
            auto* owner = static_cast<StandartActionContinuous*>(list.Owner());
            if (!item || !item->Link || !owner) return;
            boxX = item->X;
            boxY = item->Y;
            if (tree.ShownInside() == InsideKind::Continuous && tree.RootLink() == item->Link) {
                m_History.resize(1);
                ShowView(m_History.front(), false);
            }
            EditsGraph();
            node = RemoveSubAction(*owner, *item->Link);
            list.SetSubActionOwner(owner);
            break;
        }
        case EditorList::ParameterChain: {
            const ListItem* item = list.ItemAt(x, y);
            StandartAction* owner = list.Owner();
            if (!item || !item->Node || !owner) return;
            boxX = item->X;
            boxY = item->Y;
            EditsGraph();
            node = owner->DetachInner(*item->Node);
            list.SetParameterOwner(owner);
            break;
        }
        case EditorList::Tree: {
            ActionLink* link = list.HitTest(x, y);
            if (!link) return;
            Select(link, list);
            if (!ShownNode(*link)) return;
            boxX = link->X;
            boxY = link->Y;
            EditsGraph();
            node = TakeNode(*link);
            if (node) node->SubAction = false;
            list.Layout();
            Select(link, list);
            break;
        }
        case EditorList::Characters: return;
    }
    if (!node) return;
    // The drag holds the mouse from here on, not the list's area.
    if (GuiContext* context = FindGuiContext()) context->Captured = nullptr;
    int offsetX = list.DrawX() + boxX - x, offsetY = list.DrawY() + boxY - y;
    m_Drag = std::make_unique<DraggedNode>(m_Pictures, std::move(node), list);
    controller.PushMode();
    controller.ChangeMode(ControllerMode::ObjectDrag);
    ModeDrag& drag = controller.Params().Drag;
    drag.Object = m_Drag.get();
    drag.OffsetX = offsetX;
    drag.OffsetY = offsetY;
}

void ActionModelerScreen::EndDrag(PlayerController& controller) {
    if (controller.Mode() == ControllerMode::ObjectDrag) {
        controller.Params().Drag.Object = nullptr;
        if (!controller.PopMode()) controller.ChangeMode(ControllerMode::Interface);
    }
    m_Drag.reset();
}

void ActionModelerScreen::KeepDragging(std::unique_ptr<StandartAction> node, int offsetX,
                                       int offsetY, PlayerController& controller) {
    m_Drag->Node = std::move(node);
    ModeDrag& drag = controller.Params().Drag;
    drag.OffsetX = offsetX;
    drag.OffsetY = offsetY;
}

void ActionModelerScreen::DropAtCursor(PlayerController& controller) {
    if (m_Settings || !m_Drag) return;
    int x = controller.CursorX(), y = controller.CursorY();
    for (auto& list : m_Lists) {
        if (!m_Drag) break;
        if (!list->Under(x, y)) continue;
        m_ActivePalette = list.get();
        DropOn(*list, controller);
    }
}

void ActionModelerScreen::DropOn(GraphListView& list, PlayerController& controller) {
    StandartAction& node = *m_Drag->Node;
    ActionGraphRunner* runner = EditedRunner();
    switch (list.Kind()) {
        case EditorList::Actions:
        case EditorList::CustomActions:
            if (IsHandler(node)) return;
            return EndDrag(controller);
        case EditorList::Events:
            if (!IsHandler(node)) return;
            return EndDrag(controller);
        case EditorList::GlobalHandlers: {
            if (!IsHandler(node) || !runner) return;
            ActionLink& link = AddGlobalHandler(*runner, std::move(m_Drag->Node));
            EndDrag(controller);
            RefreshHandlers();
            Select(&link, list);
            return;
        }
        case EditorList::SubActions: {
            auto* owner = static_cast<StandartActionContinuous*>(list.Owner());
            if (!owner || node.Type == GraphNodeType::None || IsHandler(node)) return;
            EditsGraph();
            ActionLink& link = AddSubAction(*owner, std::move(m_Drag->Node), SubActionPeriod);
            EndDrag(controller);
            list.SetSubActionOwner(owner);
            Select(&link, list);
            return;
        }
        case EditorList::ParameterChain: {
            StandartAction* owner = list.Owner();
            if (!owner || !owner->CanTakeParameter(node)) return;
            EditsGraph();
            std::unique_ptr<StandartAction> back = owner->SetInner(std::move(m_Drag->Node));
            list.SetParameterOwner(owner);
            List(EditorList::Tree).Layout();
            if (back) {
                m_Drag->Node = std::move(back);
            } else {
                EndDrag(controller);
            }
            return;
        }
        case EditorList::Tree: return DropOnTree(controller);
        case EditorList::Characters: return;
    }
}

void ActionModelerScreen::DropOnTree(PlayerController& controller) {
    GraphListView& tree = List(EditorList::Tree);
    ActionLink* root = tree.RootLink();
    ActionLink* link = tree.HitTest(controller.CursorX(), controller.CursorY());
    if (!root || !link || IsHandler(*m_Drag->Node)) return;
    EditsGraph();
    StandartAction* dropped = m_Drag->Node.get();
    std::unique_ptr<StandartAction> displaced = PutNode(*link, std::move(m_Drag->Node), *root);
    StandartAction* inside = tree.ShownInsideNode();
    if (tree.ShownInside() == InsideKind::Handler && inside->CanTakeParameter(*dropped))
        dropped->ResultReceiver = inside;
    if (tree.ShownInside() == InsideKind::Continuous) dropped->SubAction = true;
    if (displaced) {
        int offsetX = tree.DrawX() + link->X - controller.CursorX();
        int offsetY = tree.DrawY() + link->Y - controller.CursorY();
        KeepDragging(std::move(displaced), offsetX, offsetY, controller);
    } else {
        EndDrag(controller);
    }
    tree.Layout();
    Select(link, tree);
}

void ClickOverlayWindows(PlayerController& controller) {
    if (ActionModelerScreen* editor = CurrentActionModeler()) editor->DropAtCursor(controller);
}

}  // namespace w9
