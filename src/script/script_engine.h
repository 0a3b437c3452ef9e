// The machine that runs a compiled quest program: one loaded program with its variables, objects,
// lists, rooms, timed tasks and dialogue state, a tree-walking interpreter over the program's
// parsed trees, and the entry points through which the game starts a talk, posts quest events,
// feeds the clock and saves and loads the script state. It acts on the game only through its
// ScriptHost, bracketing every run with the host's variable exchange. Run-time errors of a
// program never stop it: each goes to the host's error hook and the run goes on with a default.
//
// An entry point may be reached again from inside a running program (a game function posts an
// event, a clock tick arrives during a talk wait): the running program's call stack, restart
// target and run flags are put aside for the nested run and given back afterwards.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/file_error.h"
#include "core/files/game_path.h"
#include "core/math/random.h"
#include "script/script_host.h"
#include "script/script_node.h"
#include "script/script_program.h"
#include "script/script_records.h"
#include "script/script_value.h"

namespace w9 {

class ScriptStateSink;
class ScriptStateSource;
class ByteReader;
class ByteWriter;
class TextReader;
class TextStream;

// What GetAttributeType answers.
enum class ScriptAttributeType : int { None = 0, Int = 1, Text = 2, Object = 3, Other = 4 };

class ScriptEngine {
public:
    static constexpr std::size_t MaxTextVariableLength = 1023;
    static constexpr std::size_t MaxEventTextLength = 1023;
    // Deeper procedure calls are refused with an error report.
    static constexpr int MaxCallDepth = 64;
    // Interpreter nesting (statements inside expressions inside calls) beyond this is refused.
    static constexpr int MaxNesting = 2000;
    static constexpr int MaxAlternatives = 97;
    static constexpr std::int32_t MissingValue = -20000;
    static constexpr int EventRepeatLimit = 5;
    static constexpr std::string_view DisplayMethodName = "DISPLAY";

    explicit ScriptEngine(ScriptHost& host, Random& random = GameRandom());
    ~ScriptEngine();
    ScriptEngine(const ScriptEngine&) = delete;
    ScriptEngine& operator=(const ScriptEngine&) = delete;

    // Loading. A program that does not open or is damaged is refused and nothing changes.
    bool LoadScriptProgram(const GamePath& pathWithoutExtension, bool runStartup);
    bool LoadProgram(const ScriptProgramFiles& files, bool runStartup, FileError* error = nullptr);
    void UnloadScriptProgram();
    void ResetScriptProgram();
    bool ReloadHandlerTable();
    void RunHandlerBody(int index);
    bool IsLoaded() const { return m_Program != nullptr; }
    const ScriptProgram* Program() const { return m_Program.get(); }
    const std::string& GetString(int id) const;

    // Entry points; each does nothing while no program is loaded.
    // Enters the room of that name; with no name the room is left.
    void EnterRoomByName(std::optional<std::string_view> name);
    // 1 when the program ended the dialogue, 0 when no handler applied and the closing ran.
    int RunDialogue();
    // A quest event (normalised: quoted, upper case); with no text a tick of unit 0.
    void PostQuestEventText(std::optional<std::string_view> text);
    void ScriptClockTick(int unit0, int unit1);
    void ScriptClockUnit(int index, int value);
    void RunRoomMethod(std::string_view methodName, std::string_view conditionText);
    // The first object of the current room for which the condition holds.
    std::optional<std::int32_t> FindRoomObject(std::string_view conditionText);

    // Script state of a save game: byte form and text form of the same sequence.
    void SaveScriptState(ByteWriter& out);
    void SaveScriptState(TextStream& out);
    // False (with the reason) and nothing changed when the state is damaged or does not fit.
    bool LoadScriptState(ByteReader& in, FileError* error = nullptr);
    bool LoadScriptState(TextReader& in, FileError* error = nullptr);

    // Variables as the host sees them: global slots only, null outside the tables.
    std::int32_t* FindIntVariable(int id);
    const std::string* FindTextVariable(int id) const;
    // Cut to MaxTextVariableLength; false outside the table.
    bool SetTextVariable(int id, std::string_view text);
    const ScriptTableSizes& Sizes() const { return m_Sizes; }
    // Slot 0 of the object variables.
    std::int32_t CurrentObject() const {
        return m_ObjectVariables.empty() ? 0 : m_ObjectVariables[0];
    }
    std::int32_t CurrentRoom() const { return m_CurrentRoom; }
    std::int32_t CurrentProcedure() const { return m_CurrentProcedure; }
    std::int32_t CurrentHandler() const { return m_CurrentHandler; }
    const ScriptDialogue& Dialogue() const { return m_Dialogue; }
    bool IsHandlerEnabled(int index) const;
    std::size_t EventTaskCount() const { return m_EventTasks.size(); }
    std::size_t TimedTaskCount() const { return m_TimedTasks.size(); }
    const ScriptList* FindList(int id) const;
    ScriptObject* FindObject(int id);

