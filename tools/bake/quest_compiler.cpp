#include "bake/quest_compiler.h"

#include <algorithm>
#include <map>
#include <set>

#include <fmt/format.h>

#include "bake/quest_source.h"
#include "core/files/game_path.h"
#include "script/program_writer.h"

namespace w9::bake {

namespace {

// The host's variables: the program's own are placed around them.
constexpr int MinIntVariables = 4059;
constexpr int MinTextVariables = 788;
constexpr int FirstFreeInt = 26;
constexpr int FirstFreeText = 6;
const std::set<int> ReservedInts = {1105, 1147, 4059};
const std::set<int> ReservedTexts = {788};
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

    ScriptProgramFiles Compile(std::string_view source) {
        std::vector<QuestForm> forms = ReadQuestForms(source, m_File);
        m_Program.IntVariables = MinIntVariables;
        m_Program.TextVariables = MinTextVariables;
        m_Program.Objects = 64;
        m_Program.ObjectVariables = 16;
        m_Program.Lists = 64;
        m_Program.Procedures.emplace_back(Body({}, 0, 0, {}));  // number 0: never called
        for (const QuestForm& form : forms) {
            if (form.Head() == "sizes") Sizes(form);
        }
        for (const QuestForm& form : forms) Declare(form);
        m_Program.Handlers.resize(m_HandlerForms.size() + 2);
        for (const QuestForm& form : forms) Define(form);
        if (!m_Startup) m_Program.Handlers[m_HandlerForms.size()].Body = Body({}, 0, 0, {});
        if (!m_Closing) m_Program.Handlers[m_HandlerForms.size() + 1].Body = Body({}, 0, 0, {});
        return WriteProgramFiles(m_Program, m_File);
    }

private:
    [[noreturn]] void Fail(const QuestForm& at, const std::string& what) const {
        throw SourceError(m_File, at.Line, what);
    }

    void Arity(const QuestForm& form, std::size_t min, std::size_t max) const {
        std::size_t count = form.Items.size() - 1;
        if (count < min || count > max) {
            std::string wanted = min == max        ? fmt::format("{}", min)
                                 : max == SIZE_MAX ? fmt::format("at least {}", min)
                                                   : fmt::format("{} to {}", min, max);
            Fail(form, fmt::format("'{}' takes {} arguments, not {}", form.Head(), wanted, count));
        }
    }

    std::int64_t Number(const QuestForm& form, std::int64_t min, std::int64_t max,
                        std::string_view what) const {
        std::int64_t value = 0;
        if (form.Kind == QuestForm::Type::Number) {
            value = form.Number;
        } else if (const Name* name = Find(form); name && name->Kind == NameKind::Constant) {
            value = name->Id;
        } else {
            Fail(form, fmt::format("{} must be a number", what));
        }
        if (value < min || value > max) {
            Fail(form, fmt::format("{} {} is out of range {} to {}", what, value, min, max));
        }
        return value;
    }

    const std::string& SymbolOf(const QuestForm& form, std::string_view what) const {
        if (!form.IsSymbol()) Fail(form, fmt::format("{} must be a name", what));
        return form.Text;
    }

    std::string Literal(const QuestForm& form, std::string_view what) const {
        if (form.Kind == QuestForm::Type::Text || form.IsSymbol()) return form.Text;
        Fail(form, fmt::format("{} must be a text or a name", what));
    }

    const Name* Find(const QuestForm& form) const {
        if (!form.IsSymbol()) return nullptr;
        auto found = m_Names.find(form.Text);
        return found == m_Names.end() ? nullptr : &found->second;
    }

    const Name& Need(const QuestForm& form, NameKind kind, std::string_view what) const {
        const Name* name = Find(form);
        if (!name || name->Kind != kind) Fail(form, fmt::format("'{}' is no {}", form.Text, what));
        return *name;
    }

    void Add(const QuestForm& at, const std::string& name, Name info) {
        if (!m_Names.emplace(name, info).second)
            Fail(at, fmt::format("'{}' is declared twice", name));
    }

    // Declarations --------------------------------------------------------------------------

    void Sizes(const QuestForm& form) {
        Arity(form, 5, 5);
        m_Program.IntVariables =
            static_cast<int>(Number(form.Items[1], MinIntVariables, MaxId, "the integer count"));
        m_Program.TextVariables =
            static_cast<int>(Number(form.Items[2], MinTextVariables, MaxId, "the text count"));
        m_Program.Objects = static_cast<int>(Number(form.Items[3], 1, MaxId, "the object count"));
        m_Program.ObjectVariables =
            static_cast<int>(Number(form.Items[4], 1, MaxId, "the object-variable count"));
        m_Program.Lists = static_cast<int>(Number(form.Items[5], 1, MaxId, "the list count"));
    }

    int Count(NameKind kind) const {
        switch (kind) {
            case NameKind::IntVariable: return m_Program.IntVariables + 1;
            case NameKind::TextVariable: return m_Program.TextVariables + 1;
            case NameKind::Object: return m_Program.Objects + 1;
            case NameKind::ObjectVariable: return m_Program.ObjectVariables + 1;
            case NameKind::List: return m_Program.Lists + 1;
            default: return MaxId + 1;
        }
    }

    int NextFree(NameKind kind) {
        auto& next = m_NextFree[kind];
        const std::set<int>* reserved = nullptr;
        if (kind == NameKind::IntVariable) {
            next = std::max(next, FirstFreeInt);
            reserved = &ReservedInts;
        } else if (kind == NameKind::TextVariable) {
            next = std::max(next, FirstFreeText);
            reserved = &ReservedTexts;
        } else if (kind == NameKind::ObjectVariable) {
            next = std::max(next, 1);  // slot 0 is the current object
        }
        while ((reserved && reserved->count(next)) || m_Used[kind].count(next)) ++next;
        return next++;
    }

