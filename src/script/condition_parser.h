// Conditions written as text, for host operations that pick objects of the current room: a
// small language of comparisons joined by && and || (left to right, without precedence), with !,
// parentheses and "has NAME". Names are attributes of the current object.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "script/script_node.h"

namespace w9 {

enum class ConditionToken : int {
    IntConstant = 30,
    TextConstant = 35,
    And = 39,
    Or = 40,
    Not = 41,
    Equal = 42,
    Greater = 43,
    Less = 44,
    Has = 65,
    End = 1000,
    Name = 1001,
    Open = 1002,
    Close = 1003,
    Bad = 1004,
    NotEqual = 2042,
    NotGreater = 2043,
    NotLess = 2044,
};

// The token that starts at start (blanks skipped); end becomes the index of its last character.
ConditionToken NextConditionToken(std::string_view text, std::size_t start, std::size_t& end);

// The condition tree; null for the empty text, and null with the error text for a text that is
// no condition.
std::optional<ScriptNode> ParseCondition(std::string_view text, std::string* error = nullptr);

// A debugging aid: parses a sample condition that uses every operator and gives its tree as
// DumpTree prints it (the error text when the sample does not parse).
std::string ParseConditionTest();

}  // namespace w9
