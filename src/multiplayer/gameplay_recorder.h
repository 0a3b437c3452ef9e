// The recorder and player of games: what the clock and the pause need of it.
#pragma once

#include <cstdint>
#include <span>

#include "script/script_value.h"

namespace w9 {

bool IsReplayPlaying();
bool IsReplayPaused();
bool IsRecording();
// A replay drives the camera as it was recorded.
bool ReplayDrivesCamera();
float ReplayedVelocity();
void RecordVelocity(float velocity);
void RecordPauseChange();
// A game function call of a quest program, with the seed drawn just before it acts.
void RecordGameFunction(std::uint32_t seed, int code, std::span<const ScriptValue> arguments);
void StopRecording();
void FreeRecorderBuffers();

}  // namespace w9