    void DeclareSlot(const QuestForm& form, NameKind kind) {
        Arity(form, 1, 2);
        Name name{kind};
        name.Id = form.Items.size() > 2
                      ? static_cast<int>(Number(form.Items[2], 0, Count(kind) - 1, "the id"))
                      : NextFree(kind);
        if (name.Id >= Count(kind)) Fail(form, "no free slot is left for it");
        m_Used[kind].insert(name.Id);
        Add(form, SymbolOf(form.Items[1], "the name"), name);
    }

    void DeclareArray(const QuestForm& form, NameKind kind) {
        Arity(form, 3, 4);
        NameKind slots =
            kind == NameKind::IntArray ? NameKind::IntVariable : NameKind::TextVariable;
        Name name{kind};
        name.Id = static_cast<int>(Number(form.Items[2], 0, Count(slots) - 1, "the first id"));
        name.Size = static_cast<int>(Number(form.Items[3], 1, Count(slots) - name.Id, "the size"));
        name.Lower = form.Items.size() > 4
                         ? static_cast<int>(Number(form.Items[4], -MaxId, MaxId, "the lower bound"))
                         : 0;
        for (int i = 0; i < name.Size; ++i) m_Used[slots].insert(name.Id + i);
        Add(form, SymbolOf(form.Items[1], "the name"), name);
    }

    void Declare(const QuestForm& form) {
        std::string_view head = form.Head();
        if (!form.IsList() || head.empty())
            Fail(form, "a declaration must be a list with a name first");
        if (head == "int") return DeclareSlot(form, NameKind::IntVariable);
        if (head == "text") return DeclareSlot(form, NameKind::TextVariable);
        if (head == "object") return DeclareSlot(form, NameKind::Object);
        if (head == "object-variable") return DeclareSlot(form, NameKind::ObjectVariable);
        if (head == "list") return DeclareSlot(form, NameKind::List);
        if (head == "int-array") return DeclareArray(form, NameKind::IntArray);
        if (head == "text-array") return DeclareArray(form, NameKind::TextArray);
        if (head == "const") {
            Arity(form, 2, 2);
            Name name{NameKind::Constant};
            name.Id =
                static_cast<std::int32_t>(Number(form.Items[2], INT32_MIN, INT32_MAX, "the value"));
            return Add(form, SymbolOf(form.Items[1], "the name"), name);
        }
        if (head == "function") {
            Arity(form, 3, 4);
            Name name{NameKind::Function};
            name.Id =
                static_cast<int>(Number(form.Items[2], 1, MaxGameFunction, "the function code"));
            name.MinArguments =
                static_cast<int>(Number(form.Items[3], 0, 11, "the argument count"));
            name.MaxArguments = form.Items.size() > 4
                                    ? static_cast<int>(Number(form.Items[4], name.MinArguments, 11,
                                                              "the largest argument count"))
                                    : name.MinArguments;
            return Add(form, SymbolOf(form.Items[1], "the name"), name);
        }
        if (head == "procedure") {
            Arity(form, 1, SIZE_MAX);
            Name name{NameKind::Procedure};
            name.Id = static_cast<int>(m_Procedures.size()) + 1;
            if (name.Id > MaxId) Fail(form, "too many procedures");
            m_Procedures.push_back({&form, {}});
            return Add(form, SymbolOf(form.Items[1], "the name"), name);
        }
        if (head == "handler" || head == "group") return DeclareHandler(form);
        if (head == "room") {
            Arity(form, 2, SIZE_MAX);
            ProgramRoomSource room;
            room.Name = Literal(form.Items[1], "the room name");
            if (room.Name.size() > ScriptProgram::MaxNameLength)
                Fail(form, "the room name is too long");
            room.ListId = static_cast<std::int16_t>(SlotOf(form.Items[2], NameKind::List, "list"));
            for (std::size_t i = 3; i < form.Items.size(); ++i) {
                const QuestForm& entry = form.Items[i];
                if (entry.Head() != "entry")
                    Fail(entry, "a room holds (entry NAME VARIABLE) forms");
                Arity(entry, 2, 2);
                const Name* variable = Find(entry.Items[2]);
                if (!variable || (variable->Kind != NameKind::IntVariable &&
                                  variable->Kind != NameKind::TextVariable)) {
                    Fail(entry.Items[2], "a room entry names an integer or text variable");
                }
                room.Entries.push_back({Literal(entry.Items[1], "the entry name"), variable->Id,
                                        variable->Kind == NameKind::TextVariable});
            }
            m_RoomLists[room.Name] = room.ListId;
            m_Program.Rooms.push_back(std::move(room));
            return;
        }
        if (head == "string") {
            Arity(form, 2, 2);
            int id = static_cast<int>(
                Number(form.Items[1], 0, ScriptProgram::StringTableSize - 1, "the string id"));
            if (form.Items[2].Kind != QuestForm::Type::Text)
                Fail(form.Items[2], "a string is a quoted text");
            if (form.Items[2].Text.find('"') != std::string::npos) {
                Fail(form.Items[2], "a string cannot hold a double quote (use a text in the code)");
            }
            if (!m_Program.Strings.emplace(id, form.Items[2].Text).second)
                Fail(form, "the string id is used twice");
            return;
        }
        if (head == "sizes" || head == "enter" || head == "exit" || head == "startup" ||
            head == "closing")
            return;
        Fail(form, fmt::format("unknown declaration '{}'", head));
    }

