#include "control/actionmodeler/graph_edits.h"

#include <algorithm>

#include "control/actionmodeler/link_layout.h"

namespace w9 {

namespace {

EventHandler* FindHandlerBelow(ActionLink& at, const ActionLink& link, EventHandler* enclosing) {
    if (LeadsToExceptionHandler(at)) enclosing = static_cast<EventHandler*>(at.Node.get());
    if (&at == &link) return enclosing;
    if (StandartAction* shown = ShownNode(at)) {
        for (ActionLink& child : shown->Next)
            if (EventHandler* found = FindHandlerBelow(child, link, enclosing)) return found;
    }
    return nullptr;
}

// Whether the link stands anywhere below at (or is at); enclosing handlers are not asked.
bool Holds(ActionLink& at, const ActionLink& link) {
    if (&at == &link) return true;
    if (StandartAction* shown = ShownNode(at)) {
        for (ActionLink& child : shown->Next)
            if (Holds(child, link)) return true;
    }
    return false;
}

void WireToEnclosingHandler(StandartAction& node, ActionLink& link, ActionLink& root) {
    EventHandler* handler = FindEnclosingExceptionHandler(root, link);
    if (handler && handler->CanTakeParameter(node)) node.ResultReceiver = handler;
}

ActionLinkList::iterator Find(ActionLinkList& list, const ActionLink& link) {
    return std::find_if(list.begin(), list.end(),
                        [&link](const ActionLink& entry) { return &entry == &link; });
}

ActionLink MakeDummyLink() { return ActionLink(MakeActionNode(GraphNodeType::Dummy)); }

// The Dummy's link takes before's place in the node's Next list, and before alone follows it.
bool InsertBetween(StandartAction& node, ActionLink* before) {
    if (node.Next.empty()) return false;
    auto at = before ? Find(node.Next, *before) : node.Next.begin();
    if (at == node.Next.end()) return false;
    auto dummy = node.Next.insert(at, MakeDummyLink());
    StandartAction& inserted = *dummy->Node;
    inserted.Next.clear();
    inserted.Next.splice(inserted.Next.end(), node.Next, at);
    return true;
}

}  // namespace

std::unique_ptr<StandartAction> TakeNode(ActionLink& link) {
    if (!link.Node) return nullptr;
    std::unique_ptr<StandartAction> node;
    if (link.Node->Type == GraphNodeType::Event) {
        node = std::move(static_cast<ParametrizedAction&>(*link.Node).Action);
    } else {
        node = std::move(link.Node);
    }
    if (node) node->ResultReceiver = nullptr;
    return node;
}

std::unique_ptr<StandartAction> PutNode(ActionLink& link, std::unique_ptr<StandartAction> node,
                                        ActionLink& root) {
    if (!node) return nullptr;
    if (!link.Node) {
        WireToEnclosingHandler(*node, link, root);
        link.Node = std::move(node);
        return nullptr;
    }
    if (link.Node->Type == GraphNodeType::Event) return link.Node->SwapInner(std::move(node));
    bool firstFree = !node->Next.empty() && !node->Next.front().Node;
    if (link.Node->Type == GraphNodeType::Dummy && firstFree) {
        std::unique_ptr<StandartAction> dummy = std::move(link.Node);
        if (!dummy->Next.empty()) node->Next.front().Node = std::move(dummy->Next.front().Node);
        link.Node = std::move(node);
        return nullptr;
    }
    WireToEnclosingHandler(*node, link, root);
    std::unique_ptr<StandartAction> displaced = std::move(link.Node);
    link.Node = std::move(node);
    return displaced;
}

EventHandler* FindEnclosingExceptionHandler(ActionLink& root, const ActionLink& link) {
    return FindHandlerBelow(root, link, nullptr);
}

ActionLink& RootLinkOf(ActionGraphRunner& runner) {
    if (runner.Action.empty()) runner.Action.emplace_back();
    return runner.Action.front();
}

ActionLink* FindGraphParent(ActionGraphRunner& runner, const ActionLink& link) {
    ActionLink& root = RootLinkOf(runner);
    if (&root == &link || !Holds(root, link)) return nullptr;
    return FindShownParent(root, link);
}

bool DeleteLink(ActionGraphRunner& runner, ActionLink& link) {
    if (!link.Node) return false;
    ActionLink& root = RootLinkOf(runner);
    if (&root == &link) {
        runner.Stop();
        StandartAction* shown = ShownNode(root);
        ActionLinkList newRoot;
        if (shown && !shown->Next.empty())
            newRoot.splice(newRoot.end(), shown->Next, shown->Next.begin());
        if (newRoot.empty()) newRoot.emplace_back();
        runner.Action = std::move(newRoot);
        return true;
    }
    ActionLink* parent = FindGraphParent(runner, link);
    if (!parent) return false;
    runner.Stop();
    ActionLinkList& siblings = ShownNode(*parent)->Next;
    auto at = Find(siblings, link);
    if (StandartAction* shown = ShownNode(link); shown && !shown->Next.empty())
        siblings.splice(at, shown->Next, shown->Next.begin());
    siblings.erase(at);
    return true;
}

bool InsertDummy(ActionGraphRunner& runner, ActionLink* after, ActionLink* before) {
    if (!after && !before) return false;
    if (!after) {
        ActionLink& root = RootLinkOf(runner);
        if (before == &root) {
            runner.Stop();
            ActionLinkList dummy;
            dummy.push_back(MakeDummyLink());
            StandartAction& inserted = *dummy.front().Node;
            inserted.Next = std::move(runner.Action);
            runner.Action = std::move(dummy);
            return true;
        }
        after = FindGraphParent(runner, *before);
        if (!after) return false;
    }
    StandartAction* node = ShownNode(*after);
    if (!node || node->Next.empty()) return false;
    runner.Stop();
    return InsertBetween(*node, before);
}

ActionLink& AddGlobalHandler(ActionGraphRunner& runner, std::unique_ptr<StandartAction> handler) {
    runner.Events2Handle.emplace_front(std::move(handler));
    return runner.Events2Handle.front();
}

std::unique_ptr<StandartAction> RemoveGlobalHandler(ActionGraphRunner& runner, ActionLink& link) {
    auto at = Find(runner.Events2Handle, link);
    if (at == runner.Events2Handle.end()) return nullptr;
    runner.Stop();
    std::unique_ptr<StandartAction> handler = std::move(at->Node);
    runner.Events2Handle.erase(at);
    return handler;
}

ActionLink& AddSubAction(StandartActionContinuous& owner, std::unique_ptr<StandartAction> node,
                         float period) {
    node->SubAction = true;
    ActionLink& link = owner.SubActions.emplace_back(std::move(node));
    link.Period = period;
    link.MasterActionType = 0;
    return link;
}

std::unique_ptr<StandartAction> RemoveSubAction(StandartActionContinuous& owner, ActionLink& link) {
    auto at = Find(owner.SubActions, link);
    if (at == owner.SubActions.end()) return nullptr;
    std::unique_ptr<StandartAction> node = std::move(at->Node);
    owner.SubActions.erase(at);
    if (node) node->SubAction = false;
    return node;
}

}  // namespace w9
