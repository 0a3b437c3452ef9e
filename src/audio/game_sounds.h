// Sounds and music as the application and the pause drive them.
#pragma once

#include <string_view>

#include "audio/music_manager.h"
#include "core/math/random.h"
#include "core/math/vector.h"
#include "platform/audio/audio_device.h"
#include "world/game_mode.h"

namespace w9 {

class AmbientSound;
class Monster;
class PhraseManager;
class SoundCache;
class SoundManager;
struct PhraseSurroundings;
struct PhraseTable;
struct SoundSystem;

void PostMusicEvent(MusicEvent event);
void UpdateMusic(float realFrameTime);
void StopAllMusic();
// A saved game is about to be loaded: the music fades out over 2 s and waits until the game
// runs again (nothing changes on the menus' music).
void StopMusicForLoad();
void AdvanceMusicPlayer(float realSeconds);
void TellSoundsGameMode(ScreenId screen, RunState run);
void PlayInterfaceSound(std::string_view name);
// A sound effect at a point of the world that plays also while the world is frozen (the shots
// on the menus); the distance parameter sets how far it carries.
void PlayFrozenSoundEffectAt(std::string_view name, float x, float y, float z, float distance);
void SetSoundsPaused(bool paused);
void UpdatePhrases();
void UpdateAmbientSound(float realFrameTime);
// One of the environment sounds, drawn from the given generator.
void PlayRandomAmbientSound(Random& random);
void ApplySoundCategorySwitches();
void ResetPhrases();
void ResetAmbientSound();

// Where the game hears from, once a frame from the camera.
void SetSoundListener(const AudioListener& listener);
// The positional fire-and-forget sound (shots, impacts, deaths, doors, near misses), heard
// within the hearing range of the listener; a source character raises its noise first.
void EmitSoundAt(std::string_view name, Vector3 point, float hearingRange, float noiseRadius,
                 Monster* source);
// A character (by its id) asks to say a phrase by its event name; the character code checks
// first that it is able to speak.
void SayPhrase(std::string_view name, int speaker);
// The phrases of "INI\\phrases", read with the sound tables, and what they ask of the game.
PhraseTable ReadGamePhrases();
PhraseSurroundings GamePhraseSurroundings();
// A spoken line played once from "Sounds\\" + name, when phrases are on.
void PlaySpeech(std::string_view name);
// Seconds of a sound below "Sounds\\"; 0 when it cannot be read.
float GetSoundLength(std::string_view name);
// The sound manager's state appended to its dump file, under the computer's date and time.
void DumpSoundInfo();
// The options screens changed the volumes: every playing sound takes them.
void ApplySoundVolumes();
// Every shot raises the alarm that makes dogs bark.
void AmbientSoundOnShot();
// Null before the sound system is made.
SoundManager* CurrentSoundManager();
const SoundCache* CurrentSoundCache();
// The playing music track goes to the position.
void SeekMusic(double seconds);
MusicManager* CurrentMusicManager();
// A video begins: the music fades out over a second. Answers the device that plays the video's
// sound track, null before the sound system is made.
AudioDevice* BeginVideoSound();

// The world's sound system (audio/sound_system.h), phrases and ambient sound; null before the
// world's contents are set up.
SoundSystem* FindSoundSystem();
PhraseManager* FindPhrases();
AmbientSound* FindAmbientSound();

}  // namespace w9