    void DeclareHandler(const QuestForm& form) {
        std::size_t index = m_HandlerForms.size();
        if (index + 2 > static_cast<std::size_t>(ScriptProgram::MaxHandlers))
            Fail(form, "too many handlers");
        m_HandlerForms.push_back(&form);
        std::size_t at = 1;
        if (at < form.Items.size() && form.Items[at].IsSymbol()) {
            Name name{NameKind::Handler};
            name.Id = static_cast<int>(index);
            Add(form, form.Items[at].Text, name);
        }
        if (form.Head() == "group") {
            for (const QuestForm& item : form.Items) {
                if (item.Head() == "handler" || item.Head() == "group") DeclareHandler(item);
            }
        }
        m_GroupEnds[&form] = static_cast<int>(m_HandlerForms.size()) - 1;
    }

    // Definitions ---------------------------------------------------------------------------

    void Define(const QuestForm& form) {
        std::string_view head = form.Head();
        if (head == "enter") m_Program.EnterProgram = Block(form, 1);
        if (head == "exit") m_Program.ExitProgram = Block(form, 1);
        if (head == "startup" || head == "closing") {
            bool& seen = head == "startup" ? m_Startup : m_Closing;
            if (seen) Fail(form, fmt::format("a second '{}'", head));
            seen = true;
            std::size_t record = m_HandlerForms.size() + (head == "startup" ? 0 : 1);
            ProgramHandlerSource& handler = m_Program.Handlers[record];
            handler.Id = static_cast<std::int16_t>(record + 1);
            handler.Body = BodyOf(form, 1, nullptr);
        }
        if (head == "procedure") {
            const Name& name = m_Names.at(form.Items[1].Text);
            ProcedureInfo& info = m_Procedures[static_cast<std::size_t>(name.Id - 1)];
            m_Program.Procedures.push_back(BodyOf(form, 2, &info.Parameters));
        }
        if (head == "handler" || head == "group") DefineHandler(form);
    }

    void DefineHandler(const QuestForm& form) {
        auto index = static_cast<std::size_t>(
            std::find(m_HandlerForms.begin(), m_HandlerForms.end(), &form) -
            m_HandlerForms.begin());
        ProgramHandlerSource& handler = m_Program.Handlers[index];
        handler.Id = static_cast<std::int16_t>(index + 1);
        std::size_t at = 1;
        if (at < form.Items.size() && form.Items[at].IsSymbol()) ++at;
        if (at < form.Items.size() && form.Items[at].Head() == "id") {
            Arity(form.Items[at], 1, 1);
            handler.Id = static_cast<std::int16_t>(
                Number(form.Items[at].Items[1], -MaxId, MaxId, "the handler id"));
            ++at;
        }
        if (at >= form.Items.size() || form.Items[at].Head() != "when") {
            Fail(form, "a handler or group needs its (when CONDITION)");
        }
        Arity(form.Items[at], 1, 1);
        handler.Condition = Compile(form.Items[at].Items[1]);
        ++at;
        if (form.Head() == "group") {
            handler.IsGroup = true;
            handler.GroupEnd = m_GroupEnds.at(&form);
            for (std::size_t i = at; i < form.Items.size(); ++i) {
                if (form.Items[i].Head() != "handler" && form.Items[i].Head() != "group") {
                    Fail(form.Items[i], "a group holds handlers and groups only");
                }
                DefineHandler(form.Items[i]);
            }
            return;
        }
        handler.Body = BodyOf(form, at, nullptr);
    }

    // A body: optional (locals ...), (text-locals ...) and (params ...) forms, then statements.
    ScriptNode BodyOf(const QuestForm& form, std::size_t at, std::vector<ScriptNode>* parameters) {
        m_IntLocals.clear();
        m_TextLocals.clear();
        std::vector<ScriptNode> params;
        for (; at < form.Items.size(); ++at) {
            const QuestForm& item = form.Items[at];
            std::string_view head = item.Head();
            if (head == "locals" || head == "text-locals") {
                auto& locals = head == "locals" ? m_IntLocals : m_TextLocals;
                for (std::size_t i = 1; i < item.Items.size(); ++i) {
                    int id = -static_cast<int>(locals.size()) - 1;
                    if (!locals.emplace(SymbolOf(item.Items[i], "a local"), id).second) {
                        Fail(item.Items[i], "a local is declared twice");
                    }
                }
            } else if (head == "params" && parameters) {
                for (std::size_t i = 1; i < item.Items.size(); ++i) {
                    const Name* name = Find(item.Items[i]);
                    if (!name || (name->Kind != NameKind::IntVariable &&
                                  name->Kind != NameKind::TextVariable &&
                                  name->Kind != NameKind::ObjectVariable)) {
                        Fail(item.Items[i],
                             "a parameter is a declared variable (parameters are global)");
                    }
                    params.push_back(Compile(item.Items[i]));
                }
            } else {
                break;
            }
        }
        if (m_IntLocals.size() > MaxIntLocals) Fail(form, "more than 127 integer locals");
        if (m_TextLocals.size() > MaxTextLocals) Fail(form, "more than 255 text locals");
        if (parameters) *parameters = params;
        ScriptNode body = Body(Block(form, at).Children, static_cast<int>(m_IntLocals.size()),
                               static_cast<int>(m_TextLocals.size()), std::move(params));
        m_IntLocals.clear();
        m_TextLocals.clear();
        return body;
    }

    static ScriptNode Body(std::vector<ScriptNode> statements, int ints, int texts,
                           std::vector<ScriptNode> parameters) {
        ScriptNode root(NodeKind::ProcedureScope, ints * 256 + texts);
        ScriptNode block(NodeKind::Block);
        block.Children = std::move(statements);
        ScriptNode params(NodeKind::Block);
        params.Children = std::move(parameters);
        root.Add(std::move(block));
        root.Add(std::move(params));
        return root;
    }

    // Expressions and statements ------------------------------------------------------------

