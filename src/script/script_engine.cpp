#include "script/script_engine.h"

#include <cstdlib>

#include <fmt/format.h>

#include "core/base/log.h"
#include "script/engine_scopes.h"

namespace w9 {

ScriptEngine::ScriptEngine(ScriptHost& host, Random& random) : m_Host(host), m_Random(random) {}

ScriptEngine::~ScriptEngine() = default;

bool ScriptEngine::LoadScriptProgram(const GamePath& pathWithoutExtension, bool runStartup) {
    auto files = ReadScriptProgramFiles(pathWithoutExtension);
    if (!files) {
        LogMessage(LogLevel::Serious, "Quest program {}.gen cannot be read",
                   pathWithoutExtension.Text());
        return false;
    }
    return LoadProgram(*files, runStartup);
}

bool ScriptEngine::LoadProgram(const ScriptProgramFiles& files, bool runStartup, FileError* error) {
    FileError failure;
    std::shared_ptr<const ScriptProgram> program = ScriptProgram::Parse(files, &failure);
    if (!program) {
        LogMessage(LogLevel::Serious, "Quest program refused: {}", failure.Text());
        if (error) *error = failure;
        return false;
    }
    m_Program = std::move(program);
    m_Files = files;
    CreateTables(m_Program->Sizes);
    m_HandlerEnabled.assign(m_Program->Handlers.size(), true);
    ClearRunState();
    m_InSync = false;
    if (runStartup) {
        EntryScope entry(*this);
        m_Host.ExportVariables(*this);
        m_InSync = true;
        RunStartup();
        Execute(&m_Program->ExitProgram);
        m_InSync = false;
        m_Host.ImportVariables(*this);
    }
    return true;
}

void ScriptEngine::UnloadScriptProgram() {
    m_Program.reset();
    m_Files = {};
    m_Sizes = {};
    m_IntVariables.clear();
    m_TextVariables.clear();
    m_Objects.clear();
    m_ObjectVariables.clear();
    m_Lists.clear();
    m_HandlerEnabled.clear();
    ClearRunState();
}

void ScriptEngine::ResetScriptProgram() {
    if (!m_Program) return;
    CreateTables(m_Program->Sizes);
    ClearRunState();
    EntryScope entry(*this);
    EnterScript(true);
    RunStartup();
    LeaveScript();
}

bool ScriptEngine::ReloadHandlerTable() {
    if (!m_Program) return false;
    auto program = std::make_shared<ScriptProgram>(*m_Program);
    FileError failure;
    if (!program->ReadHandlerTable(m_Files.Cht, m_Files.Gen, m_Files.Name, &failure)) {
        LogMessage(LogLevel::Serious, "Quest handler table refused: {}", failure.Text());
        return false;
    }
    m_Program = std::move(program);
    m_HandlerEnabled.assign(m_Program->Handlers.size(), true);
    return true;
}

void ScriptEngine::RunHandlerBody(int index) {
    if (!m_Program || index < 0 || index >= static_cast<int>(m_Program->Handlers.size())) return;
    const ScriptHandler& handler = m_Program->Handlers[static_cast<std::size_t>(index)];
    if (!handler.Body) return;
    EntryScope entry(*this);
    RunBodyInFrame(*handler.Body, handler.Id);
}

const std::string& ScriptEngine::GetString(int id) const {
    static const std::string error = "ERROR";
    return m_Program ? m_Program->GetString(id) : error;
}

void ScriptEngine::CreateTables(const ScriptTableSizes& sizes) {
    m_Sizes = sizes;
    m_IntVariables.assign(static_cast<std::size_t>(sizes.IntVariables), 0);
    m_TextVariables.assign(static_cast<std::size_t>(sizes.TextVariables), std::string());
    m_Objects.clear();
    m_Objects.resize(static_cast<std::size_t>(sizes.Objects));
    m_ObjectVariables.assign(static_cast<std::size_t>(sizes.ObjectVariables), 0);
    m_Lists.assign(static_cast<std::size_t>(sizes.Lists), ScriptList());
}

void ScriptEngine::ClearRunState() {
    m_Frames.clear();
    m_ObjectStack.clear();
    m_Dialogue = {};
    m_EventTasks.clear();
    m_TimedTasks.clear();
    m_CancelledTasks.clear();
    m_RememberedChoices.clear();
    m_EventRepeats.clear();
    m_TickSerial = 0;
    m_CurrentRoom = -1;
    m_CurrentProcedure = -1;
    m_CurrentHandler = -1;
    m_Flags = {};
    m_CallStack.clear();
    m_RestartTarget = -1;
}

void ScriptEngine::RunStartup() {
    const ScriptHandler* startup = m_Program->StartupHandler();
    if (!startup || !startup->Body) return;
    RunBodyInFrame(*startup->Body, startup->Id);
}

void ScriptEngine::RunBodyInFrame(const ScriptNode& body, std::int32_t handlerId) {
    std::shared_ptr<const ScriptProgram> keep = m_Program;
    std::int32_t savedHandler = m_CurrentHandler;
    m_CurrentHandler = std::abs(handlerId);
    PushFrame(body);
    Execute(&body);
    PopFrame();
    m_CurrentProcedure = -1;
    m_CurrentHandler = savedHandler;
}

void ScriptEngine::Report(ScriptErrorLevel level, std::string text) {
    m_Host.ReportError("Unknown", level, text);
}

void ScriptEngine::ReportSynced(ScriptErrorLevel level, std::string text) {
    LeaveScript();
    Report(level, std::move(text));
    EnterScript(true);
}

void ScriptEngine::EnterScript(bool runEnterProgram) {
    if (m_InSync || !m_Program) return;
    m_Host.ExportVariables(*this);
    if (runEnterProgram) {
        m_InSync = true;
        Execute(&m_Program->EnterProgram);
        m_InSync = false;
    }
}

void ScriptEngine::LeaveScript() {
    if (m_InSync || !m_Program) return;
    m_InSync = true;
    Execute(&m_Program->ExitProgram);
    m_InSync = false;
    m_Host.ImportVariables(*this);
}

bool ScriptEngine::IsHandlerEnabled(int index) const {
    return index >= 0 && index < static_cast<int>(m_HandlerEnabled.size()) &&
           m_HandlerEnabled[static_cast<std::size_t>(index)];
}

}  // namespace w9
