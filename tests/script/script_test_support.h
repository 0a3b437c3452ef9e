// Small builders for program trees and a host that records what a program does, for the tests
// of the quest language's machine.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "script/program_writer.h"
#include "script/script_engine.h"

namespace w9::test {

inline ScriptNode Node(NodeKind kind, std::int32_t value = 0,
                       std::vector<ScriptNode> children = {}) {
    ScriptNode node(kind, value);
    node.Children = std::move(children);
    return node;
}
inline ScriptNode Named(NodeKind kind, std::string_view text, std::vector<ScriptNode> children = {},
                        std::int32_t value = 0) {
    ScriptNode node(kind, value, text);
    node.Children = std::move(children);
    return node;
}
inline ScriptNode Int(std::int32_t value) { return Node(NodeKind::IntConstant, value); }
inline ScriptNode Text(std::string_view text) { return Named(NodeKind::TextConstant, text); }
inline ScriptNode IntVar(int id) { return Node(NodeKind::IntVariable, id); }
inline ScriptNode TextVar(int id) { return Node(NodeKind::TextVariable, id); }
inline ScriptNode Block(std::vector<ScriptNode> statements) {
    return Node(NodeKind::Block, 0, std::move(statements));
}
inline ScriptNode Binary(NodeKind kind, ScriptNode a, ScriptNode b) {
    return Node(kind, 0, {std::move(a), std::move(b)});
}
inline ScriptNode Set(ScriptNode target, ScriptNode source) {
    return Binary(NodeKind::Assign, std::move(target), std::move(source));
}
inline ScriptNode If(ScriptNode condition, ScriptNode then,
                     std::optional<ScriptNode> otherwise = {}) {
    ScriptNode node = Node(NodeKind::If, 0, {std::move(condition), std::move(then)});
    if (otherwise) node.Add(std::move(*otherwise));
    return node;
}
inline ScriptNode CallFunction(int code, std::vector<ScriptNode> arguments = {}) {
    return Node(NodeKind::CallGameFunction, code, {Block(std::move(arguments))});
}
inline ScriptNode CallProcedure(int number, std::vector<ScriptNode> argumentAssignments = {}) {
    return Node(NodeKind::CallProcedure, number, {Block(std::move(argumentAssignments))});
}
// A procedure or handler body: a scope with its locals and parameter list.
inline ScriptNode Body(std::vector<ScriptNode> statements, int intLocals = 0, int textLocals = 0,
                       std::vector<ScriptNode> parameters = {}) {
    return Node(NodeKind::ProcedureScope, intLocals * 256 + textLocals,
                {Block(std::move(statements)), Block(std::move(parameters))});
}
inline ScriptNode Event(std::string_view quotedText) {
    return Named(NodeKind::EventMatch, quotedText);
}
inline ScriptNode Timer(int unit, int count) {
    return Binary(NodeKind::Add, Text(fmt::format("T{}", unit)), Int(count));
}
// A task: id, repeating or not, the condition and the body.
inline ScriptNode Task(int id, bool repeat, ScriptNode condition, ScriptNode body,
                       int repeatCount = 0) {
    return Node(NodeKind::CreateTask, id * 4 + (repeat ? 1 : 0),
                {std::move(condition), std::move(body), Int(repeatCount)});
}
inline ScriptNode Post(std::string_view text) { return Node(NodeKind::PostEvent, 0, {Text(text)}); }

// Records calls (as "code:arg,arg"), errors, displays and rooms; answers talks from a queue.
class FakeHost : public ScriptHost {
public:
    std::vector<std::string> Calls;
    std::vector<std::string> Errors;
    std::vector<std::string> Displays;
    std::vector<std::string> Rooms;
    std::deque<std::optional<int>> Answers;
    std::vector<std::string> Talks;
    int Exports = 0;
    int Imports = 0;
    std::function<void(int, ScriptArguments, ScriptValue&)> OnCall;

    void CallGameFunction(int code, ScriptArguments arguments, ScriptValue& result) override {
        std::string line = fmt::format("{}:", code);
        for (std::size_t i = 0; i < arguments.Count(); ++i) {
            line += (i ? "," : "") + arguments.Value(i)->PeekText();
        }
        Calls.push_back(line);
        if (OnCall) OnCall(code, arguments, result);
    }
    void ExportVariables(ScriptEngine&) override { ++Exports; }
    void ImportVariables(ScriptEngine&) override { ++Imports; }
    std::optional<int> WaitForTalk(const ScriptDialogue& dialogue, bool) override {
        Talks.push_back(dialogue.Text);
        if (Answers.empty()) return std::nullopt;
        std::optional<int> answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    void ReportError(std::string_view, ScriptErrorLevel level, std::string_view text) override {
        Errors.push_back(fmt::format("{}:{}", static_cast<int>(level), text));
    }
    void Display(std::string_view text, int object) override {
        Displays.push_back(fmt::format("{}:{}", object, text));
    }
    void EnteredRoom(std::string_view name) override { Rooms.emplace_back(name); }
};

// A program with the given counts, start-up body and extra handlers.
inline ProgramSource SmallProgram(int ints = 64, int texts = 16) {
    ProgramSource source;
    source.IntVariables = ints;
    source.TextVariables = texts;
    source.Objects = 16;
    source.ObjectVariables = 8;
    source.Lists = 8;
    return source;
}

// Appends the start-up and closing records.
inline void AddStartupAndClosing(ProgramSource& source, ScriptNode startup,
                                 ScriptNode closing = Body({})) {
    ProgramHandlerSource start;
    start.Id = 1;
    start.Body = std::move(startup);
    ProgramHandlerSource close;
    close.Id = 2;
    close.Body = std::move(closing);
    source.Handlers.push_back(std::move(start));
    source.Handlers.push_back(std::move(close));
}

}  // namespace w9::test
