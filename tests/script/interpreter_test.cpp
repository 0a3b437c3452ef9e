// Expressions, conditions, assignment, statements, objects, lists and rooms, run directly on a
// loaded program against the recording host.
#include <gtest/gtest.h>

#include <climits>

#include "script/condition_parser.h"
#include "script_test_support.h"

namespace w9::test {
namespace {

class Interpreter : public ::testing::Test {
protected:
    void SetUp() override { Load(SmallProgram()); }

    void Load(ProgramSource source) {
        if (source.Handlers.empty()) AddStartupAndClosing(source, Body({}));
        ASSERT_TRUE(Engine.LoadProgram(WriteProgramFiles(source), false));
    }
    std::int32_t Value(const ScriptNode& expression) {
        Engine.Calculate(&expression);
        return Engine.Result().AsInt();
    }
    std::string TextOf(const ScriptNode& expression) {
        Engine.Calculate(&expression);
        return Engine.Result().AsText();
    }
    bool Holds(const ScriptNode& condition) { return Engine.Evaluate(&condition); }
    void Run(const ScriptNode& statement) { Engine.Execute(&statement); }
    std::int32_t& Var(int id) { return *Engine.FindIntVariable(id); }

    FakeHost Host;
    Random Rng{1};
    ScriptEngine Engine{Host, Rng};
};

TEST_F(Interpreter, Arithmetic) {
    struct Case {
        NodeKind Kind;
        std::int32_t A, B, Expected;
    };
    const Case cases[] = {
        {NodeKind::Divide, 7, -2, -3},
        {NodeKind::Divide, INT_MIN, -1, INT_MIN},
        {NodeKind::Add, INT_MAX, 1, INT_MIN},
        {NodeKind::Multiply, 65536, 65536, 0},
        {NodeKind::Subtract, INT_MIN, 1, INT_MAX},
        {NodeKind::Multiply, -3, 4, -12},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Value(Binary(c.Kind, Int(c.A), Int(c.B))), c.Expected);
    }
    EXPECT_TRUE(Host.Errors.empty());
    EXPECT_EQ(Value(Binary(NodeKind::Divide, Int(7), Int(0))), 1);
    ASSERT_EQ(Host.Errors.size(), 1u);
    EXPECT_EQ(Host.Errors[0], "2:Error in Calculate: Zero Divide, 1 assumed.\n");
    EXPECT_EQ(TextOf(Binary(NodeKind::Concatenate, Int(12), Text("ab"))), "12ab");
    EXPECT_EQ(Value(Node(NodeKind::Loop)), 1);  // no role as an expression
    EXPECT_EQ(Host.Errors.back(), "3:Error in Calculate: 51 found, 1 assumed.\n");
}

TEST_F(Interpreter, Conditions) {
    Var(1) = 10;
    EXPECT_TRUE(Holds(Binary(NodeKind::Equal, Int(10), Text("10"))));
    EXPECT_TRUE(Holds(Binary(NodeKind::Equal, IntVar(1), Int(10))));
    EXPECT_FALSE(Holds(Binary(NodeKind::Equal, Text("a"), Text("A"))));
    EXPECT_TRUE(Holds(Binary(NodeKind::Less, Int(-1), Int(0))));
    ScriptNode range = Binary(NodeKind::Range, Int(9), Int(3));
    EXPECT_TRUE(Holds(Binary(NodeKind::MemberOf, Int(5), Block({Int(1), range}))));
    EXPECT_FALSE(Holds(Binary(NodeKind::MemberOf, Int(10), Block({Int(1), range}))));
    EXPECT_TRUE(Holds(Binary(NodeKind::MemberOf, Text("B"), Block({Text("A"), Text("B")}))));
    EXPECT_TRUE(Holds(Block({})));
    // The second side is not evaluated once the first decides.
    EXPECT_FALSE(Holds(Binary(NodeKind::And, Node(NodeKind::False), CallFunction(5))));
    EXPECT_TRUE(Holds(Binary(NodeKind::Or, Node(NodeKind::True), CallFunction(5))));
    EXPECT_TRUE(Host.Calls.empty());

    std::string event = "\"DOOR OPENED\"";
    ScriptNode padded = Event("X\"DOOR OPENED\"X");
    EXPECT_TRUE(Engine.Evaluate(&padded, &event));
    EXPECT_FALSE(Engine.Evaluate(&padded));
    ScriptNode timer = Event("T2");
    EXPECT_TRUE(Engine.Evaluate(&timer));
}

TEST_F(Interpreter, VariablesAndArrays) {
    EXPECT_EQ(Value(IntVar(-1)), 0);
    EXPECT_EQ(Host.Errors.back(), "2:Local variable ID is out of range.");
    Var(0) = 42;
    EXPECT_EQ(Value(IntVar(65)), 42);  // slot 0 stands in
    EXPECT_EQ(Host.Errors.back(), "2:Variable ID is out of range.");

    // An array of integers 10..19 starting at index 1.
    auto element = [](ScriptNode index) {
        return Node(NodeKind::IntArrayElement, 0,
                    {Node(NodeKind::ArrayBase, 10, {Node(NodeKind::Empty, 1)}), std::move(index)});
    };
    Run(Set(element(Int(3)), Int(7)));
    EXPECT_EQ(Var(12), 7);
    Host.Errors.clear();
    EXPECT_EQ(Value(element(Int(56))), 56);  // id 65, one past the table: nothing is read
    EXPECT_EQ(Host.Errors, std::vector<std::string>{"2:Subscript out of range!"});
    Run(Set(element(Int(56)), CallFunction(3)));
    EXPECT_TRUE(Host.Calls.empty());  // the source of an assignment out of range is not run

    Run(Set(TextVar(2), Text(std::string(2000, 'x'))));
    EXPECT_EQ(Engine.FindTextVariable(2)->size(), ScriptEngine::MaxTextVariableLength);
}

TEST_F(Interpreter, ControlFlow) {
    auto caseOf = [](std::vector<ScriptNode> labels, ScriptNode body) {
        return Block({Block(std::move(labels)), std::move(body)});
    };
    ScriptNode select =
        Node(NodeKind::Switch, 0,
             {IntVar(1),
              Block({caseOf({Int(1)}, Set(IntVar(2), Int(100))),
                     caseOf({Binary(NodeKind::Range, Int(9), Int(3))}, Set(IntVar(2), Int(200)))}),
              Set(IntVar(2), Int(300))});
    for (auto [selector, expected] : {std::pair{5, 200}, {1, 100}, {42, 300}}) {
        Var(1) = selector;
        Run(select);
        EXPECT_EQ(Var(2), expected);
    }

    // for i := 0; i < 5; i := i + 1 do sum := sum + i, leaving at 3.
    ScriptNode loop =
        Node(NodeKind::Loop, 1,
             {IntVar(3), Int(0), Binary(NodeKind::Less, IntVar(3), Int(5)),
              Set(IntVar(3), Binary(NodeKind::Add, IntVar(3), Int(1))),
              Block({If(Binary(NodeKind::Equal, IntVar(3), Int(3)), Node(NodeKind::Leave)),
                     Set(IntVar(4), Binary(NodeKind::Add, IntVar(4), IntVar(3)))})});
    Run(Node(NodeKind::Scope, 0, {loop}));
    EXPECT_EQ(Var(4), 0 + 1 + 2);
    EXPECT_EQ(Var(3), 3);

    // A leave inside a scope ends only the scope; a continue-scan ends the enclosing block.
    Run(Block({Node(NodeKind::Scope, 0, {Block({Node(NodeKind::Leave), Set(IntVar(5), Int(1))})}),
               Set(IntVar(6), Int(1)), Node(NodeKind::ContinueScan), Set(IntVar(7), Int(1))}));
    EXPECT_EQ(Var(5), 0);
    EXPECT_EQ(Var(6), 1);
    EXPECT_EQ(Var(7), 0);
}

TEST_F(Interpreter, DialogueLimits) {
    Run(Node(NodeKind::AppendText, 0, {Text(std::string(4090, 'a'))}));
    Run(Node(NodeKind::AppendText, 0, {Text(std::string(100, 'b'))}));
    EXPECT_EQ(Engine.Dialogue().Text.size(), ScriptDialogue::MaxTextLength);
    for (int i = 1; i <= 12; ++i) {
        Run(Node(NodeKind::AddChoice, 0, {Text(fmt::format("c{}", i)), Int(i)}));
    }
    ASSERT_EQ(Engine.Dialogue().Choices.size(), ScriptDialogue::MaxChoices);
    EXPECT_EQ(Engine.Dialogue().Choices.back().Text,
              "c12");  // the twelfth took the eleventh's place
    EXPECT_EQ(Engine.Dialogue().Choices[9].Text, "c10");
    Host.Answers = {10};
    EXPECT_EQ(Value(Node(NodeKind::WaitForAnswerKeepText)), 12);
    EXPECT_TRUE(Engine.Dialogue().Choices.empty());
    EXPECT_FALSE(Engine.Dialogue().Text.empty());
    Run(Node(NodeKind::WaitForClick));
    EXPECT_TRUE(Engine.Dialogue().Text.empty());
}

TEST_F(Interpreter, GameFunctionCalls) {
    Host.OnCall = [](int code, ScriptArguments arguments, ScriptValue& result) {
        if (code == 5) result.SetInt(arguments.Int(0) + arguments.Int(1) + arguments.Int(10));
    };
    EXPECT_EQ(Value(Node(NodeKind::CallGameFunction, -5, {Block({Int(2), Text("3x")})})), 5);
    EXPECT_EQ(Host.Calls, std::vector<std::string>{"5:2,3x"});
    EXPECT_EQ(Engine.ReturnValue().AsInt(), 5);
    Host.Calls.clear();
    Run(CallFunction(9));
    EXPECT_EQ(Host.Calls, std::vector<std::string>{"9:"});
}

TEST_F(Interpreter, ObjectsAndAttributes) {
    ScriptNode object = Node(NodeKind::Object, 3);
    auto attribute = [&](NodeKind kind, std::string_view name, std::vector<ScriptNode> rest = {},
                         int value = 0) {
        std::vector<ScriptNode> children{object};
        for (ScriptNode& node : rest) children.push_back(std::move(node));
        return Named(kind, name, std::move(children), value);
    };
    Engine.Result().SetInt(77);
    EXPECT_EQ(Value(attribute(NodeKind::ReadAttribute, "HP")), 77);  // no table: result kept
    Run(attribute(NodeKind::DefineAttribute, "HP", {Int(12)}));
    Run(attribute(NodeKind::DefineAttribute, "NAME", {Text("Ana")}, 1));
    EXPECT_EQ(Value(attribute(NodeKind::ReadAttribute, "HP")), 12);
    EXPECT_EQ(TextOf(attribute(NodeKind::ReadAttribute, "NAME")), "Ana");
    EXPECT_EQ(Value(attribute(NodeKind::ReadAttribute, "MISSING")), ScriptEngine::MissingValue);
    EXPECT_EQ(Host.Errors.back(), "0:Attribute not found: MISSING.");
    Run(attribute(NodeKind::AssignAttribute, "HP", {Binary(NodeKind::Add, Int(1), Int(2))}));
    EXPECT_EQ(Engine.GetIntAttribute(3, "hp"), 3);
    // A reference attribute reads and writes the variable it names.
    Run(attribute(NodeKind::DefineAttribute, "LEVEL", {Node(NodeKind::Reference, 0, {IntVar(9)})},
                  2));
    Run(attribute(NodeKind::AssignAttribute, "LEVEL", {Int(4)}));
    EXPECT_EQ(Var(9), 4);
    EXPECT_EQ(Engine.GetAttributeType(3, "level"), ScriptAttributeType::Int);
    // Defining with value 2 and no reference removes the old attribute and leaves none.
    Run(attribute(NodeKind::DefineAttribute, "HP", {Int(5)}, 2));
    EXPECT_EQ(Engine.GetAttributeType(3, "HP"), ScriptAttributeType::None);
    EXPECT_TRUE(Holds(attribute(NodeKind::HasAttribute, "NAME")));

    // Copy, then merge into itself, changes nothing else.
    Run(Set(Node(NodeKind::Object, 4), object));
    EXPECT_EQ(Engine.GetTextAttribute(4, "NAME"), "Ana");
    Run(Binary(NodeKind::MergeAssign, object, object));
    EXPECT_EQ(Engine.GetTextAttribute(3, "NAME"), "Ana");

    // "DISPLAY" without such a method shows the display name.
    Run(Set(Node(NodeKind::ObjectVariable, 0), object));
    Run(Named(NodeKind::CallMethod, "DISPLAY", {Block({})}));
    Run(Named(NodeKind::DefineAttribute, "DISPLAYNAME", {object, Text("Ana K.")}, 1));
    Run(Named(NodeKind::CallMethod, "DISPLAY", {Block({})}));
    EXPECT_EQ(Host.Displays, (std::vector<std::string>{"3:", "3:Ana K."}));
    // A method bound to a game function.
    Run(Named(NodeKind::DefineMethod, "GREET", {object, Node(NodeKind::GameFunctionLeaf)}, 21));
    Run(Named(NodeKind::CallMethod, "GREET", {Block({Int(8)})}));
    EXPECT_EQ(Host.Calls.back(), "21:8");
}

TEST_F(Interpreter, CurrentObjectStack) {
    ScriptNode current = Node(NodeKind::ObjectVariable, 0);
    Run(Set(current, Node(NodeKind::Object, 5)));
    Run(Set(current, Node(NodeKind::Object, 6)));
    EXPECT_EQ(Engine.CurrentObject(), 6);
    Run(Node(NodeKind::PopObject));
    EXPECT_EQ(Engine.CurrentObject(), 5);
    // Assigning the current object to another object variable pops instead.
    Run(Set(Node(NodeKind::ObjectVariable, 2), current));
    EXPECT_EQ(Engine.CurrentObject(), 0);
    Run(Node(NodeKind::PopObject));
    EXPECT_EQ(Engine.CurrentObject(), 0);
}

TEST_F(Interpreter, Lists) {
    ScriptNode list = Node(NodeKind::List, 2);
    auto insert = [&](int where, ScriptNode element, ScriptNode n = Int(0)) {
        Run(Node(NodeKind::ListInsert, where, {list, std::move(element), std::move(n)}));
    };
    auto contents = [&] {
        std::string out;
        for (const ListElement& e : Engine.FindList(2)->Elements) {
            out += (e.IsReference ? fmt::format("@{}", e.ReferenceId)
                    : e.IsText    ? e.Text
                                  : std::to_string(e.Int)) +
                   " ";
        }
        return out;
    };
    insert(1, Int(1));
    insert(1, Int(3));
    insert(0, Text("a"));
    insert(2, Int(2), Int(3));
    insert(2, Int(9), Int(50));  // past the end: appended
    insert(1, Node(NodeKind::Reference, 0, {Node(NodeKind::Object, 4)}));
    EXPECT_EQ(contents(), "a 1 2 3 9 @4 ");
    EXPECT_EQ(Value(Node(NodeKind::ListLength, 0, {list})), 6);
    EXPECT_EQ(Value(Node(NodeKind::ListFind, 0, {list, Int(3)})), 4);
    EXPECT_EQ(Value(Node(NodeKind::ListElement, 0, {list, Int(3)})), 2);
    EXPECT_EQ(Value(Node(NodeKind::ListNext, 0, {list})), 3);
    EXPECT_EQ(Value(Node(NodeKind::ListElement, 0, {list, Int(7)})), 1);
    EXPECT_EQ(Host.Errors.back(), "3:Error in Calculate: 84 found, 1 assumed.\n");

    Run(Node(NodeKind::ListReplace, 1, {list, Int(9), Int(3)}));
    Run(Node(NodeKind::ListReplace, 0, {list, Int(3), Int(8)}));
    EXPECT_EQ(contents(), "a 1 2 8 3 @4 ");
    Run(Node(NodeKind::ListRemove, 3, {list, Int(8)}));
    Run(Node(NodeKind::ListRemove, 1, {list}));
    Run(Node(NodeKind::ListRemove, 2, {list, Int(2)}));
    EXPECT_EQ(contents(), "a 2 3 ");
    EXPECT_EQ(Engine.TimedTaskCount(), 0u);
    // At its end once the cursor stands on the last element; always when empty.
    EXPECT_FALSE(Holds(Node(NodeKind::ListAtEnd, 0, {list})));
    Run(Node(NodeKind::ListElement, 0, {list, Int(3)}));
    EXPECT_TRUE(Holds(Node(NodeKind::ListAtEnd, 0, {list})));
    Run(Set(list, Int(5)));
    EXPECT_EQ(Host.Errors.back(), "2:Error in Assign: Cannot assign non-list value to a list.\n");
    Run(Set(Node(NodeKind::List, 3), list));
    Run(Node(NodeKind::ListClear, 0, {list}));
    EXPECT_TRUE(Holds(Node(NodeKind::ListAtEnd, 0, {list})));
    EXPECT_EQ(Engine.FindList(3)->Elements.size(), 3u);
}

TEST_F(Interpreter, RandomChoice) {
    // Weights 1 and 3: a draw r picks 1 for r % 4 == 0, else 2.
    ScriptNode choice = Node(NodeKind::RandomChoice, 7, {Block({Int(1), Int(3)})});
    Random copy{1};
    for (int i = 0; i < 20; ++i) {
        int r = copy.Draw() % 4;
        EXPECT_EQ(Value(choice), r == 0 ? 1 : 2);
    }
    // All weights 0: nothing is chosen and nothing drawn.
    std::uint32_t state = Rng.State();
    EXPECT_EQ(Value(Node(NodeKind::RandomChoice, 8, {Block({Int(0), Int(0)})})), 0);
    EXPECT_EQ(Rng.State(), state);
    // A remembered choice gives the same answer until its condition holds for an event.
    ScriptNode remembered =
        Node(NodeKind::RandomChoice, 9, {Block({Int(1), Int(1), Int(1)}), Event("\"FORGET\"")});
    int first = Value(remembered);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(Value(remembered), first);
}

TEST_F(Interpreter, Rooms) {
    ProgramSource source = SmallProgram();
    source.Rooms = {{"Bar", 1, {{"Owner", 3, true}, {"Price", 10, false}}},
                    {"Inn", 2, {{"Owner", 4, true}, {"Price", 11, false}}}};
    Load(source);
    Engine.SetTextVariable(3, "Bo");
    Engine.SetTextVariable(4, "Cy");
    *Engine.FindIntVariable(10) = 5;
    *Engine.FindIntVariable(11) = 6;
    // Both rooms have a price: the search reads the later room of the file first.
    ScriptNode anyPriced = Binary(NodeKind::Greater, Named(NodeKind::RoomEntry, "Price"), Int(0));
    EXPECT_EQ(TextOf(Named(NodeKind::RoomSearch, "Owner", {anyPriced})), "Cy");
    ScriptNode bar = Node(NodeKind::RoomNameTest, 0, {Text("Bar")});
    EXPECT_EQ(TextOf(Named(NodeKind::RoomSearch, "Owner", {bar})), "Bo");
    EXPECT_EQ(Value(Named(NodeKind::RoomSearch, "Owner",
                          {Binary(NodeKind::Equal, Named(NodeKind::RoomEntry, "Cook"), Int(1))})),
              ScriptEngine::MissingValue);
    Run(Named(NodeKind::RoomAssign, "Price", {anyPriced, Int(9)}));
    EXPECT_EQ(Var(10), 9);
    EXPECT_EQ(Var(11), 9);

    // Entering a room shows the objects of its list.
    Run(Node(NodeKind::ListInsert, 1,
             {Node(NodeKind::List, 2), Node(NodeKind::Reference, 0, {Node(NodeKind::Object, 7)})}));
    Run(Node(NodeKind::ListInsert, 1, {Node(NodeKind::List, 2), Int(3)}));
    Engine.EnterRoomByName("Inn");
    EXPECT_EQ(Host.Rooms, std::vector<std::string>{"INN"});
    EXPECT_EQ(*Engine.FindTextVariable(0), "INN");
    EXPECT_EQ(Engine.CurrentRoom(), 2);
    EXPECT_EQ(Host.Displays, std::vector<std::string>{"7:"});
    Engine.AddAttribute(7, "mood", "3", false);
    EXPECT_EQ(Engine.FindRoomObject("mood > 2"), 7);
    EXPECT_EQ(Engine.FindRoomObject("mood > 3"), std::nullopt);
    Engine.EnterRoomByName(std::nullopt);
    EXPECT_EQ(Engine.CurrentRoom(), -1);
    EXPECT_EQ(Engine.FindRoomObject("mood > 2"), std::nullopt);
    EXPECT_EQ(Host.Errors.back(), "2:Cannot perform Room Check - not in room");
}

TEST(ConditionParser, ParsesLeftToRight) {
    struct Case {
        const char* Text;
        const char* Tree;  // DumpTree, lines joined by '|'
    };
    const Case cases[] = {
        {"X!=1", "41 (0:\"\")|  42 (0:\"\")|    64 (0:\"X\")|      61 (0:\"\")|    30 (1:\"\")|"},
        {"!(A == 1) && B == 2",
         "41 (0:\"\")|  39 (0:\"\")|    42 (0:\"\")|      64 (0:\"A\")|        61 (0:\"\")|      "
         "30 "
         "(1:\"\")|    42 (0:\"\")|      64 (0:\"B\")|        61 (0:\"\")|      30 (2:\"\")|"},
        {"1 < 2 || has name",
         "40 (0:\"\")|  44 (0:\"\")|    30 (1:\"\")|    30 (2:\"\")|  65 "
         "(0:\"NAME\")|    61 (0:\"\")|"},
        {"a >= \"x y\"",
         "41 (0:\"\")|  44 (0:\"\")|    64 (0:\"A\")|      61 (0:\"\")|    35 (0:\"x "
         "y\")|"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto tree = ParseCondition(c.Text, &error);
        ASSERT_TRUE(tree) << c.Text << ": " << error;
        std::string dump = DumpTree(*tree);
        std::replace(dump.begin(), dump.end(), '\n', '|');
        EXPECT_EQ(dump, c.Tree) << c.Text;
    }
    // a && b || c is (a and b) or c.
    auto mixed = ParseCondition("1==1 && 2==2 || 3==3");
    ASSERT_TRUE(mixed);
    EXPECT_EQ(mixed->Kind, NodeKind::Or);
    EXPECT_EQ(mixed->Children[0].Kind, NodeKind::And);

    for (const char* bad : {"A == 1 B == 2", "A == \"open", "A = 1", "A == 1)", "A &| B"}) {
        std::string error;
        EXPECT_FALSE(ParseCondition(bad, &error)) << bad;
        EXPECT_NE(error.find("Error parsing expression: "), std::string::npos) << bad;
    }
    std::string error;
    EXPECT_FALSE(ParseCondition("", &error));
    EXPECT_TRUE(error.empty());

    // The sample of the debugging aid: left to right, the last || lands inside the group that
    // the ! closes, so the root is the and of the first comparisons.
    std::string sample = ParseConditionTest();
    EXPECT_EQ(sample.rfind("39 (0:\"\")\n  39 (0:\"\")\n    41 (0:\"\")\n", 0), 0u) << sample;
    EXPECT_NE(sample.find("35 (0:\"3434\")"), std::string::npos) << sample;
}

}  // namespace
}  // namespace w9::test
