// The tree of a compiled quest program: every statement, expression and condition is a node of
// a numbered kind with a value, an optional text and ordered children. The kinds and their stored
// numbers are the program file's vocabulary; a kind without a role reaches the interpreter's
// error paths, so any 16-bit number can stand in a node.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace w9 {

enum class NodeKind : std::int16_t {
    Empty = 0,  // empty statement; also the lower-bound leaf of an array base
    IntTypeMarker = 1,
    TextTypeMarker = 2,
    IntVariable = 3,
    ArrayBase = 4,  // value = first variable id, child 0 holds the lower bound
    TextVariable = 5,
    IntVariableAlt = 6,
    GameFunctionLeaf = 7,  // call type of a method bound to a game function
    ProcedureScope = 8,    // a scope; also the call type of a method bound to a procedure
    MethodScope = 9,
    Scope = 10,
    InnerScope = 11,
    If = 12,
    Switch = 13,
    Leave = 15,
    Return = 16,
    RunAgain = 17,
    OmittedArgument = 18,
    AppendText = 22,
    AddChoice = 23,
    WaitForAnswer = 24,
    RandomChoice = 25,
    Assign = 26,
    CallProcedure = 27,
    WaitForClick = 28,
    ContinueScan = 29,
    IntConstant = 30,
    Multiply = 31,
    Divide = 32,
    Add = 33,  // in a task condition, a timer term: children "Td" and a count
    Subtract = 34,
    TextConstant = 35,
    Concatenate = 36,
    False = 37,
    True = 38,
    And = 39,
    Or = 40,
    Not = 41,
    Equal = 42,
    Greater = 43,
    Less = 44,
    MemberOf = 45,
    Range = 46,
    Block = 47,  // also every wrapper: arguments, sets, case and label lists, alternatives
    IntArrayElement = 48,
    CallGameFunction = 49,
    AppendSecondText = 50,
    Loop = 51,
    TextArrayBase = 52,
    TextArrayElement = 53,
    EndDialogueNow = 54,
    EndDialogueAfter = 55,
    WaitForClickKeepText = 57,
    WaitForAnswerKeepText = 58,
    ClearSecondText = 59,
    ClearText = 60,
    Object = 61,
    DefineAttribute = 62,
    AssignAttribute = 63,
    ReadAttribute = 64,
    HasAttribute = 65,
    RemoveAttribute = 66,
    AssignAlt = 67,
    DisableHandler = 68,
    EnableHandler = 69,
    PostEvent = 70,
    EventMatch = 71,
    CreateTask = 72,
    List = 74,
    ListReplace = 75,
    ListRewind = 77,
    ListSet = 78,
    ListInsert = 79,
    ListRemove = 80,
    Reference = 81,
    ListAtEnd = 82,
    TypeTest = 83,
    ListElement = 84,
    ListFind = 85,
    ListNext = 86,
    ListPeekNext = 87,
    DefineMethod = 88,
    RemoveMethod = 89,
    CallMethod = 90,
    EnterRoom = 91,
    RoomMethodCall = 92,
    ListLength = 95,
    ListClear = 96,
    RoomSearch = 97,
    RoomAssign = 98,
    RoomEntry = 99,
    RoomNameTest = 100,
    ObjectVariable = 101,
    CopyMethod = 102,
    PushObject = 103,
    PopObject = 104,
    CancelTasks = 105,
    StringReference = 106,  // replaced by a text constant when read
    MergeAssign = 107,
};

struct ScriptNode {
    NodeKind Kind = NodeKind::Empty;
    std::int32_t Value = 0;
    bool HasText = false;
    std::string Text;
    std::vector<ScriptNode> Children;

    ScriptNode() = default;
    explicit ScriptNode(NodeKind kind, std::int32_t value = 0) : Kind(kind), Value(value) {}
    ScriptNode(NodeKind kind, std::int32_t value, std::string_view text)
        : Kind(kind), Value(value), HasText(true), Text(text) {}

    // Child i, or null.
    const ScriptNode* Child(std::size_t i) const {
        return i < Children.size() ? &Children[i] : nullptr;
    }
    ScriptNode* Child(std::size_t i) { return i < Children.size() ? &Children[i] : nullptr; }
    void SetText(std::string_view text) {
        HasText = true;
        Text.assign(text.data(), text.size());
    }
    ScriptNode& Add(ScriptNode child) {
        Children.push_back(std::move(child));
        return Children.back();
    }
    bool Is(NodeKind kind) const { return Kind == kind; }
};

// One line "kind (value:"text")" per node, children indented by two more blanks.
std::string DumpTree(const ScriptNode& node, int indent = 0);

// The deepest nesting of the tree (a leaf is 1).
int TreeDepth(const ScriptNode& node);

}  // namespace w9
