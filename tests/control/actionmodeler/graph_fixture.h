// Small graphs for the editor's tests: nodes by type chained through their first links.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ai/actiongraph/graph_node.h"

namespace w9::test {

// A node of the type whose first Next link is free.
inline std::unique_ptr<StandartAction> Node(GraphNodeType type = GraphNodeType::Skip) {
    return MakeActionNode(type);
}

// Hangs child on the node's first link (or a new link when it has none) and answers the child.
inline StandartAction& Follow(StandartAction& node, std::unique_ptr<StandartAction> child) {
    if (node.Next.empty()) node.Next.emplace_back();
    StandartAction& raw = *child;
    node.Next.front().Node = std::move(child);
    return raw;
}

// The node gets one more following link with the child.
inline StandartAction& Branch(StandartAction& node, std::unique_ptr<StandartAction> child) {
    StandartAction& raw = *child;
    node.Next.emplace_back(std::move(child));
    return raw;
}

// The types along the first links from the node, an empty link ending the walk as "-".
inline std::vector<std::string> Chain(const StandartAction* node) {
    std::vector<std::string> names;
    while (node) {
        names.emplace_back(GraphNodeTypeName(node->Type));
        if (node->Next.empty()) break;
        node = node->Next.front().Node.get();
        if (!node) names.emplace_back("-");
    }
    return names;
}

}  // namespace w9::test
