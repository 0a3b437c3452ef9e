#include "quest/game_functions.h"

#include <vector>

#include <fmt/format.h>

#include "core/math/random.h"
#include "multiplayer/gameplay_recorder.h"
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
        AddSectorActorFunctions(Entries);
        AddStrategicOrderFunctions(Entries);
        AddEconomyFunctions(Entries);
        AddInterfaceFunctions(Entries);
        AddMessageFunctions(Entries);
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
    const GameFunctionEntry& entry = Functions().Entries[code];
    // A recording holds every recorded call with a fresh seed, so that its replay draws the
    // same random numbers.
    if (entry.Recorded && IsRecording() && (!entry.RecordIf || entry.RecordIf(arguments))) {
        std::vector<ScriptValue> copies;
        for (std::size_t i = 0; i < arguments.Count(); ++i) copies.push_back(*arguments.Value(i));
        RecordGameFunction(ReseedRandom(), code, copies);
    }
    if (entry.Run) entry.Run(state, arguments, result);
}

bool IsRecordedGameFunction(int code) {
    return code >= 1 && code <= GameFunctionCount && Functions().Entries[code].Recorded;
}

void ReplayGameFunction(QuestState& state, std::uint32_t seed, int code,
                        ScriptArguments arguments) {
    if (!IsRecordedGameFunction(code)) return;
    SeedRandom(seed);
    ScriptValue scratch;
    UserFunc(state, code, arguments, scratch);
}

}  // namespace w9