    // Attributes by name (upper-cased before the lookup, cut to 127 characters).
    ScriptAttributeType GetAttributeType(int object, std::string_view name);
    std::int32_t GetIntAttribute(int object, std::string_view name);
    // Null when there is no such attribute.
    std::optional<std::string> GetTextAttribute(int object, std::string_view name);
    void SetIntAttribute(int object, std::string_view name, std::int32_t value);
    void SetTextAttribute(int object, std::string_view name, std::string_view text);
    void AddAttribute(int object, std::string_view name, std::string_view valueText, bool isText);
    void RemoveAttribute(int object, std::string_view name);

    // The interpreter, for a program that is loaded; no variable exchange with the host.
    void Execute(const ScriptNode* node);
    void Calculate(const ScriptNode* node);
    bool Evaluate(const ScriptNode* node, const std::string* event = nullptr);
    void Assign(const ScriptNode* target, const ScriptNode* source, bool merge);
    ScriptValue& Result() { return m_Result; }
    ScriptValue& ReturnValue() { return m_Return; }
    ScriptValue& CallResult() { return m_CallResult; }

    // The host's variable exchange around a run (see the class comment).
    void EnterScript(bool runEnterProgram);
    void LeaveScript();

private:
    struct RunFlags {
        bool Stop = false;
        bool ContinueScan = false;
        bool RunAgain = false;
        bool End = false;
    };
    struct EventRepeat {
        std::string Text;
        int Hash = 0;
        int Count = 0;
    };
    class EntryScope;
    class NestingScope;
    friend class ScriptStateWriter;
    friend class ScriptStateReader;

    // engine.cpp
    void ClearRunState();
    void CreateTables(const ScriptTableSizes& sizes);
    void RunStartup();
    void RunBodyInFrame(const ScriptNode& body, std::int32_t handlerId);
    void Report(ScriptErrorLevel level, std::string text);
    void ReportSynced(ScriptErrorLevel level, std::string text);

    // variables.cpp
    std::int32_t& IntVar(int id);
    std::string& TextVar(int id);
    void WriteText(std::string& slot, std::string_view text);
    // The element id of an array node, or null after the subscript report.
    std::optional<int> ArrayElementId(const ScriptNode& node, int count);
    void PushFrame(const ScriptNode& bodyRoot);
    void PopFrame();
    void PushObject(std::int32_t id);
    void PopObject();
    std::int32_t& ObjectVariable(int slot);

    // objects.cpp
    ScriptObject* ObjectTable(int id);        // null when the object has none
    ScriptObject& EnsureObjectTable(int id);  // creates it
    int ObjectRef(NodeKind wanted, const ScriptNode* node);
    int TryObjectRef(NodeKind wanted, const ScriptNode* node);
    ScriptAttribute* AttributeOf(const ScriptNode& readNode);
    void ExecuteAttribute(const ScriptNode& node);
    void CalculateAttribute(const ScriptNode& node);
    void ReplaceObject(int target, int source);
    void MergeObject(int target, int source);

    // lists.cpp
    ScriptList& ListSlot(int id);
    ScriptList* ListOf(const ScriptNode* node);
    int ListIdOf(const ScriptNode* node) { return ObjectRef(NodeKind::List, node); }
    ListElement ElementFrom(const ScriptNode* node, bool forInsert);
    void ExecuteList(const ScriptNode& node);
    void CalculateList(const ScriptNode& node);
    void ReadElement(const ListElement* element, const ScriptNode& node, int n, int listId);
    bool ListAtEnd(const ScriptNode& node);
    bool TestElementType(const ListElement* element, int type);

    // calculate.cpp
    std::int32_t CalculateInt(const ScriptNode* node);
    std::string CalculateText(const ScriptNode* node);
    void CalculateArithmetic(const ScriptNode& node);
    void CalculateRandomChoice(const ScriptNode& node);

    // evaluate.cpp
    bool IsTextual(const ScriptNode* node);
    bool EvaluateEqual(const ScriptNode& node);
    bool EvaluateMember(const ScriptNode& node);
    bool EvaluateEvent(const ScriptNode& node, const std::string* event);
    bool EvaluateTypeTest(const ScriptNode& node);

