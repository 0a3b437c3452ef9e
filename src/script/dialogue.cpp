// Dialogue text, answers and the talk wait; game-function calls; methods; the dialogue run loop
// over the handler table.
#include <cstdlib>

#include <fmt/format.h>

#include "script/engine_scopes.h"
#include "script/script_engine.h"

namespace w9 {

namespace {

constexpr std::string_view ComputedName = "~IND";
constexpr std::string_view DisplayNameAttribute = "DISPLAYNAME";

}  // namespace

void ScriptEngine::AppendDialogue(std::string& text, const ScriptNode* source) {
    if (!source) return;
    std::string addition = CalculateText(source);
    std::size_t room =
        ScriptDialogue::MaxTextLength - std::min(text.size(), ScriptDialogue::MaxTextLength);
    text.append(addition, 0, std::min(room, addition.size()));
}

void ScriptEngine::AddChoice(const ScriptNode& node) {
    auto& choices = m_Dialogue.Choices;
    ScriptChoice choice;
    choice.Text = CalculateText(node.Child(0)).substr(0, ScriptDialogue::MaxTextLength);
    choice.Value = CalculateInt(node.Child(1));
    // A twelfth answer takes the eleventh one's place.
    if (choices.size() >= ScriptDialogue::MaxChoices)
        choices.resize(ScriptDialogue::MaxChoices - 1);
    choices.push_back(std::move(choice));
}

std::int32_t ScriptEngine::TalkWait(bool withAnswers, bool keepTexts) {
    LeaveScript();
    std::optional<int> answer = m_Host.WaitForTalk(m_Dialogue, withAnswers);
    EnterScript(true);
    std::int32_t value = 0;
    if (!answer) {
        // No talk window (or the game is closing): nobody can answer, so the dialogue ends.
        m_TalkClosed = true;
        m_Flags.ContinueScan = false;
        m_Flags.RunAgain = false;
        m_Flags.Stop = true;
        m_Flags.End = true;
    } else if (withAnswers && *answer >= 0 &&
               *answer < static_cast<int>(m_Dialogue.Choices.size())) {
        value = m_Dialogue.Choices[static_cast<std::size_t>(*answer)].Value;
    }
    m_Dialogue.Choices.clear();
    if (!keepTexts) {
        m_Dialogue.Text.clear();
        m_Dialogue.SecondText.clear();
    }
    return value;
}

void ScriptEngine::CallGameFunction(int code, const ScriptNode* argumentList) {
    std::vector<ScriptValue> arguments;
    if (argumentList) {
        arguments.reserve(argumentList->Children.size());
        for (const ScriptNode& argument : argumentList->Children) {
            Calculate(&argument);
            arguments.push_back(m_Result);
        }
    }
    LeaveScript();
    ScriptValue result;
    m_Host.CallGameFunction(code, ScriptArguments(arguments), result);
    EnterScript(true);
    m_CallResult = result;
    m_Return = std::move(result);
}

void ScriptEngine::ExecuteMethodStatement(const ScriptNode& node) {
    int object = ObjectRef(NodeKind::Object, node.Child(0));
    switch (node.Kind) {
        case NodeKind::DefineMethod: {
            std::string name = node.Text == ComputedName ? CalculateText(node.Child(2)) : node.Text;
            std::int32_t callType = node.Child(1) ? static_cast<int>(node.Child(1)->Kind) : 0;
            ScriptObject& table = EnsureObjectTable(object);
            if (ScriptMethod* method = table.FindMethod(name)) {
                method->Value = node.Value;
                method->CallType = callType;
            } else {
                table.PushMethod({name, node.Value, callType});
            }
            return;
        }
        case NodeKind::RemoveMethod: EnsureObjectTable(object).RemoveMethod(node.Text); return;
        case NodeKind::CopyMethod: {
            std::string target =
                node.Text == ComputedName ? CalculateText(node.Child(3)) : node.Text;
            int sourceObject = ObjectRef(NodeKind::Object, node.Child(1));
            std::string sourceName = CalculateText(node.Child(2));
            EnsureObjectTable(object);
            ScriptObject* source = ObjectTable(sourceObject);
            if (!source) {
                ReportSynced(
                    ScriptErrorLevel::Mismatch,
                    fmt::format("Object not found while copying its method {}", sourceName));
                return;
            }
            const ScriptMethod* from = source->FindMethod(sourceName);
            if (!from) {
                ReportSynced(ScriptErrorLevel::Mismatch,
                             fmt::format("Method not found while copying it: {}", sourceName));
                return;
            }
            ScriptMethod copy = *from;
            ScriptObject& table = EnsureObjectTable(object);
            ScriptMethod* into = table.FindMethod(target);
            if (!into) into = &table.PushMethod({target, 0, 0});
            into->Value = copy.Value;
            into->CallType = copy.CallType;
            return;
        }
        default: return;
    }
}

void ScriptEngine::CallMethod(const ScriptNode& node) {
    std::string name = node.Text == ComputedName ? CalculateText(node.Child(1)) : node.Text;
    std::int32_t object = CurrentObject();
    const ScriptMethod* found = EnsureObjectTable(object).FindMethod(name);
    if (found) {
        ScriptMethod method = *found;
        switch (static_cast<NodeKind>(method.CallType)) {
            case NodeKind::GameFunctionLeaf:
                CallGameFunction(std::abs(method.Value), node.Child(0));
                return;
            case NodeKind::ProcedureScope:
            case NodeKind::MethodScope: CallMethodProcedure(node, method, name); return;
            default:
                ReportSynced(ScriptErrorLevel::Malformed,
                             fmt::format("Invalid Call Type {}", method.CallType));
                return;
        }
    }
    if (name == DisplayMethodName) {
        LeaveScript();
        std::string text;
        if (ScriptObject* table = FindObject(object)) {
            if (const ScriptAttribute* attribute = table->FindAttribute(DisplayNameAttribute)) {
                if (attribute->IsText) {
                    text = attribute->Text;
                } else if (attribute->IsReference &&
                           attribute->ReferenceKind == static_cast<int>(NodeKind::TextVariable)) {
                    text = TextVar(attribute->Value);
                }
            }
        }
        m_Host.Display(text, object);
        EnterScript(true);
        return;
    }
    ReportSynced(ScriptErrorLevel::Missing, fmt::format("Method not found {}", name));
}

void ScriptEngine::SetHandlerEnabled(int index, bool enabled) {
    if (index < 0 || index >= static_cast<int>(m_HandlerEnabled.size())) {
        Report(ScriptErrorLevel::Range, "Handler ID is out of range.");
        return;
    }
    m_HandlerEnabled[static_cast<std::size_t>(index)] = enabled;
}

void ScriptEngine::RunHandler(const ScriptHandler& handler) {
    if (!handler.Body) return;
    do {
        m_Flags.ContinueScan = false;
        m_Flags.RunAgain = false;
        m_Flags.Stop = false;
        EnterScript(true);
        RunBodyInFrame(*handler.Body, handler.Id);
        LeaveScript();
    } while (m_Flags.ContinueScan && m_Flags.RunAgain && !m_TalkClosed);
}

int ScriptEngine::RunDialogue() {
    if (!m_Program) return 0;
    EntryScope entry(*this);
    std::shared_ptr<const ScriptProgram> program = m_Program;
    bool talkClosed = m_TalkClosed;
    m_TalkClosed = false;
    if (!entry.IsNested()) m_EventRepeats.clear();
    auto finish = [&](int result) {
        m_CallStack.clear();
        if (!entry.IsNested()) {
            FreeCancelledTasks();
            m_EventRepeats.clear();
        }
        m_TalkClosed = talkClosed;
        return result;
    };
    EnterScript(true);
    const auto& handlers = program->Handlers;
    int count = program->ScanCount();
    for (;;) {
        m_Flags.ContinueScan = false;
        m_Flags.RunAgain = false;
        m_Flags.Stop = false;
        const ScriptHandler* chosen = nullptr;
        for (int i = 0; i < count && !chosen; ++i) {
            const ScriptHandler& handler = handlers[static_cast<std::size_t>(i)];
            if (IsHandlerEnabled(i) && Evaluate(&handler.Condition)) {
                if (!handler.IsGroup) chosen = &handler;
            } else if (handler.IsGroup) {
                i = std::max(i, static_cast<int>(static_cast<std::int16_t>(handler.Number)));
            }
        }
        if (!chosen) break;
        RunHandler(*chosen);
        if (m_TalkClosed) return finish(1);
        if (m_Flags.ContinueScan) continue;
        if (m_Flags.End) return finish(1);
    }
    if (const ScriptHandler* closing = program->ClosingHandler(); closing && closing->Body) {
        m_Flags.ContinueScan = false;
        m_Flags.RunAgain = false;
        m_Flags.Stop = false;
        RunBodyInFrame(*closing->Body, closing->Id);
    }
    LeaveScript();
    return finish(0);
}

}  // namespace w9
