// The recorder and player of games: what the clock and the pause need of it.
#pragma once

#include <cstdint>
#include <span>

#include "core/math/vector.h"
#include "script/script_value.h"

namespace w9 {

struct ActionNode;

bool IsReplayPlaying();
bool IsReplayPaused();
bool IsRecording();
// A replay drives the camera as it was recorded.
bool ReplayDrivesCamera();
// The speed of the world while a replay plays.
float ReplayedVelocity();
// The replay's viewer has every character drawn, also those the player's side does not see.
bool ReplayShowsAll();
void RecordPauseChange();
// A game function call of a quest program, with the seed drawn just before it acts.
void RecordGameFunction(std::uint32_t seed, int code, std::span<const ScriptValue> arguments);
// Events of a character (by id): an action started, the action it ran has ended, its head
// finished, and where it stands.
void RecordActionStarted(int character, const ActionNode& node);
void RecordActionEnded(int character);
void RecordActionsFinished(int character);
void RecordCharacterPosition(int character, const Vector3& position);
void StopRecording();
void FreeRecorderBuffers();

}  // namespace w9
