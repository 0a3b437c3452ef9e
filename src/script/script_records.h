// The run-time records of a quest program: objects with their attribute and method buckets,
// lists with their cursor, local frames, call records, timed tasks and remembered choices.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "script/script_node.h"

namespace w9 {

// h starts as the first character, then h = 3h + c for every character, the first included
// (signed characters, wrapping 32-bit arithmetic).
std::int32_t ScriptNameHash(std::string_view name);

struct ScriptAttribute {
    std::string Name;
    std::string Text;
    std::int32_t Value = 0;  // the integer, or the referenced id
    bool IsText = false;
    bool IsReference = false;
    std::int32_t ReferenceKind = 0;  // 3, 5, 61 or 74: the kind of the referenced thing
};

struct ScriptMethod {
    std::string Name;
    std::int32_t Value = 0;  // a procedure number or a game-function code
    std::int32_t CallType = 0;
};

// Named attributes and methods in 32 buckets each; the front of a bucket is the newest record.
struct ScriptObject {
    static constexpr std::size_t BucketCount = 32;

    std::array<std::vector<ScriptAttribute>, BucketCount> Attributes;
    std::array<std::vector<ScriptMethod>, BucketCount> Methods;

    static std::size_t Bucket(std::string_view name) {
        return static_cast<std::uint32_t>(ScriptNameHash(name)) & (BucketCount - 1);
    }
    ScriptAttribute* FindAttribute(std::string_view name);
    ScriptMethod* FindMethod(std::string_view name);
    ScriptAttribute& PushAttribute(ScriptAttribute attribute);
    ScriptMethod& PushMethod(ScriptMethod method);
    bool RemoveAttribute(std::string_view name);
    bool RemoveMethod(std::string_view name);
};

struct ListElement {
    bool IsReference = false;
    bool IsText = false;
    std::int32_t Int = 0;
    std::string Text;
    std::int32_t ReferenceKind = 0;
    std::int32_t ReferenceId = 0;

    bool operator==(const ListElement& other) const;
};

// An ordered list with a cursor: Cursor is the 1-based position of the cursor element, 0 when
// there is none.
struct ScriptList {
    std::vector<ListElement> Elements;
    int Cursor = 0;

    ListElement* CursorElement() {
        return Cursor >= 1 && Cursor <= static_cast<int>(Elements.size())
                   ? &Elements[static_cast<std::size_t>(Cursor - 1)]
                   : nullptr;
    }
    // Puts the cursor on element n; null (cursor cleared) past the end, null for n < 1.
    ListElement* Position(int n);
    // Moves the cursor to the next element (from no cursor: the first) and gives it.
    ListElement* Next();
    // The element after the cursor without moving.
    ListElement* PeekNext();
};

struct LocalFrame {
    std::vector<std::int32_t> Ints;
    std::vector<std::string> Texts;
};

struct CallRecord {
    NodeKind Kind = NodeKind::CallProcedure;  // or CallMethod
    std::int32_t Number = 0;                  // the procedure, or the object of a method call
    std::optional<std::string> Name;          // the method's name
};

// Ten tick units; the game clock feeds units 0 to 3, programs the rest.
inline constexpr std::size_t TickUnitCount = 10;
using TickCounts = std::array<std::int32_t, TickUnitCount>;

struct ScriptTask {
    ScriptNode Condition;
    TickCounts Counters{};  // remaining ticks per unit; -1: the unit plays no part
    std::int32_t Id = 0;
    bool Repeat = false;
    std::int32_t RepeatCount = 0;  // firings left for a repeating task; 0 or less: unlimited
    ScriptNode Body;
    std::vector<std::uint32_t> TickMarks;
};

struct RememberedChoice {
    std::int32_t Key = 0;
    TickCounts Counters{};
    std::int32_t Index = 0;
    ScriptNode Condition;
};

}  // namespace w9