    ScriptNode Node(const QuestForm& at, NodeKind kind, std::int64_t value = 0) const {
        bool wide = kind == NodeKind::IntConstant || kind == NodeKind::DisableHandler ||
                    kind == NodeKind::EnableHandler;
        if (!wide && (value < INT16_MIN || value > INT16_MAX)) {
            Fail(at, fmt::format("the value {} does not fit its node", value));
        }
        return ScriptNode(kind, static_cast<std::int32_t>(value));
    }

    ScriptNode Block(const QuestForm& form, std::size_t from) {
        ScriptNode block(NodeKind::Block);
        for (std::size_t i = from; i < form.Items.size(); ++i) block.Add(Compile(form.Items[i]));
        return block;
    }

    ScriptNode With(ScriptNode node, std::vector<ScriptNode> children) const {
        for (ScriptNode& child : children) node.Add(std::move(child));
        return node;
    }

    int SlotOf(const QuestForm& form, NameKind kind, std::string_view what) const {
        if (form.Kind == QuestForm::Type::Number) {
            return static_cast<int>(Number(form, 0, Count(kind) - 1, what));
        }
        return Need(form, kind, what).Id;
    }

    ScriptNode Symbol(const QuestForm& form) {
        const std::string& text = form.Text;
        if (text == "true") return ScriptNode(NodeKind::True);
        if (text == "false") return ScriptNode(NodeKind::False);
        if (text == "current") return ScriptNode(NodeKind::ObjectVariable, 0);
        if (text == "_") return ScriptNode(NodeKind::OmittedArgument);
        auto local = [&](const std::map<std::string, int>& locals,
                         NodeKind kind) -> std::optional<ScriptNode> {
            auto found = locals.find(text);
            if (found == locals.end()) return std::nullopt;
            if (m_InTask) Fail(form, "task bodies have no locals");
            return ScriptNode(kind, found->second);
        };
        if (auto node = local(m_IntLocals, NodeKind::IntVariable)) return *node;
        if (auto node = local(m_TextLocals, NodeKind::TextVariable)) return *node;
        const Name* name = Find(form);
        if (!name) Fail(form, fmt::format("'{}' is not declared", text));
        switch (name->Kind) {
            case NameKind::IntVariable: return ScriptNode(NodeKind::IntVariable, name->Id);
            case NameKind::TextVariable: return ScriptNode(NodeKind::TextVariable, name->Id);
            case NameKind::Object: return ScriptNode(NodeKind::Object, name->Id);
            case NameKind::ObjectVariable: return ScriptNode(NodeKind::ObjectVariable, name->Id);
            case NameKind::List: return ScriptNode(NodeKind::List, name->Id);
            case NameKind::Constant: return ScriptNode(NodeKind::IntConstant, name->Id);
            default: Fail(form, fmt::format("'{}' is no value", text));
        }
    }

    static std::string Quoted(std::string text) {
        if (text.empty() || text.front() != '"') text = "\"" + text + "\"";
        return FoldCase(text);
    }

    ScriptNode Compile(const QuestForm& form) {
        switch (form.Kind) {
            case QuestForm::Type::Number:
                if (form.Number < INT32_MIN || form.Number > INT32_MAX)
                    Fail(form, "the number does not fit 32 bits");
                return ScriptNode(NodeKind::IntConstant, static_cast<std::int32_t>(form.Number));
            case QuestForm::Type::Text:
                if (form.Text.size() > INT16_MAX - 1) Fail(form, "the text is too long");
                return ScriptNode(NodeKind::TextConstant, 0, form.Text);
            case QuestForm::Type::Symbol: return Symbol(form);
            case QuestForm::Type::List: break;
        }
        std::string_view head = form.Head();
        if (head.empty()) Fail(form, "a form starts with a name");
        if (auto simple = SimpleForm(form)) return *simple;
        if (const Name* name = Find(form.Items[0])) {
            if (name->Kind == NameKind::Function) return CallFunction(form, *name);
            if (name->Kind == NameKind::Procedure) return CallProcedure(form, *name, false);
        }
        return SpecialForm(form);
    }

