// Calls a game function as a running script does, with its arguments written as whole numbers
// and texts; the result starts as 7, so that a function that sets nothing shows it.
#pragma once

#include <string_view>
#include <vector>

#include "quest/game_functions.h"
#include "quest/quest_state.h"

namespace w9 {

inline ScriptValue ScriptArgument(int value) { return ScriptValue(value); }
inline ScriptValue ScriptArgument(const char* text) { return ScriptValue(std::string_view(text)); }

template <typename... Arguments>
ScriptValue CallGameFunction(QuestState& state, int code, Arguments... arguments) {
    std::vector<ScriptValue> values{ScriptArgument(arguments)...};
    ScriptValue result(7);
    UserFunc(state, code, ScriptArguments(values), result);
    return result;
}

}  // namespace w9
