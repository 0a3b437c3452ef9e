// Whole programs run through the entry points: the dialogue loop, timed tasks and quest events,
// nested entries from game functions, and procedure calls.
#include <gtest/gtest.h>

#include "script_test_support.h"

namespace w9::test {
namespace {

class ProgramRun : public ::testing::Test {
protected:
    void Load(ProgramSource source) {
        ASSERT_TRUE(Engine.LoadProgram(WriteProgramFiles(source), true));
    }
    std::int32_t Var(int id) { return *Engine.FindIntVariable(id); }
    static ScriptNode Increment(int id) {
        return Set(IntVar(id), Binary(NodeKind::Add, IntVar(id), Int(1)));
    }

    FakeHost Host;
    Random Rng{7};
    ScriptEngine Engine{Host, Rng};
};

ProgramHandlerSource Handler(ScriptNode condition, ScriptNode body) {
    ProgramHandlerSource handler;
    handler.Id = 10;
    handler.Condition = std::move(condition);
    handler.Body = std::move(body);
    return handler;
}

TEST_F(ProgramRun, DialogueLoop) {
    ProgramSource source = SmallProgram();
    ProgramHandlerSource group;
    group.IsGroup = true;
    group.GroupEnd = 1;
    group.Condition = Binary(NodeKind::Equal, IntVar(1), Int(0));
    auto choice = [](std::string_view text, int value) {
        return Node(NodeKind::AddChoice, 0, {Text(text), Int(value)});
    };
    // Record 1 asks and ends the talk after the handler; record 2 counts to 3 by running again.
    source.Handlers = {
        group,
        Handler(Node(NodeKind::True),
                Body({Node(NodeKind::AppendText, 0, {Text("Hello")}), choice("Yes", 11),
                      choice("No", 12), Set(IntVar(2), Node(NodeKind::WaitForAnswer)),
                      Node(NodeKind::EndDialogueAfter), Set(IntVar(3), Int(1))})),
        Handler(Binary(NodeKind::Equal, IntVar(1), Int(2)),
                Body({Increment(5), If(Binary(NodeKind::Less, IntVar(5), Int(3)),
                                       Node(NodeKind::RunAgain), Node(NodeKind::EndDialogueNow))})),
    };
    AddStartupAndClosing(source, Body({}), Body({Increment(4)}));
    Load(source);

    Host.Answers = {1};
    EXPECT_EQ(Engine.RunDialogue(), 1);
    EXPECT_EQ(Host.Talks, std::vector<std::string>{"Hello"});
    EXPECT_EQ(Var(2), 12);
    EXPECT_EQ(Var(3), 1);  // the handler finished before the talk ended
    EXPECT_EQ(Var(4), 0);  // no closing after an ended talk
    EXPECT_TRUE(Engine.Dialogue().Text.empty());

    // The group is closed: nothing applies, so only the closing runs.
    *Engine.FindIntVariable(1) = 1;
    EXPECT_EQ(Engine.RunDialogue(), 0);
    EXPECT_EQ(Var(4), 1);

    *Engine.FindIntVariable(1) = 2;
    EXPECT_EQ(Engine.RunDialogue(), 1);
    EXPECT_EQ(Var(5), 3);

    // A disabled group skips its handlers even while its condition holds.
    *Engine.FindIntVariable(1) = 0;
    ScriptNode disable = Node(NodeKind::DisableHandler, 0);
    Engine.Execute(&disable);
    EXPECT_EQ(Engine.RunDialogue(), 0);
    EXPECT_EQ(Var(4), 2);
    ScriptNode enable = Node(NodeKind::EnableHandler, 0);
    Engine.Execute(&enable);

    // With no talk window the wait cannot be answered: the dialogue ends instead of asking again.
    *Engine.FindIntVariable(1) = 0;
    Host.Answers.clear();
    EXPECT_EQ(Engine.RunDialogue(), 1);
    EXPECT_EQ(Var(2), 0);
    EXPECT_TRUE(Engine.Dialogue().Choices.empty());
    EXPECT_TRUE(Host.Errors.empty());
}

TEST_F(ProgramRun, TimedTasksAndEvents) {
    ProgramSource source = SmallProgram();
    AddStartupAndClosing(
        source, Body({Task(1, false, Timer(2, 3), Block({CallFunction(100)})),
                      Task(2, true, Timer(0, 1), Block({CallFunction(101)}), 3),
                      Task(3, false, Event("\"DOOR OPENED\""), Block({CallFunction(102)})),
                      Task(4, true, Event("\"PING\""), Block({CallFunction(103), Post("PING")})),
                      // The same id again in the same list is not added.
                      Task(3, false, Event("\"DOOR OPENED\""), Block({CallFunction(109)}))}));
    Load(source);
    EXPECT_EQ(Engine.TimedTaskCount(), 2u);
    EXPECT_EQ(Engine.EventTaskCount(), 2u);

    Engine.ScriptClockUnit(2, 1);
    Engine.ScriptClockUnit(2, 1);
    EXPECT_TRUE(Host.Calls.empty());
    Engine.ScriptClockUnit(2, 1);
    EXPECT_EQ(Host.Calls, std::vector<std::string>{"100:"});

    Host.Calls.clear();
    for (int i = 0; i < 5; ++i) Engine.ScriptClockTick(1, 0);
    EXPECT_EQ(Host.Calls, std::vector<std::string>(3, "101:"));
    EXPECT_EQ(Engine.TimedTaskCount(), 0u);

    Host.Calls.clear();
    Engine.PostQuestEventText("door opened");
    Engine.PostQuestEventText("\"DOOR OPENED\"");
    EXPECT_EQ(Host.Calls, std::vector<std::string>{"102:"});

    // A task that answers its own event: the seventh post within one window is dropped.
    Host.Calls.clear();
    Engine.PostQuestEventText("ping");
    EXPECT_EQ(Host.Calls, std::vector<std::string>(6, "103:"));
}

TEST_F(ProgramRun, FrozenTaskBodiesAndCancelling) {
    ProgramSource source = SmallProgram();
    ScriptNode frozen = Task(5, false, Event("\"GO\""), Block({CallFunction(200, {IntVar(1)})}));
    ScriptNode live = Task(6, false, Event("\"GO\""), Block({CallFunction(201, {IntVar(1)})}));
    live.Value |= 2;
    AddStartupAndClosing(
        source, Body({Set(IntVar(1), Int(7)), frozen, live, Set(IntVar(1), Int(8)),
                      Task(7, true, Event("\"STOP\""),
                           Block({CallFunction(202), Node(NodeKind::CancelTasks, 0, {Int(7)})})),
                      Set(IntVar(2), Task(0, false, Event("\"X\""), Block({})))}));
    Load(source);
    // Id 0 would end a task list in a saved state: it is refused.
    EXPECT_EQ(Host.Errors, std::vector<std::string>{"2:Task ID 0 refused."});
    Engine.PostQuestEventText("go");
    std::sort(Host.Calls.begin(), Host.Calls.end());
    EXPECT_EQ(Host.Calls, (std::vector<std::string>{"200:7", "201:8"}));

    Host.Calls.clear();
    Engine.PostQuestEventText("stop");
    Engine.PostQuestEventText("stop");
    EXPECT_EQ(Host.Calls, std::vector<std::string>{"202:"});
}

TEST_F(ProgramRun, NestedEventKeepsTheRunningCall) {
    ProgramSource source = SmallProgram();
    // Procedure 1 asks for its own restart after a game function posted an event; the restart
    // finds its call record only if the nested event left the call stack alone.
    source.Procedures = {
        Body({Set(IntVar(22), Int(1))}),
        Body({Increment(23), CallFunction(104),
              If(Binary(NodeKind::Less, IntVar(23), Int(2)), CallProcedure(-1)), Increment(24)}),
    };
    ScriptNode counting =
        Task(9, true, Event("\"NESTED\""), Block({Increment(20), CallProcedure(0)}));
    counting.Value |= 2;  // a live body: the increment is not frozen to its first value
    AddStartupAndClosing(
        source, Body({Task(8, false, Event("\"START\""), Block({CallProcedure(1)})), counting}));
    Load(source);
    Host.OnCall = [&](int code, ScriptArguments, ScriptValue&) {
        if (code == 104) Engine.PostQuestEventText("nested");
    };
    Engine.PostQuestEventText("start");
    EXPECT_EQ(Var(20), 2);
    EXPECT_EQ(Var(22), 1);
    EXPECT_EQ(Var(23), 2);
    EXPECT_EQ(Var(24), 1);  // restarted in place, not called again inside itself
    EXPECT_TRUE(Host.Errors.empty());
}

TEST_F(ProgramRun, ProceduresFramesAndDepth) {
    ProgramSource source = SmallProgram();
    source.Procedures = {
        // Locals live in the callee's frame; a return value comes back through the call.
        Body({Set(IntVar(-1), Binary(NodeKind::Multiply, IntVar(1), Int(2))),
              Node(NodeKind::Return, 0, {IntVar(-1)}), Set(IntVar(30), Int(1))},
             1),
        // Unbounded recursion is cut at the depth limit.
        Body({Increment(31), CallProcedure(1)}),
        // A method body whose parameter is variable 32.
        Body({Set(IntVar(33), Binary(NodeKind::Add, IntVar(32), Int(1)))}, 0, 0, {IntVar(32)}),
    };
    AddStartupAndClosing(source, Body({}));
    Load(source);

    *Engine.FindIntVariable(1) = 21;
    ScriptNode twice = Set(IntVar(2), CallProcedure(0));
    Engine.Execute(&twice);
    EXPECT_EQ(Var(2), 42);
    EXPECT_EQ(Var(30), 0);

    ScriptNode recurse = CallProcedure(1);
    Engine.Execute(&recurse);
    EXPECT_EQ(Var(31), ScriptEngine::MaxCallDepth);
    EXPECT_EQ(Host.Errors, std::vector<std::string>{"2:Procedure calls nested too deeply: 1"});

    Host.Errors.clear();
    ScriptNode object = Node(NodeKind::Object, 2);
    ScriptNode statements =
        Block({Named(NodeKind::DefineMethod, "BUMP", {object, Node(NodeKind::ProcedureScope)}, 2),
               Set(Node(NodeKind::ObjectVariable, 0), object),
               Named(NodeKind::CallMethod, "BUMP", {Block({Int(9)})}),
               Named(NodeKind::CallMethod, "BUMP", {Block({Node(NodeKind::OmittedArgument)})}),
               CallProcedure(7)});
    Engine.Execute(&statements);
    EXPECT_EQ(Var(32), 9);  // the omitted argument left the parameter as it was
    EXPECT_EQ(Var(33), 10);
    EXPECT_EQ(Host.Errors, std::vector<std::string>{"2:Procedure not found: 7"});
}

}  // namespace
}  // namespace w9::test