    std::optional<ScriptNode> SimpleForm(const QuestForm& form) {
        struct Simple {
            NodeKind Kind;
            std::size_t Min, Max;
        };
        static const std::map<std::string_view, Simple> table = {
            {"+", {NodeKind::Add, 2, 2}},
            {"-", {NodeKind::Subtract, 2, 2}},
            {"*", {NodeKind::Multiply, 2, 2}},
            {"/", {NodeKind::Divide, 2, 2}},
            {"cat", {NodeKind::Concatenate, 2, 2}},
            {"not", {NodeKind::Not, 1, 1}},
            {"=", {NodeKind::Equal, 2, 2}},
            {">", {NodeKind::Greater, 2, 2}},
            {"<", {NodeKind::Less, 2, 2}},
            {"all", {NodeKind::Block, 0, SIZE_MAX}},
            {"do", {NodeKind::Block, 0, SIZE_MAX}},
            {"leave", {NodeKind::Leave, 0, 0}},
            {"again", {NodeKind::RunAgain, 0, 0}},
            {"continue", {NodeKind::ContinueScan, 0, 0}},
            {"end-now", {NodeKind::EndDialogueNow, 0, 0}},
            {"end-after", {NodeKind::EndDialogueAfter, 0, 0}},
            {"clear-text", {NodeKind::ClearText, 0, 0}},
            {"clear-note", {NodeKind::ClearSecondText, 0, 0}},
            {"ask", {NodeKind::WaitForAnswer, 0, 0}},
            {"wait", {NodeKind::WaitForClick, 0, 0}},
            {"ask-keep", {NodeKind::WaitForAnswerKeepText, 0, 0}},
            {"wait-keep", {NodeKind::WaitForClickKeepText, 0, 0}},
            {"pop", {NodeKind::PopObject, 0, 0}},
            {"return", {NodeKind::Return, 0, 1}},
            {"say", {NodeKind::AppendText, 1, 1}},
            {"note", {NodeKind::AppendSecondText, 1, 1}},
            {"choice", {NodeKind::AddChoice, 2, 2}},
            {"push", {NodeKind::PushObject, 1, 1}},
            {"cancel", {NodeKind::CancelTasks, 1, 1}},
            {"set", {NodeKind::Assign, 2, 2}},
            {"merge", {NodeKind::MergeAssign, 2, 2}},
            {"if", {NodeKind::If, 2, 3}},
            {"list-rewind", {NodeKind::ListRewind, 1, 1}},
            {"list-clear", {NodeKind::ListClear, 1, 1}},
            {"list-length", {NodeKind::ListLength, 1, 1}},
            {"list-find", {NodeKind::ListFind, 2, 2}},
            {"list-get", {NodeKind::ListElement, 2, 2}},
            {"list-seek", {NodeKind::ListElement, 2, 2}},
            {"list-next", {NodeKind::ListNext, 1, 1}},
            {"list-peek", {NodeKind::ListPeekNext, 1, 1}},
            {"list-end", {NodeKind::ListAtEnd, 1, 1}},
            {"list-set", {NodeKind::ListSet, 3, 3}},
            {"ref", {NodeKind::Reference, 1, 1}},
            {"range", {NodeKind::Range, 2, 2}},
            {"room-is", {NodeKind::RoomNameTest, 1, 1}},
        };
        auto found = table.find(form.Head());
        if (found == table.end()) return std::nullopt;
        Arity(form, found->second.Min, found->second.Max);
        ScriptNode node(found->second.Kind);
        for (std::size_t i = 1; i < form.Items.size(); ++i) node.Add(Compile(form.Items[i]));
        if (node.Is(NodeKind::If)) {
            if (!IsCondition(node.Children[0])) Fail(form.Items[1], "'if' needs a condition first");
        }
        if (node.Is(NodeKind::Assign) || node.Is(NodeKind::MergeAssign))
            CheckTarget(form.Items[1], node.Children[0]);
        return node;
    }

    static bool IsCondition(const ScriptNode& node) {
        switch (node.Kind) {
            case NodeKind::True:
            case NodeKind::False:
            case NodeKind::And:
            case NodeKind::Or:
            case NodeKind::Not:
            case NodeKind::Block:
            case NodeKind::Equal:
            case NodeKind::Greater:
            case NodeKind::Less:
            case NodeKind::MemberOf:
            case NodeKind::HasAttribute:
            case NodeKind::EventMatch:
            case NodeKind::ListAtEnd:
            case NodeKind::TypeTest:
            case NodeKind::Add: return true;
            default: return false;
        }
    }

    void CheckTarget(const QuestForm& at, const ScriptNode& target) const {
        switch (target.Kind) {
            case NodeKind::IntVariable:
            case NodeKind::TextVariable:
            case NodeKind::IntArrayElement:
            case NodeKind::TextArrayElement:
            case NodeKind::Object:
            case NodeKind::List:
            case NodeKind::ObjectVariable: return;
            default: Fail(at, "this cannot be assigned to");
        }
    }

    ScriptNode Arguments(const QuestForm& form, std::size_t from) {
        ScriptNode arguments(NodeKind::Block);
        for (std::size_t i = from; i < form.Items.size(); ++i)
            arguments.Add(Compile(form.Items[i]));
        return arguments;
    }

    ScriptNode CallFunction(const QuestForm& form, const Name& function) {
        Arity(form, static_cast<std::size_t>(function.MinArguments),
              static_cast<std::size_t>(function.MaxArguments));
        return With(Node(form, NodeKind::CallGameFunction, function.Id), {Arguments(form, 1)});
    }

    ScriptNode CallProcedure(const QuestForm& form, const Name& procedure, bool restart) {
        const ProcedureInfo& info = m_Procedures[static_cast<std::size_t>(procedure.Id - 1)];
        std::size_t first = restart ? 2 : 1;
        std::size_t count = form.Items.size() - first;
        std::size_t wanted = ParameterCount(*info.Form);
        if (count != wanted) {
            Fail(form, fmt::format("'{}' takes {} arguments, not {}", form.Items[first - 1].Text,
                                   wanted, count));
        }
        ScriptNode assignments(NodeKind::Block);
        for (std::size_t i = 0; i < count; ++i) {
            const QuestForm& argument = form.Items[first + i];
            if (argument.IsSymbol("_")) continue;  // left as it is
            const QuestForm& parameter = ParameterForm(*info.Form, i);
            assignments.Add(
                With(ScriptNode(NodeKind::Assign), {Compile(parameter), Compile(argument)}));
        }
        return With(Node(form, NodeKind::CallProcedure, restart ? -procedure.Id : procedure.Id),
                    {std::move(assignments)});
    }

    static const QuestForm* ParamsOf(const QuestForm& procedure) {
        for (std::size_t i = 2; i < procedure.Items.size(); ++i) {
            std::string_view head = procedure.Items[i].Head();
            if (head == "params") return &procedure.Items[i];
            if (head != "locals" && head != "text-locals") break;
        }
        return nullptr;
    }
    static std::size_t ParameterCount(const QuestForm& procedure) {
        const QuestForm* params = ParamsOf(procedure);
        return params ? params->Items.size() - 1 : 0;
    }
    static const QuestForm& ParameterForm(const QuestForm& procedure, std::size_t i) {
        return ParamsOf(procedure)->Items[i + 1];
    }

