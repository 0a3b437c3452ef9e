// The quest compiler: a program in the readable form runs as written, and faults are reported
// with their file and line.
#include <gtest/gtest.h>

#include "bake/quest_compiler.h"
#include "script_test_support.h"

namespace w9::test {
namespace {

constexpr std::string_view Source = R"(
; A talk with a guard, a timed reward and an event counter.
(int gold)
(int answer)
(int visits)
(text greeting)
(object guard 3)
(list people)
(int-array scores 100 5 1)
(const reward 50)
(function give-money 7 1 2)
(function log-line 60 1)
(string 12 "Halt!")

(procedure pay (params gold)
  (give-money gold "cash")
  (return (* gold 2)))

(procedure count (locals n)
  (set n 0)
  (while (< n 3) (set n (+ n 1)))
  (set (elt scores 2) n))

(room "Gate" people (entry "Greeting" greeting))

(startup
  (set greeting "Welcome")
  (attr-text guard name "Bors")
  (list-insert people (ref guard))
  (method guard greet procedure count)
  (task 5 repeat (times 2) (when (timer 1 2)) (log-line "tick"))
  (task 6 live repeat (when (event "Gate Opened"))
    (set visits (+ visits 1))
    (log-line (cat "visit " visits))))

(group (when (= visits 0))
  (handler ask-guard (when true)
    (say (str 12))
    (choice "Pay" 1)
    (choice "Leave" 2)
    (set answer (ask))
    (if (= answer 1) (set gold (pay reward)))
    (end-after)))

(closing (push guard) (send greet) (pop))
)";

class CompiledProgram : public ::testing::Test {
protected:
    void SetUp() override {
        ScriptProgramFiles files = bake::CompileQuestSource(Source, "quests/gate.quest");
        ASSERT_TRUE(Engine.LoadProgram(files, true));
    }
    std::int32_t Var(int id) { return *Engine.FindIntVariable(id); }

    FakeHost Host;
    ScriptEngine Engine{Host};
};

TEST_F(CompiledProgram, RunsAsWritten) {
    // Named variables take the free ids after the host's: gold 26, answer 27, visits 28.
    EXPECT_EQ(Engine.Sizes().IntVariables, 4060);
    EXPECT_EQ(*Engine.FindTextVariable(6), "Welcome");
    EXPECT_EQ(Engine.GetTextAttribute(3, "NAME"), "Bors");

    Host.Answers = {0};
    EXPECT_EQ(Engine.RunDialogue(), 1);
    EXPECT_EQ(Host.Talks, std::vector<std::string>{"Halt!"});
    EXPECT_EQ(Var(26), 100);
    EXPECT_EQ(Host.Calls, std::vector<std::string>{"7:50,cash"});

    Host.Calls.clear();
    Engine.PostQuestEventText("gate opened");
    Engine.PostQuestEventText("gate opened");
    EXPECT_EQ(Host.Calls, (std::vector<std::string>{"60:visit 1", "60:visit 2"}));
    EXPECT_EQ(Engine.RunDialogue(), 0);  // the group is closed: the closing runs the method
    EXPECT_EQ(Var(101), 3);              // scores[2] with the array starting at index 1

    Host.Calls.clear();
    for (int i = 0; i < 6; ++i) Engine.ScriptClockTick(0, 1);
    EXPECT_EQ(Host.Calls, std::vector<std::string>(2, "60:tick"));
    EXPECT_TRUE(Host.Errors.empty());
}

TEST(QuestCompiler, FaultsNameFileAndLine) {
    struct Case {
        const char* Source;
        int Line;
        const char* What;
    };
    const Case cases[] = {
        {"(int a)\n(startup (set b 1))", 2, "'b' is not declared"},
        {"(function f 7 2)\n(startup\n (f 1))", 3, "'f' takes 2 arguments, not 1"},
        {"(startup (task 9000 (when true)))", 1, "the task id 9000 is out of range 1 to 8191"},
        {"(startup\n (task 1 (when (and (timer 1 2) (timer 2 2)))))", 2, "one timer unit"},
        {"(startup (task 1 (when (and (timer 1 2) (event \"X\")))))", 1, "never seen"},
        {"(procedure p (locals x)\n (task 1 (when true) (set x 1)))", 2,
         "task bodies have no locals"},
        {"(sizes 100 788 1 1 1)", 1, "the integer count 100 is out of range"},
        {"(startup\n (set 5 1))", 2, "cannot be assigned"},
        {"(startup (say \"open)", 1, "text without its end"},
        {"(int a 70000)", 1, "the id 70000 is out of range"},
        {"(startup (frobnicate))", 1, "unknown form 'frobnicate'"},
        {"(int a)\n(int a)", 2, "'a' is declared twice"},
        {"(procedure p (params q))", 1, "a parameter is a declared variable"},
        {"(procedure p (params) (return 1))\n(startup (p 1))", 2, "'p' takes 0 arguments, not 1"},
        {"(string 3 \"a \\\"b\\\"\")", 1, "cannot hold a double quote"},
        {"(startup (node 12 40000 _))", 1, "does not fit its node"},
    };
    for (const Case& c : cases) {
        try {
            bake::CompileQuestSource(c.Source, "quests/bad.quest");
            ADD_FAILURE() << "accepted: " << c.Source;
        } catch (const bake::SourceError& error) {
            EXPECT_EQ(error.File(), "quests/bad.quest");
            EXPECT_EQ(error.Line(), c.Line) << c.Source;
            EXPECT_NE(std::string(error.what()).find(c.What), std::string::npos)
                << c.Source << ": " << error.what();
        }
    }
}

TEST(QuestCompiler, OutputsNameTheFiveFiles) {
    ScriptProgramFiles files = bake::CompileQuestSource("(startup)", "q");
    auto outputs = bake::QuestProgramOutputs(files, "Quests/W9Q/QAll");
    ASSERT_EQ(outputs.size(), 5u);
    EXPECT_EQ(outputs[0].Path, "Quests/W9Q/QAll.gen");
    EXPECT_EQ(outputs[0].Bytes, files.Gen);
    EXPECT_EQ(outputs[4].Path, "Quests/W9Q/QAll.rht");
}

}  // namespace
}  // namespace w9::test
