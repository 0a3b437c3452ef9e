// Sounds and music as the application and the pause drive them.
#pragma once

#include <string_view>

#include "world/game_mode.h"

namespace w9 {

// Stored values of the music manager's events.
enum class MusicEvent : int { GameEnded = 2, RunStateChanged = 4 };

void PostMusicEvent(MusicEvent event);
void UpdateMusic(float realFrameTime);
void StopAllMusic();
void AdvanceMusicPlayer(float realSeconds);
void TellSoundsGameMode(ScreenId screen, RunState run);
void PlayInterfaceSound(std::string_view name);
// A sound effect at a point of the world that plays also while the world is frozen (the shots
// on the menus); the distance parameter sets how far it carries.
void PlayFrozenSoundEffectAt(std::string_view name, float x, float y, float z, float distance);
void SetSoundsPaused(bool paused);
void UpdatePhrases();
void UpdateAmbientSound(float realFrameTime);
void PlayRandomAmbientSound();
void ApplySoundCategorySwitches();
void ResetPhrases();
void ResetAmbientSound();

// World set-up and shutdown: the music player, the sound manager and the music manager; the
// sound tables ("INI\\Sounds") and the phrase manager ("INI\\phrases"); the ambient sound.
void CreateSoundSystem();
void LoadSoundTables();
void CreateAmbientSound();
void FreeSoundTables();
void DeleteSoundSystem();
void DeleteAmbientSound();

}  // namespace w9
