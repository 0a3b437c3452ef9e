// What the quest language's machine needs from the game: the game functions, the copying of
// game globals into script variables and back, the modal talk window, and the hooks for errors,
// displayed objects and entered rooms. The game installs one host; the machine knows nothing else
// of it.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "script/script_value.h"

namespace w9 {

class ScriptEngine;

// How serious a program's run-time error is; stored values, as the error texts have them.
enum class ScriptErrorLevel : int {
    Missing = 0,    // a name that nothing has: an attribute, a method, a room
    Mismatch = 1,   // a thing of the wrong sort: a text where an object is wanted
    Range = 2,      // an id, subscript or depth out of range; a value that cannot be used
    Malformed = 3,  // a node kind with no role where it stands
};

// The arguments of a game-function call, first argument at index 0. An argument that the call
// did not pass reads as the integer 0.
class ScriptArguments {
public:
    explicit ScriptArguments(std::span<ScriptValue> values) : m_Values(values) {}

    std::size_t Count() const { return m_Values.size(); }
    std::int32_t Int(std::size_t index) const {
        return index < m_Values.size() ? m_Values[index].AsInt() : 0;
    }
    std::string Text(std::size_t index) const {
        return index < m_Values.size() ? m_Values[index].AsText() : std::string("0");
    }
    // The value itself, or null when it was not passed.
    ScriptValue* Value(std::size_t index) const {
        return index < m_Values.size() ? &m_Values[index] : nullptr;
    }

private:
    std::span<ScriptValue> m_Values;
};

struct ScriptChoice {
    std::string Text;
    std::int32_t Value = 0;
};

// What the talk window shows: the speaker's text and the answers offered.
struct ScriptDialogue {
    static constexpr std::size_t MaxChoices = 11;
    static constexpr std::size_t MaxTextLength = 4095;

    std::string Text;
    std::string SecondText;  // filled and emptied like the text, never shown
    std::vector<ScriptChoice> Choices;
};

class ScriptHost {
public:
    virtual ~ScriptHost() = default;

    // Runs game function code; result starts as the integer 0.
    virtual void CallGameFunction(int code, ScriptArguments arguments, ScriptValue& result) = 0;

    // Game globals into script variables, and back; around everything a program runs.
    virtual void ExportVariables(ScriptEngine& /*engine*/) {}
    virtual void ImportVariables(ScriptEngine& /*engine*/) {}

    // The modal talk window until the player answers (the index of the chosen answer) or, without
    // answers, clicks on (any value). Null when no talk window can be shown or the game is
    // closing: the dialogue then ends.
    virtual std::optional<int> WaitForTalk(const ScriptDialogue& /*dialogue*/,
                                           bool /*withAnswers*/) {
        return std::nullopt;
    }

    // A run-time error of a program; the program goes on with a default.
    virtual void ReportError(std::string_view /*source*/, ScriptErrorLevel /*level*/,
                             std::string_view /*text*/) {}
    // An object shown by a "DISPLAY" call that has no method of that name.
    virtual void Display(std::string_view /*text*/, int /*objectId*/) {}
    // A room was entered (its name upper-cased).
    virtual void EnteredRoom(std::string_view /*roomName*/) {}
};

}  // namespace w9
