// The recorder and player of games: what the clock and the pause need of it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "core/math/vector.h"
#include "script/script_value.h"

namespace w9 {

struct ActionNode;
struct MessageNode;

bool IsReplayPlaying();
bool IsReplayPaused();
bool IsRecording();
// A game that is recorded or replayed runs alike wherever its camera looks: the detail that the
// camera's distance spares elsewhere (the animation of idle characters, the aim of the arms)
// is worked out in full for every character.
bool CameraFreeSimulation();
// A replay drives the camera as it was recorded.
bool ReplayDrivesCamera();
// The speed of the world while a replay plays.
float ReplayedVelocity();
// The replay's viewer has every character drawn, also those the player's side does not see.
bool ReplayShowsAll();
void RecordPauseChange();
// A message of a recorded kind that this machine sends, which a network client leaves to what
// it receives; and one that it received or applied.
void RecordSentMessage(const MessageNode& node);
void RecordReceivedMessage(const MessageNode& node);
// The step of one character in the frame: a recording marks the messages made in it, which took
// effect for the characters stepped after it; a replay applies those messages once the same
// character's step has run.
void BeginCharacterStepOfRecord(int character);
void EndCharacterStepOfRecord(int character);
// From here to the end of the frame (the squad AI, the effects' hits) the characters' steps are
// over: a recording marks the messages it keeps so, and a replay applies them at the end of the
// frame's world step, before the wounds of the frame bleed.
void MarkRecordedMessagesAfterSteps();
void PlayRecordedMessagesAfterSteps();
// A game function call of a quest program, with the seed drawn just before it acts.
void RecordGameFunction(std::uint32_t seed, int code, std::span<const ScriptValue> arguments);
// Events of a character (by id): an action started, the action it ran has ended, its head
// finished, and where it stands.
void RecordActionStarted(int character, const ActionNode& node);
void RecordActionEnded(int character);
void RecordActionsFinished(int character);
void RecordCharacterPosition(int character, const Vector3& position);
// A walk step of a character held where it stood by another in the way, with the step's answer;
// a replay holds the character's next walk step of the frame alike (none: the step is free).
void RecordHeldStep(int character, bool answer);
std::optional<bool> TakeReplayedHeldStep(int character);
// What the strategic world's step of the frame left in a character's body; a replay, which runs
// no strategic time, takes it from the record.
void RecordMapStep(int character, float health, float energy, bool asleep);
// A fresh id for an action node of a recorded game outside a network game.
std::int32_t TakeRecordedActionId();
void StopRecording();
void FreeRecorderBuffers();

}  // namespace w9
