// Procedure calls, method procedure calls, restart requests and the call stack.
#include <cstdlib>

#include <fmt/format.h>

#include "script/script_engine.h"

namespace w9 {

namespace {

// Counts a call for the depth limit while it runs.
class CallDepth {
public:
    explicit CallDepth(int& depth) : m_Depth(depth) { ++m_Depth; }
    ~CallDepth() { --m_Depth; }
    CallDepth(const CallDepth&) = delete;
    CallDepth& operator=(const CallDepth&) = delete;

private:
    int& m_Depth;
};

}  // namespace

std::shared_ptr<const ScriptNode> ScriptEngine::ProcedureBody(int number) {
    if (!m_Program || number < 0 || number >= static_cast<int>(m_Program->Procedures.size())) {
        ReportSynced(ScriptErrorLevel::Range, fmt::format("Procedure not found: {}", number));
        return nullptr;
    }
    return m_Program->Procedures[static_cast<std::size_t>(number)];
}

int ScriptEngine::FindCallRecord(NodeKind kind, std::int32_t number,
                                 const std::string* name) const {
    for (int i = static_cast<int>(m_CallStack.size()) - 1; i >= 0; --i) {
        const CallRecord& record = m_CallStack[static_cast<std::size_t>(i)];
        if (record.Kind != kind || record.Number != number) continue;
        if (record.Name.has_value() != (name != nullptr)) continue;
        if (name && *record.Name != *name) continue;
        return i;
    }
    return -1;
}

void ScriptEngine::RequestRestart(int record) {
    m_RestartTarget = record;
    m_Flags.RunAgain = false;
    m_Flags.Stop = true;
    m_Flags.End = true;
}

void ScriptEngine::RunCallLoop(const ScriptNode& body) {
    for (;;) {
        m_Flags.RunAgain = false;
        m_Flags.ContinueScan = false;
        Execute(&body);
        int head = static_cast<int>(m_CallStack.size()) - 1;
        if (m_Flags.End && head >= 0 && m_RestartTarget == head) {
            m_Flags.Stop = false;
            m_Flags.End = false;
            m_RestartTarget = -1;
            continue;
        }
        if (!m_Flags.RunAgain) return;
    }
}

void ScriptEngine::CallProcedure(const ScriptNode& node) {
    Execute(node.Child(0));
    if (node.Value < 0) {
        int record = FindCallRecord(NodeKind::CallProcedure, -node.Value, nullptr);
        if (record >= 0) {
            RequestRestart(record);
            return;
        }
    }
    int number = std::abs(node.Value);
    std::shared_ptr<const ScriptNode> body = ProcedureBody(number);
    if (!body) return;
    if (m_CallDepth >= MaxCallDepth) {
        ReportSynced(ScriptErrorLevel::Range,
                     fmt::format("Procedure calls nested too deeply: {}", number));
        return;
    }
    CallDepth depth(m_CallDepth);
    m_CallStack.push_back({NodeKind::CallProcedure, number, std::nullopt});
    std::int32_t savedHandler = m_CurrentHandler;
    std::int32_t savedProcedure = m_CurrentProcedure;
    m_CurrentHandler = -1;
    m_CurrentProcedure = number;
    PushFrame(*body);
    RunCallLoop(*body);
    PopFrame();
    if (!m_CallStack.empty()) m_CallStack.pop_back();
    m_CurrentProcedure = savedProcedure;
    m_CurrentHandler = savedHandler;
}

void ScriptEngine::CallMethodProcedure(const ScriptNode& call, const ScriptMethod& method,
                                       const std::string& name) {
    std::shared_ptr<const ScriptNode> body = ProcedureBody(std::abs(method.Value));
    if (!body) return;
    const ScriptNode* actuals = call.Child(0);
    const ScriptNode* formals = body->Child(1);
    if (actuals && formals) {
        std::size_t pairs = std::min(actuals->Children.size(), formals->Children.size());
        for (std::size_t i = 0; i < pairs; ++i) {
            const ScriptNode& actual = actuals->Children[i];
            if (actual.Is(NodeKind::OmittedArgument)) continue;
            Assign(&formals->Children[i], &actual, false);
            if (m_Flags.Stop || m_Flags.ContinueScan) break;
        }
    }
    std::int32_t object = CurrentObject();
    if (call.Value != 0) {
        int record = FindCallRecord(NodeKind::CallMethod, object, &name);
        if (record >= 0) {
            RequestRestart(record);
            return;
        }
    }
    if (m_Flags.End) return;
    if (m_CallDepth >= MaxCallDepth) {
        ReportSynced(ScriptErrorLevel::Range,
                     fmt::format("Procedure calls nested too deeply: {}", name));
        return;
    }
    CallDepth depth(m_CallDepth);
    m_CallStack.push_back({NodeKind::CallMethod, object, name});
    PushFrame(*body);
    RunCallLoop(*body);
    PopFrame();
    if (!m_CallStack.empty()) m_CallStack.pop_back();
}

}  // namespace w9
