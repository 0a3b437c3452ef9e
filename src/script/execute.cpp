// The statement interpreter: dispatch over statement kinds, control flow and the run flags.
#include <fmt/format.h>

#include "script/engine_scopes.h"
#include "script/script_engine.h"

namespace w9 {

void ScriptEngine::Execute(const ScriptNode* node) {
    if (!node) return;
    NestingScope nesting(*this);
    if (nesting.TooDeep()) {
        Report(ScriptErrorLevel::Range, "Program nested too deeply, statement skipped.");
        return;
    }
    switch (node->Kind) {
        case NodeKind::Empty: return;
        case NodeKind::ProcedureScope:
        case NodeKind::MethodScope:
        case NodeKind::Scope:
        case NodeKind::InnerScope:
            Execute(node->Child(0));
            if (!m_Flags.End) m_Flags.Stop = false;
            return;
        case NodeKind::If:
            Execute(Evaluate(node->Child(0)) ? node->Child(1) : node->Child(2));
            return;
        case NodeKind::Switch: ExecuteSwitch(*node); return;
        case NodeKind::Leave: m_Flags.Stop = true; return;
        case NodeKind::Return:
            m_Flags.Stop = true;
            Calculate(node->Child(0));
            m_Return = m_Result;
            return;
        case NodeKind::RunAgain:
            m_Flags.ContinueScan = true;
            m_Flags.RunAgain = true;
            return;
        case NodeKind::ContinueScan: m_Flags.ContinueScan = true; return;
        case NodeKind::EndDialogueNow:
            m_Flags.ContinueScan = false;
            m_Flags.Stop = true;
            m_Flags.End = true;
            return;
        case NodeKind::EndDialogueAfter: m_Flags.End = true; return;
        case NodeKind::Block:
            for (const ScriptNode& child : node->Children) {
                Execute(&child);
                if (m_Flags.Stop || m_Flags.ContinueScan) break;
            }
            return;
        case NodeKind::Loop: ExecuteLoop(*node); return;
        case NodeKind::Assign:
        case NodeKind::AssignAlt: Assign(node->Child(0), node->Child(1), false); return;
        case NodeKind::MergeAssign: Assign(node->Child(0), node->Child(1), true); return;
        case NodeKind::CallProcedure: CallProcedure(*node); return;
        case NodeKind::CallGameFunction:
            CallGameFunction(std::abs(node->Value), node->Child(0));
            return;
        case NodeKind::DefineMethod:
        case NodeKind::RemoveMethod:
        case NodeKind::CopyMethod: ExecuteMethodStatement(*node); return;
        case NodeKind::CallMethod: CallMethod(*node); return;
        case NodeKind::AppendText: AppendDialogue(m_Dialogue.Text, node->Child(0)); return;
        case NodeKind::AppendSecondText:
            AppendDialogue(m_Dialogue.SecondText, node->Child(0));
            return;
        case NodeKind::ClearText: m_Dialogue.Text.clear(); return;
        case NodeKind::ClearSecondText: m_Dialogue.SecondText.clear(); return;
        case NodeKind::AddChoice: AddChoice(*node); return;
        case NodeKind::WaitForAnswer: TalkWait(true, false); return;
        case NodeKind::WaitForClick: TalkWait(false, false); return;
        case NodeKind::WaitForAnswerKeepText: TalkWait(true, true); return;
        case NodeKind::WaitForClickKeepText: TalkWait(false, true); return;
        case NodeKind::DefineAttribute:
        case NodeKind::AssignAttribute:
        case NodeKind::RemoveAttribute: ExecuteAttribute(*node); return;
        case NodeKind::DisableHandler: SetHandlerEnabled(node->Value, false); return;
        case NodeKind::EnableHandler: SetHandlerEnabled(node->Value, true); return;
        case NodeKind::PostEvent: PostEventStatement(*node); return;
        case NodeKind::CreateTask: CreateTask(*node); return;
        case NodeKind::CancelTasks: CancelTasks(CalculateInt(node->Child(0))); return;
        case NodeKind::ListReplace:
        case NodeKind::ListRewind:
        case NodeKind::ListSet:
        case NodeKind::ListInsert:
        case NodeKind::ListRemove:
        case NodeKind::ListElement:
        case NodeKind::ListFind:
        case NodeKind::ListNext:
        case NodeKind::ListPeekNext:
        case NodeKind::ListLength:
        case NodeKind::ListClear: ExecuteList(*node); return;
        case NodeKind::EnterRoom: ExecuteEnterRoom(node->Text, node->Value); return;
        case NodeKind::RoomMethodCall: ExecuteRoomMethodCall(*node); return;
        case NodeKind::RoomAssign: ExecuteRoomAssign(*node); return;
        case NodeKind::PushObject: {
            int object = TryObjectRef(NodeKind::Object, node->Child(0));
            PushObject(object == -1 ? CurrentObject() : object);
            return;
        }
        case NodeKind::PopObject: PopObject(); return;
        default:
            ReportSynced(ScriptErrorLevel::Malformed, fmt::format("Error in Execute: {} found.\n",
                                                                  static_cast<int>(node->Kind)));
            return;
    }
}

void ScriptEngine::ExecuteSwitch(const ScriptNode& node) {
    std::int32_t value = CalculateInt(node.Child(0));
    if (const ScriptNode* cases = node.Child(1)) {
        for (const ScriptNode& entry : cases->Children) {
            const ScriptNode* labels = entry.Child(0);
            if (!labels) continue;
            for (const ScriptNode& label : labels->Children) {
                bool matches = false;
                if (label.Is(NodeKind::Range)) {
                    std::int32_t a = CalculateInt(label.Child(0));
                    std::int32_t b = CalculateInt(label.Child(1));
                    matches = value >= std::min(a, b) && value <= std::max(a, b);
                } else {
                    matches = CalculateInt(&label) == value;
                }
                if (matches) {
                    Execute(entry.Child(1));
                    return;
                }
            }
        }
    }
    Execute(node.Child(2));
}

void ScriptEngine::ExecuteLoop(const ScriptNode& node) {
    std::size_t first = 0;
    if (node.Value != 0) {
        Assign(node.Child(0), node.Child(1), false);
        first = 2;
    }
    const ScriptNode* condition = node.Child(first);
    const ScriptNode* step = node.Child(first + 1);
    const ScriptNode* body = node.Child(first + 2);
    while (Evaluate(condition)) {
        Execute(body);
        if (m_Flags.Stop || m_Flags.ContinueScan) break;
        Execute(step);
    }
}

}  // namespace w9
