#include "bake/quest_compiler.h"

#include <algorithm>

#include <fmt/format.h>

#include "bake/quest_compiler_state.h"

namespace w9::bake {

ScriptProgramFiles QuestCompiler::Compile(std::string_view source) {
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

void QuestCompiler::Fail(const QuestForm& at, const std::string& what) const {
    throw SourceError(m_File, at.Line, what);
}

void QuestCompiler::Arity(const QuestForm& form, std::size_t min, std::size_t max) const {
    std::size_t count = form.Items.size() - 1;
    if (count < min || count > max) {
        std::string wanted = min == max        ? fmt::format("{}", min)
                             : max == SIZE_MAX ? fmt::format("at least {}", min)
                                               : fmt::format("{} to {}", min, max);
        Fail(form, fmt::format("'{}' takes {} arguments, not {}", form.Head(), wanted, count));
    }
}

std::int64_t QuestCompiler::Number(const QuestForm& form, std::int64_t min, std::int64_t max,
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

const std::string& QuestCompiler::SymbolOf(const QuestForm& form, std::string_view what) const {
    if (!form.IsSymbol()) Fail(form, fmt::format("{} must be a name", what));
    return form.Text;
}

std::string QuestCompiler::Literal(const QuestForm& form, std::string_view what) const {
    if (form.Kind == QuestForm::Type::Text || form.IsSymbol()) return form.Text;
    Fail(form, fmt::format("{} must be a text or a name", what));
}

const Name* QuestCompiler::Find(const QuestForm& form) const {
    if (!form.IsSymbol()) return nullptr;
    auto found = m_Names.find(form.Text);
    return found == m_Names.end() ? nullptr : &found->second;
}

const Name& QuestCompiler::Need(const QuestForm& form, NameKind kind, std::string_view what) const {
    const Name* name = Find(form);
    if (!name || name->Kind != kind) Fail(form, fmt::format("'{}' is no {}", form.Text, what));
    return *name;
}

void QuestCompiler::Add(const QuestForm& at, const std::string& name, Name info) {
    if (!m_Names.emplace(name, info).second) Fail(at, fmt::format("'{}' is declared twice", name));
}

void QuestCompiler::Sizes(const QuestForm& form) {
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

int QuestCompiler::Count(NameKind kind) const {
    switch (kind) {
        case NameKind::IntVariable: return m_Program.IntVariables + 1;
        case NameKind::TextVariable: return m_Program.TextVariables + 1;
        case NameKind::Object: return m_Program.Objects + 1;
        case NameKind::ObjectVariable: return m_Program.ObjectVariables + 1;
        case NameKind::List: return m_Program.Lists + 1;
        default: return MaxId + 1;
    }
}

int QuestCompiler::NextFree(NameKind kind) {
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

void QuestCompiler::DeclareSlot(const QuestForm& form, NameKind kind) {
    Arity(form, 1, 2);
    Name name{kind};
    name.Id = form.Items.size() > 2
                  ? static_cast<int>(Number(form.Items[2], 0, Count(kind) - 1, "the id"))
                  : NextFree(kind);
    if (name.Id >= Count(kind)) Fail(form, "no free slot is left for it");
    m_Used[kind].insert(name.Id);
    Add(form, SymbolOf(form.Items[1], "the name"), name);
}

void QuestCompiler::DeclareArray(const QuestForm& form, NameKind kind) {
    Arity(form, 3, 4);
    NameKind slots = kind == NameKind::IntArray ? NameKind::IntVariable : NameKind::TextVariable;
    Name name{kind};
    name.Id = static_cast<int>(Number(form.Items[2], 0, Count(slots) - 1, "the first id"));
    name.Size = static_cast<int>(Number(form.Items[3], 1, Count(slots) - name.Id, "the size"));
    name.Lower = form.Items.size() > 4
                     ? static_cast<int>(Number(form.Items[4], -MaxId, MaxId, "the lower bound"))
                     : 0;
    for (int i = 0; i < name.Size; ++i) m_Used[slots].insert(name.Id + i);
    Add(form, SymbolOf(form.Items[1], "the name"), name);
}

void QuestCompiler::Declare(const QuestForm& form) {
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
        name.Id = static_cast<int>(Number(form.Items[2], 1, MaxGameFunction, "the function code"));
        name.MinArguments = static_cast<int>(Number(form.Items[3], 0, 11, "the argument count"));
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
            if (entry.Head() != "entry") Fail(entry, "a room holds (entry NAME VARIABLE) forms");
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

void QuestCompiler::DeclareHandler(const QuestForm& form) {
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

void QuestCompiler::Define(const QuestForm& form) {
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

void QuestCompiler::DefineHandler(const QuestForm& form) {
    auto index = static_cast<std::size_t>(
        std::find(m_HandlerForms.begin(), m_HandlerForms.end(), &form) - m_HandlerForms.begin());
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

ScriptNode QuestCompiler::BodyOf(const QuestForm& form, std::size_t at,
                                 std::vector<ScriptNode>* parameters) {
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
                if (!name ||
                    (name->Kind != NameKind::IntVariable && name->Kind != NameKind::TextVariable &&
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

ScriptNode QuestCompiler::Body(std::vector<ScriptNode> statements, int ints, int texts,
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
