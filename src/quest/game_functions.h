// The numbered game functions through which quest programs act on the game: one table of codes
// 1 to 190, each family of codes in its own source file.
#pragma once

#include <cstdint>

#include "script/script_host.h"

namespace w9 {

class QuestState;

constexpr int GameFunctionCount = 190;

// Runs game function code; the result starts as 0. An unknown code reports an error and
// answers 0.
void UserFunc(QuestState& state, int code, ScriptArguments arguments, ScriptValue& result);
// Whether a recorded game shows calls of this code, so that its replay may run them again.
bool IsRecordedGameFunction(int code);
// A call taken from a recorded game, with the seed recorded for it: only recorded codes run.
void ReplayGameFunction(QuestState& state, std::uint32_t seed, int code, ScriptArguments arguments);

using GameFunction = void (*)(QuestState& state, ScriptArguments arguments, ScriptValue& result);

// The families' parts of the table: each sets the entries of its codes.
struct GameFunctionEntry {
    GameFunction Run = nullptr;
    bool Recorded = false;
    // For a recorded code that is recorded only when the call changes something: whether it
    // does. Null: every call is recorded.
    bool (*RecordIf)(ScriptArguments arguments) = nullptr;
};
using GameFunctionTable = GameFunctionEntry[GameFunctionCount + 1];
void AddCharacterFunctions(GameFunctionTable& table);
void AddSideAndPartyFunctions(GameFunctionTable& table);
void AddWorldFunctions(GameFunctionTable& table);
void AddSectorActorFunctions(GameFunctionTable& table);
void AddStrategicOrderFunctions(GameFunctionTable& table);
void AddEconomyFunctions(GameFunctionTable& table);
void AddInterfaceFunctions(GameFunctionTable& table);
void AddMessageFunctions(GameFunctionTable& table);

}  // namespace w9
