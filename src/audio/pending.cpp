// Neutral bodies of the game's sound operations that are not written yet.
#include "audio/game_sounds.h"

namespace w9 {

void PostMusicEvent(MusicEvent) {}
void UpdateMusic(float) {}
void StopAllMusic() {}
void AdvanceMusicPlayer(float) {}
void TellSoundsGameMode(ScreenId, RunState) {}
void PlayInterfaceSound(std::string_view) {}
void PlayFrozenSoundEffectAt(std::string_view, float, float, float, float) {}
void SetSoundsPaused(bool) {}
void UpdatePhrases() {}
void UpdateAmbientSound(float) {}
void PlayRandomAmbientSound() {}
void ApplySoundCategorySwitches() {}
void ResetPhrases() {}
void ResetAmbientSound() {}
void CreateSoundSystem() {}
void LoadSoundTables() {}
void CreateAmbientSound() {}
void FreeSoundTables() {}
void DeleteSoundSystem() {}
void DeleteAmbientSound() {}

}  // namespace w9
