#include "quest/game_functions.h"

#include <fmt/format.h>

#include "quest/quest_state.h"

namespace w9 {
namespace {

void Nothing(QuestState&, ScriptArguments, ScriptValue&) {}

struct Table {
    GameFunctionTable Entries{};
    Table() {
        AddCharacterFunctions(Entries);
        AddSideAndPartyFunctions(Entries);
        AddWorldFunctions(Entries);
        AddEconomyFunctions(Entries);
        AddInterfaceFunctions(Entries);
        Entries[65].Run = Nothing;
        Entries[144].Run = Nothing;
    }
};

const Table& Functions() {
    static const Table table;
    return table;
}

}  // namespace

void UserFunc(QuestState& state, int code, ScriptArguments arguments, ScriptValue& result) {
    result.SetInt(0);
    if (code < 1 || code > GameFunctionCount) {
        state.ReportScriptError(fmt::format("Error in UserFunc: unknown IDCode {}\n", code));
        return;
    }
    if (GameFunction run = Functions().Entries[code].Run) run(state, arguments, result);
}

bool IsRecordedGameFunction(int code) {
    return code >= 1 && code <= GameFunctionCount && Functions().Entries[code].Recorded;
}

void ReplayGameFunction(QuestState& state, int code, ScriptArguments arguments) {
    if (!IsRecordedGameFunction(code)) return;
    ScriptValue scratch;
    UserFunc(state, code, arguments, scratch);
}

}  // namespace w9
