// Conditions: true or false, with the posted event text when a quest event is being matched.
#include <algorithm>

#include <fmt/format.h>

#include "core/files/game_path.h"
#include "script/engine_scopes.h"
#include "script/script_engine.h"

namespace w9 {

namespace {

constexpr std::size_t SetTextCompareLength = 511;

bool IsTextKind(NodeKind kind) {
    return kind == NodeKind::TextTypeMarker || kind == NodeKind::TextVariable ||
           kind == NodeKind::TextConstant || kind == NodeKind::Concatenate ||
           kind == NodeKind::TextArrayElement;
}

bool IsIntKind(NodeKind kind) {
    switch (kind) {
        case NodeKind::IntTypeMarker:
        case NodeKind::IntVariable:
        case NodeKind::IntConstant:
        case NodeKind::Multiply:
        case NodeKind::Divide:
        case NodeKind::Add:
        case NodeKind::Subtract:
        case NodeKind::IntArrayElement: return true;
        default: return false;
    }
}

bool InRange(std::int32_t value, std::int32_t a, std::int32_t b) {
    return value >= std::min(a, b) && value <= std::max(a, b);
}

}  // namespace

bool ScriptEngine::Evaluate(const ScriptNode* node, const std::string* event) {
    if (!node) return false;
    NestingScope nesting(*this);
    if (nesting.TooDeep()) {
        Report(ScriptErrorLevel::Range, "Program nested too deeply, FALSE assumed.");
        return false;
    }
    const ScriptNode* first = node->Child(0);
    const ScriptNode* second = node->Child(1);
    switch (node->Kind) {
        case NodeKind::False: return false;
        case NodeKind::True: return true;
        case NodeKind::And: return Evaluate(first, event) && Evaluate(second, event);
        case NodeKind::Or: return Evaluate(first, event) || Evaluate(second, event);
        case NodeKind::Not: return !Evaluate(first, event);
        case NodeKind::Block:
            for (const ScriptNode& child : node->Children) {
                if (!Evaluate(&child, event)) return false;
            }
            return true;
        case NodeKind::Equal: return EvaluateEqual(*node);
        case NodeKind::Greater: {
            std::int32_t a = CalculateInt(first);
            return a > CalculateInt(second);
        }
        case NodeKind::Less: {
            std::int32_t a = CalculateInt(first);
            return a < CalculateInt(second);
        }
        case NodeKind::MemberOf: return EvaluateMember(*node);
        case NodeKind::HasAttribute: {
            ScriptObject* table = ObjectTable(ObjectRef(NodeKind::Object, first));
            return table && table->FindAttribute(node->Text);
        }
        case NodeKind::EventMatch: return EvaluateEvent(*node, event);
        case NodeKind::ListAtEnd: return ListAtEnd(*node);
        case NodeKind::TypeTest: return EvaluateTypeTest(*node);
        default:
            ReportSynced(ScriptErrorLevel::Malformed,
                         fmt::format("Error in Evaluate: {} found, FALSE assumed.\n",
                                     static_cast<int>(node->Kind)));
            return false;
    }
}

bool ScriptEngine::IsTextual(const ScriptNode* node) {
    if (!node) return false;
    if (IsTextKind(node->Kind)) return true;
    if (!node->Is(NodeKind::ReadAttribute)) return false;
    const ScriptAttribute* attribute = AttributeOf(*node);
    return attribute && (attribute->IsText ||
                         (attribute->IsReference &&
                          attribute->ReferenceKind == static_cast<int>(NodeKind::TextVariable)));
}

bool ScriptEngine::EvaluateEqual(const ScriptNode& node) {
    const ScriptNode* first = node.Child(0);
    const ScriptNode* second = node.Child(1);
    if (!IsTextual(first) && !IsTextual(second)) {
        Calculate(first);
        if (!m_Result.IsText()) {
            std::int32_t a = m_Result.AsInt();
            return a == CalculateInt(second);
        }
    }
    std::string a = CalculateText(first);
    return a == CalculateText(second);
}

bool ScriptEngine::EvaluateMember(const ScriptNode& node) {
    Calculate(node.Child(0));
    const ScriptNode* set = node.Child(1);
    if (!set) return false;
    if (m_Result.IsText()) {
        std::string value = m_Result.AsText().substr(0, SetTextCompareLength);
        for (const ScriptNode& element : set->Children) {
            if (element.Is(NodeKind::Range)) {
                Report(ScriptErrorLevel::Malformed,
                       "Error in set expression: Range found in a string set.\n");
                continue;
            }
            if (CalculateText(&element).substr(0, SetTextCompareLength) == value) return true;
        }
        return false;
    }
    std::int32_t value = m_Result.AsInt();
    for (const ScriptNode& element : set->Children) {
        if (element.Is(NodeKind::Range)) {
            std::int32_t a = CalculateInt(element.Child(0));
            if (InRange(value, a, CalculateInt(element.Child(1)))) return true;
        } else if (CalculateInt(&element) == value) {
            return true;
        }
    }
    return false;
}

bool ScriptEngine::EvaluateEvent(const ScriptNode& node, const std::string* event) {
    if (!event) return node.HasText && !node.Text.empty() && node.Text.front() == 'T';
    std::string text = node.HasText ? node.Text : FoldCase(CalculateText(node.Child(0)));
    if (text == *event) return true;
    return text.size() > 1 && std::string_view(text).substr(1, text.size() - 2) == *event;
}

bool ScriptEngine::EvaluateTypeTest(const ScriptNode& node) {
    int type = node.Value;
    const ScriptNode* x = node.Child(0);
    if (!x) return false;
    switch (x->Kind) {
        case NodeKind::Reference: return x->Child(0) && type == static_cast<int>(x->Child(0)->Kind);
        case NodeKind::ListNext:
        case NodeKind::ListPeekNext: {
            ScriptList& list = ListSlot(ListIdOf(x->Child(0)));
            return TestElementType(x->Is(NodeKind::ListNext) ? list.Next() : list.PeekNext(), type);
        }
        case NodeKind::ListElement: {
            int listId = ListIdOf(x->Child(0));
            int n = CalculateInt(x->Child(1));
            // A missing element N is a missing element, tested as such.
            return TestElementType(ListSlot(listId).Position(n), type);
        }
        case NodeKind::ListFind: return type == static_cast<int>(NodeKind::IntVariable);
        default: break;
    }
    const ScriptAttribute* attribute = x->Is(NodeKind::ReadAttribute) ? AttributeOf(*x) : nullptr;
    switch (static_cast<NodeKind>(type)) {
        case NodeKind::IntVariable:
            if (IsIntKind(x->Kind)) return true;
            return attribute && !attribute->IsText &&
                   (!attribute->IsReference ||
                    attribute->ReferenceKind == static_cast<int>(NodeKind::IntVariable));
        case NodeKind::TextVariable:
            if (IsTextKind(x->Kind)) return true;
            return attribute &&
                   (attribute->IsText ||
                    (attribute->IsReference &&
                     attribute->ReferenceKind == static_cast<int>(NodeKind::TextVariable)));
        case NodeKind::Object:
        case NodeKind::List:
            if (x->Kind == static_cast<NodeKind>(type)) return true;
            return attribute && !attribute->IsText && attribute->IsReference &&
                   attribute->ReferenceKind == type;
        default: return false;
    }
}

}  // namespace w9
