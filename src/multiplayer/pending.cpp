// Neutral bodies of the network game's and the recorder's operations that are not written yet.
#include "multiplayer/gameplay_recorder.h"
#include "multiplayer/message_builders.h"
#include "multiplayer/network_game.h"

namespace w9 {

bool NetworkHoldsSimulation() { return false; }
void RecordGameFunction(std::uint32_t, int, std::span<const ScriptValue>) {}
void AnnounceRealTime() {}

bool IsReplayPlaying() { return false; }
bool IsReplayPaused() { return false; }
bool IsRecording() { return false; }
bool ReplayDrivesCamera() { return false; }
float ReplayedVelocity() { return 1.0f; }
void RecordVelocity(float) {}
void RecordPauseChange() {}
void RecordActionStarted(int, const ActionNode&) {}
void RecordActionEnded(int) {}
void RecordActionsFinished(int) {}
void RecordCharacterPosition(int, const Vector3&) {}
void StopRecording() {}
void FreeRecorderBuffers() {}

}  // namespace w9
