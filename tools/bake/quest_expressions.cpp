// The quest compiler's expressions and statements: names and literals, the simple forms that
// map one to one onto script nodes, calls of game functions and procedures, the special forms,
// and tasks.
#include <fmt/format.h>

#include "bake/quest_compiler_state.h"
#include "core/files/game_path.h"

namespace w9::bake {

ScriptNode QuestCompiler::Node(const QuestForm& at, NodeKind kind, std::int64_t value) const {
    bool wide = kind == NodeKind::IntConstant || kind == NodeKind::DisableHandler ||
                kind == NodeKind::EnableHandler;
    if (!wide && (value < INT16_MIN || value > INT16_MAX)) {
        Fail(at, fmt::format("the value {} does not fit its node", value));
    }
    return ScriptNode(kind, static_cast<std::int32_t>(value));
}

ScriptNode QuestCompiler::Block(const QuestForm& form, std::size_t from) {
    ScriptNode block(NodeKind::Block);
    for (std::size_t i = from; i < form.Items.size(); ++i) block.Add(Compile(form.Items[i]));
    return block;
}

ScriptNode QuestCompiler::With(ScriptNode node, std::vector<ScriptNode> children) const {
    for (ScriptNode& child : children) node.Add(std::move(child));
    return node;
}

int QuestCompiler::SlotOf(const QuestForm& form, NameKind kind, std::string_view what) const {
    if (form.Kind == QuestForm::Type::Number) {
        return static_cast<int>(Number(form, 0, Count(kind) - 1, what));
    }
    return Need(form, kind, what).Id;
}

ScriptNode QuestCompiler::Symbol(const QuestForm& form) {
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

std::string QuestCompiler::Quoted(std::string text) {
    if (text.empty() || text.front() != '"') text = "\"" + text + "\"";
    return FoldCase(text);
}

ScriptNode QuestCompiler::Compile(const QuestForm& form) {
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

std::optional<ScriptNode> QuestCompiler::SimpleForm(const QuestForm& form) {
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

bool QuestCompiler::IsCondition(const ScriptNode& node) {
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

void QuestCompiler::CheckTarget(const QuestForm& at, const ScriptNode& target) const {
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

ScriptNode QuestCompiler::Arguments(const QuestForm& form, std::size_t from) {
    ScriptNode arguments(NodeKind::Block);
    for (std::size_t i = from; i < form.Items.size(); ++i) arguments.Add(Compile(form.Items[i]));
    return arguments;
}

ScriptNode QuestCompiler::CallFunction(const QuestForm& form, const Name& function) {
    Arity(form, static_cast<std::size_t>(function.MinArguments),
          static_cast<std::size_t>(function.MaxArguments));
    return With(Node(form, NodeKind::CallGameFunction, function.Id), {Arguments(form, 1)});
}

ScriptNode QuestCompiler::CallProcedure(const QuestForm& form, const Name& procedure,
                                        bool restart) {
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

const QuestForm* QuestCompiler::ParamsOf(const QuestForm& procedure) {
    for (std::size_t i = 2; i < procedure.Items.size(); ++i) {
        std::string_view head = procedure.Items[i].Head();
        if (head == "params") return &procedure.Items[i];
        if (head != "locals" && head != "text-locals") break;
    }
    return nullptr;
}

std::size_t QuestCompiler::ParameterCount(const QuestForm& procedure) {
    const QuestForm* params = ParamsOf(procedure);
    return params ? params->Items.size() - 1 : 0;
}

const QuestForm& QuestCompiler::ParameterForm(const QuestForm& procedure, std::size_t i) {
    return ParamsOf(procedure)->Items[i + 1];
}

ScriptNode QuestCompiler::Named(const QuestForm& at, NodeKind kind, std::string text,
                                std::int64_t value) const {
    ScriptNode node = Node(at, kind, value);
    if (text.size() > UINT16_MAX) Fail(at, "the name is too long");
    node.SetText(text);
    return node;
}

void QuestCompiler::TimerUnits(const ScriptNode& node, std::set<int>& units, bool& event) const {
    if (node.Is(NodeKind::Add) && node.Child(0) && node.Child(0)->HasText &&
        !node.Child(0)->Text.empty() && node.Child(0)->Text[0] == 'T') {
        units.insert(node.Child(0)->Text.size() > 1 ? node.Child(0)->Text[1] - '0' : 0);
        return;
    }
    if (node.Is(NodeKind::EventMatch)) event = true;
    for (const ScriptNode& child : node.Children) TimerUnits(child, units, event);
}

ScriptNode QuestCompiler::SpecialForm(const QuestForm& form) {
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
                for (const QuestForm& label : items[i].Items[1].Items) labels.Add(Compile(label));
                cases.Add(
                    With(ScriptNode(NodeKind::Block), {std::move(labels), Block(items[i], 2)}));
            } else {
                Fail(items[i], "a switch holds (case (LABELS...) STATEMENTS...) and (default ...)");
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
        return With(Named(form, kind, FoldCase(Literal(items[2], "the attribute"))), {object(1)});
    }
    if (head == "attr-int" || head == "attr-text" || head == "attr-set") {
        Arity(form, 3, 3);
        NodeKind kind = head == "attr-set" ? NodeKind::AssignAttribute : NodeKind::DefineAttribute;
        return With(Named(form, kind, FoldCase(Literal(items[2], "the attribute")),
                          head == "attr-text" ? 1 : 0),
                    {object(1), Compile(items[3])});
    }
    if (head == "attr-ref") {
        Arity(form, 3, 3);
        return With(
            Named(form, NodeKind::DefineAttribute, FoldCase(Literal(items[2], "the attribute")), 2),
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
        return With(
            Named(form, NodeKind::DefineMethod, FoldCase(Literal(items[2], "the method")), target),
            {object(1), std::move(leaf)});
    }
    if (head == "method-remove") {
        Arity(form, 2, 2);
        return With(Named(form, NodeKind::RemoveMethod, FoldCase(Literal(items[2], "the method"))),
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
        return ScriptNode(head == "disable" ? NodeKind::DisableHandler : NodeKind::EnableHandler,
                          index);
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
        return With(
            ScriptNode(NodeKind::Add),
            {ScriptNode(NodeKind::TextConstant, 0, fmt::format("T{}", unit)), Compile(items[2])});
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
        if (alternatives.Children.size() > MaxAlternatives) Fail(form, "more than 97 alternatives");
        if (m_NextRandomKey > MaxId) Fail(form, "too many random choices");
        ScriptNode node =
            With(ScriptNode(NodeKind::RandomChoice, m_NextRandomKey++), {std::move(alternatives)});
        if (until) node.Add(std::move(*until));
        return node;
    }
    if (head == "elt") {
        Arity(form, 2, 2);
        const Name* array = Find(items[1]);
        if (!array || (array->Kind != NameKind::IntArray && array->Kind != NameKind::TextArray)) {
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
        static const std::map<std::string_view, NodeKind> types = {{"int", NodeKind::IntVariable},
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
        ScriptNode node =
            With(ScriptNode(NodeKind::ListInsert, where), {Compile(items[1]), Compile(items[2])});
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

ScriptNode QuestCompiler::Task(const QuestForm& form) {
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

}  // namespace w9::bake
