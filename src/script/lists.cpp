// Lists: elements from expressions, positioned access through the cursor, and every list
// statement, expression and condition.
#include <algorithm>

#include <fmt/format.h>

#include "script/script_engine.h"

namespace w9 {

const ScriptList* ScriptEngine::FindList(int id) const {
    if (id < 0 || id >= static_cast<int>(m_Lists.size())) return nullptr;
    return &m_Lists[static_cast<std::size_t>(id)];
}

ScriptList& ScriptEngine::ListSlot(int id) {
    if (id < 0 || id >= static_cast<int>(m_Lists.size())) {
        Report(ScriptErrorLevel::Range, "List ID is out of range.");
        id = 0;
    }
    if (m_Lists.empty()) {
        m_ScratchList = {};
        return m_ScratchList;
    }
    return m_Lists[static_cast<std::size_t>(id)];
}

ScriptList* ScriptEngine::ListOf(const ScriptNode* node) { return &ListSlot(ListIdOf(node)); }

ListElement ScriptEngine::ElementFrom(const ScriptNode* node, bool forInsert) {
    ListElement element;
    auto objectReference = [&](int slot) {
        element.IsReference = true;
        element.ReferenceKind = static_cast<int>(NodeKind::Object);
        element.ReferenceId = ObjectVariable(slot);
    };
    if (node && node->Is(NodeKind::Reference) && node->Child(0)) {
        const ScriptNode& named = *node->Child(0);
        if (forInsert && named.Is(NodeKind::ObjectVariable)) {
            objectReference(named.Value);
        } else {
            element.IsReference = true;
            element.ReferenceKind = static_cast<int>(named.Kind);
            element.ReferenceId = named.Value;
        }
        return element;
    }
    if (forInsert && node && node->Is(NodeKind::ObjectVariable)) {
        objectReference(node->Value);
        return element;
    }
    Calculate(node);
    if (m_Result.IsText()) {
        element.IsText = true;
        element.Text = m_Result.AsText();
    } else {
        element.Int = m_Result.AsInt();
    }
    return element;
}

void ScriptEngine::ExecuteList(const ScriptNode& node) {
    int listId = ListIdOf(node.Child(0));
    switch (node.Kind) {
        case NodeKind::ListReplace: {
            ListElement from = ElementFrom(node.Child(1), false);
            ListElement to = ElementFrom(node.Child(2), false);
            ScriptList& list = ListSlot(listId);
            list.Cursor = 0;
            for (ListElement& element : list.Elements) {
                if (!(element == from)) continue;
                element = to;
                if (node.Value == 0) break;
            }
            return;
        }
        case NodeKind::ListRewind: ListSlot(listId).Cursor = 0; return;
        case NodeKind::ListSet: {
            ListElement element = ElementFrom(node.Child(1), false);
            int n = std::max(1, CalculateInt(node.Child(2)));
            ScriptList& list = ListSlot(listId);
            list.Cursor = 0;
            if (n <= static_cast<int>(list.Elements.size())) {
                list.Elements[static_cast<std::size_t>(n - 1)] = std::move(element);
            }
            return;
        }
        case NodeKind::ListInsert: {
            ListElement element = ElementFrom(node.Child(1), true);
            if (node.Value == 0) {
                ScriptList& list = ListSlot(listId);
                list.Elements.insert(list.Elements.begin(), std::move(element));
                list.Cursor = 0;
            } else if (node.Value == 1) {
                ListSlot(listId).Elements.push_back(std::move(element));
            } else if (node.Value == 2) {
                int n = CalculateInt(node.Child(2));
                if (n < 1) return;
                ScriptList& list = ListSlot(listId);
                std::size_t at = std::min(static_cast<std::size_t>(n - 1), list.Elements.size());
                list.Elements.insert(list.Elements.begin() + static_cast<std::ptrdiff_t>(at),
                                     std::move(element));
                list.Cursor = 0;
            }
            return;
        }
        case NodeKind::ListRemove: {
            int n = 1;
            ListElement match;
            if (node.Value == 2) n = std::max(1, CalculateInt(node.Child(1)));
            if (node.Value == 3 || node.Value == 4) match = ElementFrom(node.Child(1), false);
            ScriptList& list = ListSlot(listId);
            auto& elements = list.Elements;
            list.Cursor = 0;
            switch (node.Value) {
                case 0:
                    if (!elements.empty()) elements.erase(elements.begin());
                    break;
                case 1:
                    if (!elements.empty()) elements.pop_back();
                    break;
                case 2:
                    if (n <= static_cast<int>(elements.size())) {
                        elements.erase(elements.begin() + (n - 1));
                    }
                    break;
                case 3: std::erase(elements, match); break;
                case 4: {
                    auto found = std::find(elements.begin(), elements.end(), match);
                    if (found != elements.end()) elements.erase(found);
                    break;
                }
                default: break;
            }
            return;
        }
        case NodeKind::ListElement: {
            int n = CalculateInt(node.Child(1));
            ListSlot(listId).Position(n);
            return;
        }
        case NodeKind::ListNext:
        case NodeKind::ListPeekNext: ListSlot(listId).Next(); return;
        case NodeKind::ListFind:
        case NodeKind::ListLength: CalculateList(node); return;
        case NodeKind::ListClear: {
            ScriptList& list = ListSlot(listId);
            list.Elements.clear();
            list.Cursor = 0;
            return;
        }
        default: return;
    }
}

void ScriptEngine::ReadElement(const ListElement* element, const ScriptNode& node, int n,
                               int listId) {
    auto assumeOne = [&] {
        ReportSynced(
            ScriptErrorLevel::Malformed,
            fmt::format("Error in Calculate: {} found, 1 assumed.\n", static_cast<int>(node.Kind)));
        m_Result.SetInt(1);
    };
    if (!element) {
        if (node.Is(NodeKind::ListElement)) {
            ReportSynced(
                ScriptErrorLevel::Range,
                fmt::format("Error in ListGet: Cannot get element N{} from list N{}\n", n, listId));
        }
        assumeOne();
        return;
    }
    if (!element->IsReference) {
        if (element->IsText) {
            m_Result.SetText(element->Text);
        } else {
            m_Result.SetInt(element->Int);
        }
    } else if (element->ReferenceKind == static_cast<int>(NodeKind::IntVariable)) {
        m_Result.SetInt(IntVar(element->ReferenceId));
    } else if (element->ReferenceKind == static_cast<int>(NodeKind::TextVariable)) {
        m_Result.SetText(TextVar(element->ReferenceId));
    } else {
        assumeOne();
    }
}

void ScriptEngine::CalculateList(const ScriptNode& node) {
    if (node.Is(NodeKind::List)) {
        m_Result.SetInt(static_cast<std::int32_t>(ListSlot(node.Value).Elements.size()));
        return;
    }
    int listId = ListIdOf(node.Child(0));
    switch (node.Kind) {
        case NodeKind::ListLength:
            m_Result.SetInt(static_cast<std::int32_t>(ListSlot(listId).Elements.size()));
            return;
        case NodeKind::ListFind: {
            ListElement match = ElementFrom(node.Child(1), false);
            const auto& elements = ListSlot(listId).Elements;
            auto found = std::find(elements.begin(), elements.end(), match);
            m_Result.SetInt(found == elements.end()
                                ? 0
                                : static_cast<std::int32_t>(found - elements.begin()) + 1);
            return;
        }
        case NodeKind::ListElement: {
            int n = CalculateInt(node.Child(1));
            ListElement* element = ListSlot(listId).Position(n);
            ListElement copy = element ? *element : ListElement();
            ReadElement(element ? &copy : nullptr, node, n, listId);
            return;
        }
        case NodeKind::ListNext:
        case NodeKind::ListPeekNext: {
            ScriptList& list = ListSlot(listId);
            ListElement* element = node.Is(NodeKind::ListNext) ? list.Next() : list.PeekNext();
            ListElement copy = element ? *element : ListElement();
            ReadElement(element ? &copy : nullptr, node, 0, listId);
            return;
        }
        default: return;
    }
}

bool ScriptEngine::ListAtEnd(const ScriptNode& node) {
    ScriptList& list = ListSlot(ListIdOf(node.Child(0)));
    return list.Elements.empty() ||
           (list.Cursor != 0 && list.Cursor == static_cast<int>(list.Elements.size()));
}

bool ScriptEngine::TestElementType(const ListElement* element, int type) {
    if (!element) return type == static_cast<int>(NodeKind::IntVariable);
    if (element->IsReference) return type == element->ReferenceKind;
    return type ==
           static_cast<int>(element->IsText ? NodeKind::TextVariable : NodeKind::IntVariable);
}

}  // namespace w9
