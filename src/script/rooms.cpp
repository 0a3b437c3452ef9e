// Rooms: searching them by condition, their named entries, entering one and running methods on
// the objects of the current room.
#include <fmt/format.h>

#include "core/files/game_path.h"
#include "script/condition_parser.h"
#include "script/script_engine.h"

namespace w9 {

namespace {

constexpr std::string_view RoomNotFound = "Room not found by search parameters";
constexpr std::string_view NotInRoom = "Cannot perform Room Check - not in room";

// The object ids of a list's object references, in order: a snapshot, since the methods run on
// them may change the list.
std::vector<std::int32_t> ObjectsOf(const ScriptList& list) {
    std::vector<std::int32_t> objects;
    for (const ListElement& element : list.Elements) {
        if (element.IsReference && element.ReferenceKind == static_cast<int>(NodeKind::Object)) {
            objects.push_back(element.ReferenceId);
        }
    }
    return objects;
}

}  // namespace

bool ScriptEngine::BindRoomCondition(ScriptNode& node, const ScriptRoom& room) {
    if (node.Is(NodeKind::RoomEntry)) {
        const ScriptRoomEntry* entry = room.FindEntry(node.Text);
        if (!entry) return false;
        node = ScriptNode(entry->IsText ? NodeKind::TextVariable : NodeKind::IntVariable,
                          entry->VariableId);
        return true;
    }
    if (node.Is(NodeKind::RoomNameTest)) {
        bool equal = CalculateText(node.Child(0)) == room.Name;
        node = ScriptNode(equal ? NodeKind::True : NodeKind::False);
        return true;
    }
    for (ScriptNode& child : node.Children) {
        if (!BindRoomCondition(child, room)) return false;
    }
    return true;
}

bool ScriptEngine::RoomMatches(const ScriptNode* condition, const ScriptRoom& room) {
    if (!condition) return false;
    ScriptNode bound = *condition;
    return BindRoomCondition(bound, room) && Evaluate(&bound);
}

void ScriptEngine::CalculateRoomSearch(const ScriptNode& node) {
    std::shared_ptr<const ScriptProgram> program = m_Program;
    if (program) {
        for (const ScriptRoom& room : program->Rooms) {
            if (!RoomMatches(node.Child(0), room)) continue;
            const ScriptRoomEntry* entry = room.FindEntry(node.Text);
            if (!entry) continue;
            if (entry->IsText) {
                m_Result.SetText(TextVar(entry->VariableId));
            } else {
                m_Result.SetInt(IntVar(entry->VariableId));
            }
            return;
        }
    }
    ReportSynced(ScriptErrorLevel::Missing, std::string(RoomNotFound));
    m_Result.SetInt(MissingValue);
}

void ScriptEngine::ExecuteRoomAssign(const ScriptNode& node) {
    std::shared_ptr<const ScriptProgram> program = m_Program;
    bool any = false;
    if (program) {
        for (const ScriptRoom& room : program->Rooms) {
            if (!RoomMatches(node.Child(0), room)) continue;
            const ScriptRoomEntry* entry = room.FindEntry(node.Text);
            if (!entry) continue;
            any = true;
            if (entry->IsText) {
                std::string value = CalculateText(node.Child(1));
                WriteText(TextVar(entry->VariableId), value);
            } else {
                std::int32_t value = CalculateInt(node.Child(1));
                IntVar(entry->VariableId) = value;
            }
        }
    }
    if (!any) {
        ReportSynced(ScriptErrorLevel::Missing, std::string(RoomNotFound));
        m_Result.SetInt(MissingValue);
    }
}

void ScriptEngine::CallObjectMethod(std::int32_t object, const std::string& methodName) {
    PushObject(object);
    ScriptNode call(NodeKind::CallMethod, 0, methodName);
    CallMethod(call);
    PopObject();
}

void ScriptEngine::ExecuteEnterRoom(std::string_view name, std::int32_t listId) {
    std::string upper = FoldCase(name);
    WriteText(TextVar(0), upper);
    m_CurrentRoom = listId;
    LeaveScript();
    m_Host.EnteredRoom(upper);
    EnterScript(true);
    for (std::int32_t object : ObjectsOf(ListSlot(listId))) {
        CallObjectMethod(object, std::string(DisplayMethodName));
    }
}

void ScriptEngine::ExecuteRoomMethodCall(const ScriptNode& node) {
    if (m_CurrentRoom == -1) {
        Report(ScriptErrorLevel::Range, std::string(NotInRoom));
        return;
    }
    std::string method = FoldCase(node.Text);
    for (std::int32_t object : ObjectsOf(ListSlot(m_CurrentRoom))) {
        PushObject(object);
        if (Evaluate(node.Child(0))) {
            ScriptNode call(NodeKind::CallMethod, 0, method);
            CallMethod(call);
        }
        PopObject();
    }
}

void ScriptEngine::EnterRoomByName(std::optional<std::string_view> name) {
    if (!m_Program) return;
    if (!name) {
        if (std::string* text = m_TextVariables.empty() ? nullptr : &m_TextVariables[0]) {
            text->clear();
        }
        m_CurrentRoom = -1;
        m_CurrentProcedure = -1;
        m_CurrentHandler = -1;
        return;
    }
    std::shared_ptr<const ScriptProgram> program = m_Program;
    for (const ScriptRoom& room : program->Rooms) {
        if (room.Name != *name) continue;
        EnterScript(true);
        ExecuteEnterRoom(room.Name, room.ListId);
        LeaveScript();
        return;
    }
}

void ScriptEngine::RunRoomMethod(std::string_view methodName, std::string_view conditionText) {
    if (!m_Program) return;
    EnterScript(true);
    std::string error;
    std::optional<ScriptNode> condition = ParseCondition(conditionText, &error);
    if (!error.empty()) Report(ScriptErrorLevel::Malformed, error);
    ScriptNode statement(NodeKind::RoomMethodCall, 0, methodName);
    if (condition) statement.Add(std::move(*condition));
    ExecuteRoomMethodCall(statement);
    LeaveScript();
}

std::optional<std::int32_t> ScriptEngine::FindRoomObject(std::string_view conditionText) {
    if (!m_Program) return std::nullopt;
    EnterScript(true);
    std::optional<std::int32_t> found;
    if (m_CurrentRoom == -1) {
        Report(ScriptErrorLevel::Range, std::string(NotInRoom));
    } else {
        std::string error;
        std::optional<ScriptNode> condition = ParseCondition(conditionText, &error);
        if (!error.empty()) Report(ScriptErrorLevel::Malformed, error);
        for (std::int32_t object : ObjectsOf(ListSlot(m_CurrentRoom))) {
            PushObject(object);
            bool holds = condition && Evaluate(&*condition);
            PopObject();
            if (holds) {
                found = object;
                break;
            }
        }
    }
    LeaveScript();
    return found;
}

}  // namespace w9
