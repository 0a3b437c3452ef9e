#include "script/script_node.h"

#include <algorithm>

#include <fmt/format.h>

namespace w9 {

namespace {

void DumpInto(std::string& out, const ScriptNode& node, int indent) {
    out += fmt::format("{:{}}{} ({}:\"{}\")\n", "", indent, static_cast<int>(node.Kind), node.Value,
                       node.HasText ? node.Text : std::string());
    for (const ScriptNode& child : node.Children) DumpInto(out, child, indent + 2);
}

}  // namespace

std::string DumpTree(const ScriptNode& node, int indent) {
    std::string out;
    DumpInto(out, node, indent);
    return out;
}

int TreeDepth(const ScriptNode& node) {
    int deepest = 0;
    for (const ScriptNode& child : node.Children) deepest = std::max(deepest, TreeDepth(child));
    return deepest + 1;
}

}  // namespace w9
