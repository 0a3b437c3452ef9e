// The recorder and player of games: what the clock and the pause need of it.
#pragma once

namespace w9 {

bool IsReplayPlaying();
bool IsReplayPaused();
bool IsRecording();
// A replay drives the camera as it was recorded.
bool ReplayDrivesCamera();
float ReplayedVelocity();
void RecordVelocity(float velocity);
void RecordPauseChange();
void StopRecording();
void FreeRecorderBuffers();

}  // namespace w9
