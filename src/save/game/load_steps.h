// What a load does between the blocks of a save: the version question, the screens it opens,
// the references it resolves and how a loaded game starts. Each is a step of the key order.
#pragma once

namespace w9 {

class SaveReadContext;

// Only versions that the reader knows load without question.
void CheckVersion(SaveReadContext& load);
// From here on characters keep their queued actions until the references are resolved.
void BeginReading(SaveReadContext& load);
// The run state of the save and the load screen, then the saved game mode.
void OpenLoadScreen(SaveReadContext& load);
// "SavedLevel": the level block, else the characters from the actors snapshot.
void ReadSavedLevel(SaveReadContext& load);
// The screen of the saved game mode, made anew.
void OpenSavedScreen(SaveReadContext& load);
// Every reference of the save, the owners of sectors last.
void ResolveSavedReferences(SaveReadContext& load);
// The pauses off and the time of day's light as the clock stands.
void SettleLoadedClock(SaveReadContext& load);
// The main character selected and the game hard-paused.
void FinishLoading(SaveReadContext& load);

}  // namespace w9