    ScriptNode Named(const QuestForm& at, NodeKind kind, std::string text,
                     std::int64_t value = 0) const {
        ScriptNode node = Node(at, kind, value);
        if (text.size() > UINT16_MAX) Fail(at, "the name is too long");
        node.SetText(text);
        return node;
    }

    void TimerUnits(const ScriptNode& node, std::set<int>& units, bool& event) const {
        if (node.Is(NodeKind::Add) && node.Child(0) && node.Child(0)->HasText &&
            !node.Child(0)->Text.empty() && node.Child(0)->Text[0] == 'T') {
            units.insert(node.Child(0)->Text.size() > 1 ? node.Child(0)->Text[1] - '0' : 0);
            return;
        }
        if (node.Is(NodeKind::EventMatch)) event = true;
        for (const ScriptNode& child : node.Children) TimerUnits(child, units, event);
    }

    ScriptNode SpecialForm(const QuestForm& form) {
        std::string_view head = form.Head();
        const auto& items = form.Items;
        auto object = [&](std::size_t i) { return Compile(items[i]); };
        if (head == "and" || head == "or") {
            Arity(form, 2, SIZE_MAX);
            ScriptNode node = Compile(items[1]);
            for (std::size_t i = 2; i < items.size(); ++i) {
                node = With(ScriptNode(head == "and" ? NodeKind::And : NodeKind::Or),
                            {std::move(node), Compile(items[i])});
            }
            return node;
        }
        if (head == "scope") {
            return With(ScriptNode(NodeKind::Scope), {Block(form, 1)});
        }
        if (head == "while") {
            Arity(form, 1, SIZE_MAX);
            return With(ScriptNode(NodeKind::Loop, 0),
                        {Compile(items[1]), ScriptNode(), Block(form, 2)});
        }
        if (head == "for") {
            Arity(form, 4, SIZE_MAX);
            ScriptNode target = Compile(items[1]);
            CheckTarget(items[1], target);
            return With(ScriptNode(NodeKind::Loop, 1),
                        {std::move(target), Compile(items[2]), Compile(items[3]), Compile(items[4]),
                         Block(form, 5)});
        }
        if (head == "switch") {
            Arity(form, 1, SIZE_MAX);
            ScriptNode cases(NodeKind::Block);
            ScriptNode otherwise;
            for (std::size_t i = 2; i < items.size(); ++i) {
                if (items[i].Head() == "default") {
                    otherwise = Block(items[i], 1);
                } else if (items[i].Head() == "case" && items[i].Items.size() >= 2 &&
                           items[i].Items[1].IsList()) {
                    ScriptNode labels(NodeKind::Block);
                    for (const QuestForm& label : items[i].Items[1].Items)
                        labels.Add(Compile(label));
                    cases.Add(
                        With(ScriptNode(NodeKind::Block), {std::move(labels), Block(items[i], 2)}));
                } else {
                    Fail(items[i],
                         "a switch holds (case (LABELS...) STATEMENTS...) and (default ...)");
                }
            }
            return With(ScriptNode(NodeKind::Switch),
                        {Compile(items[1]), std::move(cases), std::move(otherwise)});
        }
        if (head == "in") {
            Arity(form, 2, SIZE_MAX);
            return With(ScriptNode(NodeKind::MemberOf), {Compile(items[1]), Arguments(form, 2)});
        }
        if (head == "call" || head == "restart") {
            Arity(form, 1, SIZE_MAX);
            QuestForm rest = form;
            if (head == "call") rest.Items.erase(rest.Items.begin());
            return CallProcedure(rest, Need(items[1], NameKind::Procedure, "procedure"),
                                 head == "restart");
        }
        if (head == "attr" || head == "has" || head == "attr-remove") {
            Arity(form, 2, 2);
            NodeKind kind = head == "attr"  ? NodeKind::ReadAttribute
                            : head == "has" ? NodeKind::HasAttribute
                                            : NodeKind::RemoveAttribute;
            return With(Named(form, kind, FoldCase(Literal(items[2], "the attribute"))),
                        {object(1)});
        }
        if (head == "attr-int" || head == "attr-text" || head == "attr-set") {
            Arity(form, 3, 3);
            NodeKind kind =
                head == "attr-set" ? NodeKind::AssignAttribute : NodeKind::DefineAttribute;
            return With(Named(form, kind, FoldCase(Literal(items[2], "the attribute")),
                              head == "attr-text" ? 1 : 0),
                        {object(1), Compile(items[3])});
        }
        if (head == "attr-ref") {
            Arity(form, 3, 3);
            return With(Named(form, NodeKind::DefineAttribute,
                              FoldCase(Literal(items[2], "the attribute")), 2),
                        {object(1), With(ScriptNode(NodeKind::Reference), {Compile(items[3])})});
        }
        if (head == "method") {
            Arity(form, 4, 4);
            bool isFunction = items[3].IsSymbol("function");
            if (!isFunction && !items[3].IsSymbol("procedure"))
                Fail(items[3], "a method calls a function or a procedure");
            int target = Need(items[4], isFunction ? NameKind::Function : NameKind::Procedure,
                              isFunction ? "game function" : "procedure")
                             .Id;
            ScriptNode leaf(isFunction ? NodeKind::GameFunctionLeaf : NodeKind::ProcedureScope);
            return With(Named(form, NodeKind::DefineMethod,
                              FoldCase(Literal(items[2], "the method")), target),
                        {object(1), std::move(leaf)});
        }
        if (head == "method-remove") {
            Arity(form, 2, 2);
            return With(
                Named(form, NodeKind::RemoveMethod, FoldCase(Literal(items[2], "the method"))),
                {object(1)});
        }
        if (head == "method-copy") {
            Arity(form, 4, 4);
            return With(
                Named(form, NodeKind::CopyMethod, FoldCase(Literal(items[2], "the method"))),
                {object(1), object(3),
                 ScriptNode(NodeKind::TextConstant, 0, FoldCase(Literal(items[4], "the method")))});
        }
        if (head == "send" || head == "send-restart") {
            Arity(form, 1, SIZE_MAX);
            return With(Named(form, NodeKind::CallMethod, FoldCase(Literal(items[1], "the method")),
                              head == "send-restart" ? 1 : 0),
                        {Arguments(form, 2)});
        }
        if (head == "disable" || head == "enable") {
            Arity(form, 1, 1);
            int index = items[1].IsSymbol()
                            ? Need(items[1], NameKind::Handler, "handler").Id
                            : static_cast<int>(Number(
                                  items[1], 0, static_cast<std::int64_t>(m_HandlerForms.size()) + 1,
                                  "the handler"));
            return ScriptNode(
                head == "disable" ? NodeKind::DisableHandler : NodeKind::EnableHandler, index);
        }
        if (head == "post") {
            Arity(form, 1, 1);
            if (items[1].Kind != QuestForm::Type::Text) {
                return With(ScriptNode(NodeKind::PostEvent),
                            {With(ScriptNode(NodeKind::Block), {Compile(items[1])})});
            }
            return With(ScriptNode(NodeKind::PostEvent),
                        {ScriptNode(NodeKind::TextConstant, 0, Quoted(items[1].Text))});
        }
        if (head == "tick") {
            Arity(form, 1, 1);
            int unit = static_cast<int>(Number(items[1], 1, 9, "the unit"));
            return With(ScriptNode(NodeKind::PostEvent),
                        {ScriptNode(NodeKind::TextConstant, 0, fmt::format("T{}", unit))});
        }
        if (head == "event") {
            Arity(form, 1, 1);
            if (items[1].Kind != QuestForm::Type::Text)
                return With(ScriptNode(NodeKind::EventMatch), {Compile(items[1])});
            return Named(form, NodeKind::EventMatch, Quoted(items[1].Text));
        }
        if (head == "timer") {
            Arity(form, 2, 2);
            int unit = static_cast<int>(Number(items[1], 0, 9, "the unit"));
            return With(ScriptNode(NodeKind::Add),
                        {ScriptNode(NodeKind::TextConstant, 0, fmt::format("T{}", unit)),
                         Compile(items[2])});
        }
        if (head == "task") return Task(form);
        if (head == "random") {
            Arity(form, 1, SIZE_MAX);
            ScriptNode alternatives(NodeKind::Block);
            std::optional<ScriptNode> until;
            for (std::size_t i = 1; i < items.size(); ++i) {
                if (items[i].Head() == "until") {
                    Arity(items[i], 1, 1);
                    until = Compile(items[i].Items[1]);
                } else if (items[i].Head() == "weight-if") {
                    Arity(items[i], 2, 2);
                    alternatives.Add(
                        With(ScriptNode(NodeKind::If),
                             {Compile(items[i].Items[1]),
                              With(ScriptNode(NodeKind::Block), {Compile(items[i].Items[2])})}));
                } else {
                    alternatives.Add(Compile(items[i]));
                }
            }
            if (alternatives.Children.size() > MaxAlternatives)
                Fail(form, "more than 97 alternatives");
            if (m_NextRandomKey > MaxId) Fail(form, "too many random choices");
            ScriptNode node = With(ScriptNode(NodeKind::RandomChoice, m_NextRandomKey++),
                                   {std::move(alternatives)});
            if (until) node.Add(std::move(*until));
            return node;
        }
        if (head == "elt") {
            Arity(form, 2, 2);
            const Name* array = Find(items[1]);
            if (!array ||
                (array->Kind != NameKind::IntArray && array->Kind != NameKind::TextArray)) {
                Fail(items[1], "'elt' takes a declared array");
            }
            if (items[2].Kind == QuestForm::Type::Number &&
                (items[2].Number < array->Lower || items[2].Number >= array->Lower + array->Size)) {
                Fail(items[2], "the index is outside the array");
            }
            bool isInt = array->Kind == NameKind::IntArray;
            ScriptNode base =
                With(ScriptNode(isInt ? NodeKind::ArrayBase : NodeKind::TextArrayBase, array->Id),
                     {ScriptNode(NodeKind::Empty, array->Lower)});
            return With(ScriptNode(isInt ? NodeKind::IntArrayElement : NodeKind::TextArrayElement),
                        {std::move(base), Compile(items[2])});
        }
        if (head == "str") {
            Arity(form, 1, 1);
            int id = static_cast<int>(
                Number(items[1], 0, ScriptProgram::StringTableSize - 1, "the string id"));
            if (!m_Program.Strings.count(id)) Fail(items[1], "no string has this id");
            return ScriptNode(NodeKind::StringReference, id);
        }
        if (head == "is") {
            Arity(form, 2, 2);
            static const std::map<std::string_view, NodeKind> types = {
                {"int", NodeKind::IntVariable},
                {"text", NodeKind::TextVariable},
                {"object", NodeKind::Object},
                {"list", NodeKind::List}};
            auto type = items[1].IsSymbol() ? types.find(items[1].Text) : types.end();
            if (type == types.end()) Fail(items[1], "a type is int, text, object or list");
            return With(ScriptNode(NodeKind::TypeTest, static_cast<int>(type->second)),
                        {Compile(items[2])});
        }
        if (head == "enter-room") {
            Arity(form, 1, 1);
            std::string name = Literal(items[1], "the room name");
            auto room = m_RoomLists.find(name);
            if (room == m_RoomLists.end()) Fail(items[1], "no room has this name");
            return Named(form, NodeKind::EnterRoom, name, room->second);
        }
        if (head == "room-call") {
            Arity(form, 2, 2);
            return With(
                Named(form, NodeKind::RoomMethodCall, FoldCase(Literal(items[1], "the method"))),
                {Compile(items[2])});
        }
        if (head == "room-get" || head == "room-set") {
            Arity(form, head == "room-get" ? 2 : 3, head == "room-get" ? 2 : 3);
            ScriptNode node =
                Named(form, head == "room-get" ? NodeKind::RoomSearch : NodeKind::RoomAssign,
                      Literal(items[1], "the entry"));
            for (std::size_t i = 2; i < items.size(); ++i) node.Add(Compile(items[i]));
            return node;
        }
        if (head == "entry") {
            Arity(form, 1, 1);
            return Named(form, NodeKind::RoomEntry, Literal(items[1], "the entry"));
        }
        if (head == "list-insert") {
            Arity(form, 2, 3);
            int where = 1;
            std::optional<ScriptNode> n;
            if (items.size() > 3) {
                if (items[3].IsSymbol("front"))
                    where = 0;
                else if (items[3].IsSymbol("back"))
                    where = 1;
                else if (items[3].Head() == "at" && items[3].Items.size() == 2) {
                    where = 2;
                    n = Compile(items[3].Items[1]);
                } else {
                    Fail(items[3], "a list insert goes to front, back or (at N)");
                }
            }
            ScriptNode node = With(ScriptNode(NodeKind::ListInsert, where),
                                   {Compile(items[1]), Compile(items[2])});
            if (n) node.Add(std::move(*n));
            return node;
        }
        if (head == "list-remove") {
            Arity(form, 2, 2);
            const QuestForm& what = items[2];
            ScriptNode node(NodeKind::ListRemove);
            node.Add(Compile(items[1]));
            if (what.IsSymbol("first"))
                node.Value = 0;
            else if (what.IsSymbol("last"))
                node.Value = 1;
            else if (what.IsList() && what.Items.size() == 2 &&
                     (what.Head() == "at" || what.Head() == "all" || what.Head() == "one")) {
                node.Value = what.Head() == "at" ? 2 : what.Head() == "all" ? 3 : 4;
                node.Add(Compile(what.Items[1]));
            } else {
                Fail(what, "a list remove takes first, last, (at N), (all E) or (one E)");
            }
            return node;
        }
        if (head == "list-replace") {
            Arity(form, 3, 4);
            bool all = items.size() > 4;
            if (all && !items[4].IsSymbol("all")) Fail(items[4], "only 'all' may follow");
            return With(ScriptNode(NodeKind::ListReplace, all ? 1 : 0),
                        {Compile(items[1]), Compile(items[2]), Compile(items[3])});
        }
        if (head == "node") {
            Arity(form, 3, SIZE_MAX);
            int kind = static_cast<int>(Number(items[1], 0, INT16_MAX, "the node kind"));
            ScriptNode node = Node(form, static_cast<NodeKind>(kind),
                                   Number(items[2], INT32_MIN, INT32_MAX, "the node value"));
            if (!items[3].IsSymbol("_")) node.SetText(Literal(items[3], "the node text"));
            for (std::size_t i = 4; i < items.size(); ++i) node.Add(Compile(items[i]));
            return node;
        }
        Fail(form, fmt::format("unknown form '{}'", head));
    }

