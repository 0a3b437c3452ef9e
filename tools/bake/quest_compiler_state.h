// The quest compiler's working state: the names a program declares and their slots, and the
// compilation of its forms into script nodes. Declarations and definitions are compiled in
// quest_compiler.cpp; expressions, statements and tasks in quest_expressions.cpp.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "bake/quest_source.h"
#include "script/program_writer.h"
#include "script/script_program.h"

namespace w9::bake {

// The host's variables: the program's own are placed around them.
constexpr int MinIntVariables = 4059;
constexpr int MinTextVariables = 788;
constexpr int FirstFreeInt = 26;
constexpr int FirstFreeText = 6;
inline const std::set<int> ReservedInts = {1105, 1147, 4059};
inline const std::set<int> ReservedTexts = {788};
constexpr int MaxId = 32767;
constexpr int MaxIntLocals = 127;
constexpr int MaxTextLocals = 255;
constexpr int MaxTaskId = 8191;
constexpr int MaxGameFunction = 190;
constexpr int MaxAlternatives = 97;

enum class NameKind {
    IntVariable,
    TextVariable,
    Object,
    ObjectVariable,
    List,
    Constant,
    Function,
    Procedure,
    Handler,
    IntArray,
    TextArray
};

struct Name {
    NameKind Kind = NameKind::Constant;
    std::int32_t Id = 0;
    int MinArguments = 0;
    int MaxArguments = 0;
    int Size = 0;
    int Lower = 0;
};

struct ProcedureInfo {
    const QuestForm* Form = nullptr;
    std::vector<ScriptNode> Parameters;
};

class QuestCompiler {
public:
    explicit QuestCompiler(const std::string& file) : m_File(file) {}
    ScriptProgramFiles Compile(std::string_view source);

private:
    [[noreturn]] void Fail(const QuestForm& at, const std::string& what) const;
    void Arity(const QuestForm& form, std::size_t min, std::size_t max) const;
    std::int64_t Number(const QuestForm& form, std::int64_t min, std::int64_t max,
                        std::string_view what) const;
    const std::string& SymbolOf(const QuestForm& form, std::string_view what) const;
    std::string Literal(const QuestForm& form, std::string_view what) const;
    const Name* Find(const QuestForm& form) const;
    const Name& Need(const QuestForm& form, NameKind kind, std::string_view what) const;
    void Add(const QuestForm& at, const std::string& name, Name info);

    // Declarations --------------------------------------------------------------------------
    void Sizes(const QuestForm& form);
    int Count(NameKind kind) const;
    int NextFree(NameKind kind);
    void DeclareSlot(const QuestForm& form, NameKind kind);
    void DeclareArray(const QuestForm& form, NameKind kind);
    void Declare(const QuestForm& form);
    void DeclareHandler(const QuestForm& form);

    // Definitions ---------------------------------------------------------------------------
    void Define(const QuestForm& form);
    void DefineHandler(const QuestForm& form);

    // A body: optional (locals ...), (text-locals ...) and (params ...) forms, then statements.
    ScriptNode BodyOf(const QuestForm& form, std::size_t at, std::vector<ScriptNode>* parameters);
    static ScriptNode Body(std::vector<ScriptNode> statements, int ints, int texts,
                           std::vector<ScriptNode> parameters);

    // Expressions and statements ------------------------------------------------------------
    ScriptNode Node(const QuestForm& at, NodeKind kind, std::int64_t value = 0) const;
    ScriptNode Block(const QuestForm& form, std::size_t from);
    ScriptNode With(ScriptNode node, std::vector<ScriptNode> children) const;
    int SlotOf(const QuestForm& form, NameKind kind, std::string_view what) const;
    ScriptNode Symbol(const QuestForm& form);
    static std::string Quoted(std::string text);
    ScriptNode Compile(const QuestForm& form);
    std::optional<ScriptNode> SimpleForm(const QuestForm& form);
    static bool IsCondition(const ScriptNode& node);
    void CheckTarget(const QuestForm& at, const ScriptNode& target) const;
    ScriptNode Arguments(const QuestForm& form, std::size_t from);
    ScriptNode CallFunction(const QuestForm& form, const Name& function);
    ScriptNode CallProcedure(const QuestForm& form, const Name& procedure, bool restart);
    static const QuestForm* ParamsOf(const QuestForm& procedure);
    static std::size_t ParameterCount(const QuestForm& procedure);
    static const QuestForm& ParameterForm(const QuestForm& procedure, std::size_t i);
    ScriptNode Named(const QuestForm& at, NodeKind kind, std::string text,
                     std::int64_t value = 0) const;
    void TimerUnits(const ScriptNode& node, std::set<int>& units, bool& event) const;
    ScriptNode SpecialForm(const QuestForm& form);
    ScriptNode Task(const QuestForm& form);

    const std::string& m_File;
    ProgramSource m_Program;
    std::map<std::string, Name> m_Names;
    std::map<NameKind, int> m_NextFree;
    std::map<NameKind, std::set<int>> m_Used;
    std::map<std::string, int> m_IntLocals;
    std::map<std::string, int> m_TextLocals;
    std::vector<ProcedureInfo> m_Procedures;
    std::vector<const QuestForm*> m_HandlerForms;
    std::map<const QuestForm*, int> m_GroupEnds;
    std::map<std::string, int> m_RoomLists;
    int m_NextRandomKey = 1;
    bool m_InTask = false;
    bool m_Startup = false;
    bool m_Closing = false;
};

}  // namespace w9::bake
