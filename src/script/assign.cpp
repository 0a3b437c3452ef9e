// Assignment into variables, array elements, objects, lists and object variables.
#include <fmt/format.h>

#include "script/script_engine.h"

namespace w9 {

namespace {

bool IsCurrentObjectVariable(const ScriptNode* node) {
    return node && node->Is(NodeKind::ObjectVariable) && node->Value == 0;
}

}  // namespace

void ScriptEngine::Assign(const ScriptNode* target, const ScriptNode* source, bool merge) {
    if (!target || !source) return;
    switch (target->Kind) {
        case NodeKind::IntVariable: {
            std::int32_t value = CalculateInt(source);
            IntVar(target->Value) = value;
            return;
        }
        case NodeKind::TextVariable: {
            std::string value = CalculateText(source);
            WriteText(TextVar(target->Value), value);
            return;
        }
        case NodeKind::IntArrayElement: {
            auto id = ArrayElementId(*target, static_cast<int>(m_IntVariables.size()));
            if (!id) return;
            std::int32_t value = CalculateInt(source);
            if (*id < static_cast<int>(m_IntVariables.size())) {
                m_IntVariables[static_cast<std::size_t>(*id)] = value;
            }
            return;
        }
        case NodeKind::TextArrayElement: {
            auto id = ArrayElementId(*target, static_cast<int>(m_TextVariables.size()));
            if (!id) return;
            std::string value = CalculateText(source);
            if (*id < static_cast<int>(m_TextVariables.size())) {
                WriteText(m_TextVariables[static_cast<std::size_t>(*id)], value);
            }
            return;
        }
        case NodeKind::Object: {
            if (IsCurrentObjectVariable(source)) {
                PopObject();
                return;
            }
            int from = TryObjectRef(NodeKind::Object, source);
            if (from == -1) {
                ReportSynced(ScriptErrorLevel::Range,
                             "Error in Assign: Cannot assign non-object value to an object.\n");
            } else if (merge) {
                MergeObject(target->Value, from);
            } else {
                ReplaceObject(target->Value, from);
            }
            return;
        }
        case NodeKind::List: {
            int fromList = TryObjectRef(NodeKind::List, source);
            if (fromList != -1) {
                if (fromList == target->Value) return;
                std::vector<ListElement> copy = ListSlot(fromList).Elements;
                ScriptList& list = ListSlot(target->Value);
                list.Elements = std::move(copy);
                list.Cursor = 0;
                return;
            }
            int fromObject = TryObjectRef(NodeKind::Object, source);
            if (fromObject == -1) {
                ReportSynced(ScriptErrorLevel::Range,
                             "Error in Assign: Cannot assign non-list value to a list.\n");
                return;
            }
            std::vector<ListElement> elements;
            if (ScriptObject* table = ObjectTable(fromObject)) {
                for (const auto& bucket : table->Attributes) {
                    for (const ScriptAttribute& attribute : bucket) {
                        ListElement element;
                        if (attribute.IsText) {
                            element.IsText = true;
                            element.Text = attribute.Text;
                        } else if (attribute.IsReference) {
                            element.IsReference = true;
                            element.ReferenceKind = attribute.ReferenceKind;
                            element.ReferenceId = attribute.Value;
                        } else {
                            element.Int = attribute.Value;
                        }
                        elements.push_back(std::move(element));
                    }
                }
            }
            ScriptList& list = ListSlot(target->Value);
            list.Elements = std::move(elements);
            list.Cursor = 0;
            return;
        }
        case NodeKind::ObjectVariable: {
            int from = TryObjectRef(NodeKind::Object, source);
            if (from == -1) {
                ReportSynced(ScriptErrorLevel::Range,
                             "Error in Assign: Cannot assign non-object value to an object.\n");
                return;
            }
            if (source->Is(NodeKind::ObjectVariable) && source->Value == target->Value) return;
            if (target->Value == 0) {
                PushObject(from);
            } else if (IsCurrentObjectVariable(source)) {
                PopObject();
            } else {
                ObjectVariable(target->Value) = from;
            }
            return;
        }
        default:
            ReportSynced(ScriptErrorLevel::Malformed, fmt::format("Error in Assign: {} found.\n",
                                                                  static_cast<int>(target->Kind)));
            return;
    }
}

}  // namespace w9