    ScriptNode Task(const QuestForm& form) {
        Arity(form, 2, SIZE_MAX);
        int id = static_cast<int>(Number(form.Items[1], 1, MaxTaskId, "the task id"));
        bool repeat = false, live = false, always = false;
        std::int64_t times = 0;
        std::size_t at = 2;
        for (; at < form.Items.size(); ++at) {
            const QuestForm& option = form.Items[at];
            if (option.IsSymbol("repeat"))
                repeat = true;
            else if (option.IsSymbol("live"))
                live = true;
            else if (option.IsSymbol("always"))
                always = true;
            else if (option.Head() == "times") {
                Arity(option, 1, 1);
                times = Number(option.Items[1], 0, INT32_MAX, "the repeat count");
                repeat = true;
            } else {
                break;
            }
        }
        if (at >= form.Items.size() || form.Items[at].Head() != "when")
            Fail(form, "a task needs its (when CONDITION)");
        Arity(form.Items[at], 1, 1);
        bool wasInTask = m_InTask;
        m_InTask = true;
        ScriptNode condition = Compile(form.Items[at].Items[1]);
        std::set<int> units;
        bool event = false;
        TimerUnits(condition, units, event);
        if (units.size() > 1) Fail(form.Items[at], "a task waits on one timer unit only");
        if (!units.empty() && event) Fail(form.Items[at], "an event beside a timer is never seen");
        ScriptNode body = Block(form, at + 1);
        m_InTask = wasInTask;
        std::int64_t value = id * 4 + (live ? 2 : 0) + (repeat ? 1 : 0);
        return With(Node(form, NodeKind::CreateTask, always ? -value : value),
                    {std::move(condition), std::move(body),
                     ScriptNode(NodeKind::IntConstant, static_cast<std::int32_t>(times))});
    }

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

}  // namespace

ScriptProgramFiles CompileQuestSource(std::string_view source, const std::string& file) {
    return QuestCompiler(file).Compile(source);
}

std::vector<BakeOutput> QuestProgramOutputs(const ScriptProgramFiles& files,
                                            const std::string& outputBase) {
    return {{outputBase + ".gen", files.Gen},
            {outputBase + ".pht", files.Pht},
            {outputBase + ".txt", files.Txt},
            {outputBase + ".cht", files.Cht},
            {outputBase + ".rht", files.Rht}};
}

}  // namespace w9::bake