    // execute.cpp
    void ExecuteSwitch(const ScriptNode& node);
    void ExecuteLoop(const ScriptNode& node);

    // dialogue.cpp
    void AppendDialogue(std::string& text, const ScriptNode* source);
    void AddChoice(const ScriptNode& node);
    std::int32_t TalkWait(bool withAnswers, bool keepTexts);
    void CallGameFunction(int code, const ScriptNode* argumentList);
    void ExecuteMethodStatement(const ScriptNode& node);
    void CallMethod(const ScriptNode& node);
    void SetHandlerEnabled(int index, bool enabled);
    void RunHandler(const ScriptHandler& handler);

    // calls.cpp
    void CallProcedure(const ScriptNode& node);
    void CallMethodProcedure(const ScriptNode& call, const ScriptMethod& method,
                             const std::string& name);
    void RunCallLoop(const ScriptNode& body);
    int FindCallRecord(NodeKind kind, std::int32_t number, const std::string* name) const;
    void RequestRestart(int record);
    std::shared_ptr<const ScriptNode> ProcedureBody(int number);

    // rooms.cpp
    bool BindRoomCondition(ScriptNode& node, const ScriptRoom& room);
    bool RoomMatches(const ScriptNode* condition, const ScriptRoom& room);
    void CalculateRoomSearch(const ScriptNode& node);
    void ExecuteRoomAssign(const ScriptNode& node);
    void ExecuteEnterRoom(std::string_view name, std::int32_t listId);
    void ExecuteRoomMethodCall(const ScriptNode& node);
    void CallObjectMethod(std::int32_t object, const std::string& methodName);

    // tasks.cpp
    void CreateTask(const ScriptNode& node);
    void CancelTasks(std::int32_t id);
    void PostEventStatement(const ScriptNode& node);
    void Freeze(std::vector<ScriptNode>& chain, std::size_t from);
    void FreezeNode(ScriptNode& node, bool& stop);
    TickCounts TimerCounters(ScriptNode& condition);
    void RememberChoice(std::int32_t key, std::int32_t index, const ScriptNode& condition);
    void TickTasks(const TickCounts& units);
    void PostScriptEvent(const std::string* text, const TickCounts& units);
    bool FireTask(std::vector<std::shared_ptr<ScriptTask>>& list,
                  const std::shared_ptr<ScriptTask>& task);
    void FreeCancelledTasks();

    ScriptHost& m_Host;
    Random& m_Random;
    std::shared_ptr<const ScriptProgram> m_Program;
    ScriptProgramFiles m_Files;  // kept for reloading the handler table
    ScriptTableSizes m_Sizes;

    std::vector<std::int32_t> m_IntVariables;
    std::vector<std::string> m_TextVariables;
    std::vector<std::unique_ptr<ScriptObject>> m_Objects;
    std::vector<std::int32_t> m_ObjectVariables;
    std::vector<ScriptList> m_Lists;
    std::vector<std::int32_t> m_ObjectStack;
    std::vector<LocalFrame> m_Frames;
    std::vector<bool> m_HandlerEnabled;

    ScriptDialogue m_Dialogue;
    bool m_TalkClosed = false;

    std::vector<std::shared_ptr<ScriptTask>> m_EventTasks;  // front: the head of the list
    std::vector<std::shared_ptr<ScriptTask>> m_TimedTasks;
    std::vector<std::shared_ptr<ScriptTask>> m_CancelledTasks;
    std::vector<RememberedChoice> m_RememberedChoices;
    std::vector<EventRepeat> m_EventRepeats;
    std::uint32_t m_TickSerial = 0;

    std::int32_t m_CurrentRoom = -1;
    std::int32_t m_CurrentProcedure = -1;
    std::int32_t m_CurrentHandler = -1;

    RunFlags m_Flags;
    std::vector<CallRecord> m_CallStack;  // back: the innermost call
    int m_RestartTarget = -1;             // index into m_CallStack
    int m_EntryDepth = 0;
    int m_CallDepth = 0;  // across nested entries too
    int m_Nesting = 0;
    bool m_InSync = false;

    // Stand-ins for slot 0 while no program is loaded.
    std::int32_t m_ScratchInt = 0;
    std::string m_ScratchText;
    ScriptList m_ScratchList;

    ScriptValue m_Result;
    ScriptValue m_Return;
    ScriptValue m_CallResult;
};

// The event hash: h = c + 3h over the characters (signed), modulo 255; 255 for no text.
int ScriptEventHash(const std::string* text);
// A posted text as tasks compare it: quoted once, at most 1023 characters, upper case.
std::string NormaliseEventText(std::string_view text);

}  // namespace w9
