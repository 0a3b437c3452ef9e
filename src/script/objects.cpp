// Objects: their tables of attributes and methods, how expressions name objects and lists, the
// attribute statements and expressions, copying and merging, and the host's access by name.
#include <fmt/format.h>

#include "core/files/game_path.h"
#include "script/script_engine.h"

namespace w9 {

ScriptObject* ScriptEngine::FindObject(int id) {
    if (id < 0 || id >= static_cast<int>(m_Objects.size())) return nullptr;
    return m_Objects[static_cast<std::size_t>(id)].get();
}

ScriptObject* ScriptEngine::ObjectTable(int id) {
    if (id < 0 || id >= static_cast<int>(m_Objects.size())) {
        Report(ScriptErrorLevel::Range, "Object ID is out of range.");
        id = 0;
    }
    return m_Objects.empty() ? nullptr : m_Objects[static_cast<std::size_t>(id)].get();
}

ScriptObject& ScriptEngine::EnsureObjectTable(int id) {
    if (id < 0 || id >= static_cast<int>(m_Objects.size())) {
        Report(ScriptErrorLevel::Range, "Object ID is out of range.");
        id = 0;
    }
    if (m_Objects.empty()) m_Objects.resize(1);
    auto& slot = m_Objects[static_cast<std::size_t>(id)];
    if (!slot) slot = std::make_unique<ScriptObject>();
    return *slot;
}

int ScriptEngine::ObjectRef(NodeKind wanted, const ScriptNode* node) {
    if (!node) {
        ReportSynced(ScriptErrorLevel::Range, "Object not found.");
        return 0;
    }
    if (node->Kind == wanted) return node->Value;
    if (wanted == NodeKind::Object && node->Is(NodeKind::ObjectVariable)) {
        return ObjectVariable(node->Value);
    }
    if (!node->Is(NodeKind::ReadAttribute)) {
        ReportSynced(ScriptErrorLevel::Range, "Object not found");
        return 0;
    }
    ScriptObject* table = ObjectTable(ObjectRef(NodeKind::Object, node->Child(0)));
    if (!table) {
        ReportSynced(ScriptErrorLevel::Range, "Object not found.");
        return 0;
    }
    const ScriptAttribute* attribute = table->FindAttribute(node->Text);
    if (!attribute) {
        ReportSynced(ScriptErrorLevel::Missing,
                     fmt::format("Attribute not found: {}.", node->Text));
        return 0;
    }
    if (attribute->IsText || !attribute->IsReference ||
        attribute->ReferenceKind != static_cast<int>(wanted)) {
        ReportSynced(ScriptErrorLevel::Mismatch,
                     fmt::format("Trying to access non-object attribute: {}.", node->Text));
        return 0;
    }
    return attribute->Value;
}

int ScriptEngine::TryObjectRef(NodeKind wanted, const ScriptNode* node) {
    if (!node) return -1;
    if (node->Kind == wanted) return node->Value;
    if (wanted == NodeKind::Object && node->Is(NodeKind::ObjectVariable)) {
        return ObjectVariable(node->Value);
    }
    auto referenceOf = [&](const ListElement* element) {
        return element && element->IsReference && element->ReferenceKind == static_cast<int>(wanted)
                   ? element->ReferenceId
                   : -1;
    };
    switch (node->Kind) {
        case NodeKind::ReadAttribute: {
            ScriptObject* table = ObjectTable(ObjectRef(NodeKind::Object, node->Child(0)));
            if (!table) return -1;
            const ScriptAttribute* attribute = table->FindAttribute(node->Text);
            if (!attribute) {
                ReportSynced(ScriptErrorLevel::Missing,
                             fmt::format("Attribute not found: {}.", node->Text));
                return -1;
            }
            return !attribute->IsText && attribute->IsReference &&
                           attribute->ReferenceKind == static_cast<int>(wanted)
                       ? attribute->Value
                       : -1;
        }
        case NodeKind::ListElement: {
            int listId = ListIdOf(node->Child(0));
            int n = CalculateInt(node->Child(1));
            return referenceOf(ListSlot(listId).Position(n));
        }
        case NodeKind::ListNext:
        case NodeKind::ListPeekNext: {
            ScriptList* list = ListOf(node->Child(0));
            if (!list) return -1;
            return referenceOf(node->Is(NodeKind::ListNext) ? list->Next() : list->PeekNext());
        }
        default: return -1;
    }
}

ScriptAttribute* ScriptEngine::AttributeOf(const ScriptNode& readNode) {
    ScriptObject* table = ObjectTable(ObjectRef(NodeKind::Object, readNode.Child(0)));
    return table ? table->FindAttribute(readNode.Text) : nullptr;
}

void ScriptEngine::CalculateAttribute(const ScriptNode& node) {
    ScriptObject* table = ObjectTable(ObjectRef(NodeKind::Object, node.Child(0)));
    if (!table) return;
    const ScriptAttribute* attribute = table->FindAttribute(node.Text);
    if (!attribute) {
        ReportSynced(ScriptErrorLevel::Missing, fmt::format("Attribute not found: {}.", node.Text));
        m_Result.SetInt(MissingValue);
        return;
    }
    if (attribute->IsText) {
        m_Result.SetText(attribute->Text);
    } else if (!attribute->IsReference) {
        m_Result.SetInt(attribute->Value);
    } else if (attribute->ReferenceKind == static_cast<int>(NodeKind::IntVariable)) {
        m_Result.SetInt(IntVar(attribute->Value));
    } else if (attribute->ReferenceKind == static_cast<int>(NodeKind::TextVariable)) {
        m_Result.SetText(TextVar(attribute->Value));
    } else {
        ReportSynced(
            ScriptErrorLevel::Malformed,
            fmt::format("Error in Calculate: {} found, 1 assumed.\n", static_cast<int>(node.Kind)));
        m_Result.SetInt(1);
    }
}

void ScriptEngine::ExecuteAttribute(const ScriptNode& node) {
    int object = ObjectRef(NodeKind::Object, node.Child(0));
    const std::string& name = node.Text;
    const ScriptNode* source = node.Child(1);
    switch (node.Kind) {
        case NodeKind::DefineAttribute: {
            EnsureObjectTable(object).RemoveAttribute(name);
            ScriptAttribute attribute;
            attribute.Name = name;
            if (node.Value == 1) {
                attribute.IsText = true;
                attribute.Text = CalculateText(source);
            } else if (node.Value == 0) {
                attribute.Value = CalculateInt(source);
            } else if (source && source->Is(NodeKind::Reference) && source->Child(0)) {
                attribute.IsReference = true;
                attribute.ReferenceKind = static_cast<int>(source->Child(0)->Kind);
                attribute.Value = source->Child(0)->Value;
            } else {
                return;
            }
            EnsureObjectTable(object).PushAttribute(std::move(attribute));
            return;
        }
        case NodeKind::AssignAttribute: {
            ScriptAttribute* attribute = EnsureObjectTable(object).FindAttribute(name);
            if (!attribute) {
                ReportSynced(ScriptErrorLevel::Mismatch,
                             fmt::format("Object Attribute used in assignment not found {}", name));
                return;
            }
            if (attribute->IsReference && !attribute->IsText) {
                ScriptNode target(static_cast<NodeKind>(attribute->ReferenceKind),
                                  attribute->Value);
                Assign(&target, source, false);
                return;
            }
            bool isText = attribute->IsText;
            ScriptValue value;
            Calculate(source);
            value = m_Result;
            // The calculation may have changed the table: find the attribute again.
            attribute = EnsureObjectTable(object).FindAttribute(name);
            if (!attribute) return;
            if (isText) {
                attribute->Text = value.AsText();
            } else {
                attribute->Value = value.AsInt();
            }
            return;
        }
        case NodeKind::RemoveAttribute: EnsureObjectTable(object).RemoveAttribute(name); return;
        default: return;
    }
}

void ScriptEngine::ReplaceObject(int target, int source) {
    if (target == source) return;
    ScriptObject* from = ObjectTable(source);
    std::unique_ptr<ScriptObject> copy = from ? std::make_unique<ScriptObject>(*from) : nullptr;
    if (target < 0 || target >= static_cast<int>(m_Objects.size())) {
        Report(ScriptErrorLevel::Range, "Object ID is out of range.");
        target = 0;
    }
    if (m_Objects.empty()) return;
    m_Objects[static_cast<std::size_t>(target)] = std::move(copy);
}

void ScriptEngine::MergeObject(int target, int source) {
    ScriptObject* from = ObjectTable(source);
    if (!from || target == source) return;
    ScriptObject copy = *from;
    ScriptObject& into = EnsureObjectTable(target);
    for (auto& bucket : copy.Attributes) {
        for (ScriptAttribute& attribute : bucket) {
            if (!into.FindAttribute(attribute.Name)) into.PushAttribute(std::move(attribute));
        }
    }
    for (auto& bucket : copy.Methods) {
        for (ScriptMethod& method : bucket) {
            if (!into.FindMethod(method.Name)) into.PushMethod(std::move(method));
        }
    }
}

namespace {

std::string HostName(std::string_view name) { return FoldCase(name.substr(0, 127)); }

}  // namespace

ScriptAttributeType ScriptEngine::GetAttributeType(int object, std::string_view name) {
    ScriptObject* table = FindObject(object);
    const ScriptAttribute* attribute = table ? table->FindAttribute(HostName(name)) : nullptr;
    if (!attribute) return ScriptAttributeType::None;
    if (attribute->IsText) return ScriptAttributeType::Text;
    if (!attribute->IsReference) return ScriptAttributeType::Int;
    switch (static_cast<NodeKind>(attribute->ReferenceKind)) {
        case NodeKind::IntVariable: return ScriptAttributeType::Int;
        case NodeKind::TextVariable: return ScriptAttributeType::Text;
        case NodeKind::Object: return ScriptAttributeType::Object;
        default: return ScriptAttributeType::Other;
    }
}

std::int32_t ScriptEngine::GetIntAttribute(int object, std::string_view name) {
    ScriptObject* table = FindObject(object);
    const ScriptAttribute* attribute = table ? table->FindAttribute(HostName(name)) : nullptr;
    if (!attribute || attribute->IsText) return 0;
    if (!attribute->IsReference) return attribute->Value;
    if (attribute->ReferenceKind != static_cast<int>(NodeKind::IntVariable)) return 0;
    std::int32_t* variable = FindIntVariable(attribute->Value);
    return variable ? *variable : 0;
}

std::optional<std::string> ScriptEngine::GetTextAttribute(int object, std::string_view name) {
    ScriptObject* table = FindObject(object);
    const ScriptAttribute* attribute = table ? table->FindAttribute(HostName(name)) : nullptr;
    if (!attribute) return std::nullopt;
    if (attribute->IsText) return attribute->Text;
    if (attribute->IsReference &&
        attribute->ReferenceKind == static_cast<int>(NodeKind::TextVariable)) {
        const std::string* variable = FindTextVariable(attribute->Value);
        return variable ? *variable : std::string();
    }
    return std::string();
}

void ScriptEngine::SetIntAttribute(int object, std::string_view name, std::int32_t value) {
    ScriptObject* table = FindObject(object);
    ScriptAttribute* attribute = table ? table->FindAttribute(HostName(name)) : nullptr;
    if (!attribute || attribute->IsText) return;
    if (!attribute->IsReference) {
        attribute->Value = value;
    } else if (attribute->ReferenceKind == static_cast<int>(NodeKind::IntVariable)) {
        if (std::int32_t* variable = FindIntVariable(attribute->Value)) *variable = value;
    }
}

void ScriptEngine::SetTextAttribute(int object, std::string_view name, std::string_view text) {
    ScriptObject* table = FindObject(object);
    ScriptAttribute* attribute = table ? table->FindAttribute(HostName(name)) : nullptr;
    if (!attribute) return;
    if (attribute->IsText) {
        attribute->Text = text;
    } else if (attribute->IsReference &&
               attribute->ReferenceKind == static_cast<int>(NodeKind::TextVariable)) {
        SetTextVariable(attribute->Value, text);
    }
}

void ScriptEngine::AddAttribute(int object, std::string_view name, std::string_view valueText,
                                bool isText) {
    if (object < 0 || object >= static_cast<int>(m_Objects.size())) return;
    ScriptObject& table = EnsureObjectTable(object);
    std::string key = HostName(name);
    if (table.FindAttribute(key)) return;
    ScriptAttribute attribute;
    attribute.Name = key;
    attribute.IsText = isText;
    if (isText) {
        attribute.Text = valueText;
    } else {
        attribute.Value = ParseScriptInt(valueText);
    }
    table.PushAttribute(std::move(attribute));
}

void ScriptEngine::RemoveAttribute(int object, std::string_view name) {
    if (ScriptObject* table = FindObject(object)) table->RemoveAttribute(HostName(name));
}

}  // namespace w9
