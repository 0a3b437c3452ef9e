#include "audio/game_sounds.h"

#include <memory>

#include "audio/ambient_sound.h"
#include "audio/music_manager.h"
#include "audio/phrases.h"
#include "audio/sound_manager.h"
#include "audio/sound_system.h"
#include "control/camera.h"
#include "control/camera/game_camera.h"
#include "core/base/log.h"
#include "core/files/text_reader.h"
#include "core/settings/config.h"
#include "level/loaded_levels.h"
#include "monster/allegiance.h"
#include "monster/character_passes.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "multiplayer/network_game.h"
#include "quest/quest_events.h"
#include "scene/effects/effect_world.h"
#include "scene/sky/sky_system.h"
#include "strategy/sector.h"
#include "strategy/strategic_world.h"
#include "world/console_variables.h"
#include "world/game_timer.h"

namespace w9 {

namespace {

// Seconds over which the music gives way to a video's own sound.
constexpr float VideoMusicFadeSeconds = 1.0f;

MusicCategories LoadMusicTracks() {
    TextReader reader(GamePath("INI\\MusicManager.ini"));
    if (!reader.HasSource()) {
        LogMessage(LogLevel::Serious,
                   "The music's track list \"INI\\MusicManager.ini\" is missing");
    }
    return ReadMusicTracks(reader);
}

// The game's audio device; the one line that says why the game is silent goes to the log.
std::unique_ptr<AudioDevice> OpenLoggedAudioDevice() {
    AudioDeviceResult opened = OpenAudioDevice();
    if (!opened.Message.empty()) LogMessage(LogLevel::Important, "{}", opened.Message);
    return std::move(opened.Device);
}

}  // namespace

PhraseSurroundings GamePhraseSurroundings() {
    PhraseSurroundings world;
    world.Now = [] {
        const GameTimer* timer = FindGameTimer();
        return timer ? timer->GlobalRealTime() : 0.0;
    };
    world.CommonMinRelax = [] { return ConsoleVars().PhrasesCommonMinRelax; };
    world.SpeakerName = [](int id) { return CharacterNameById(MonsterId{id}); };
    world.Say = [](std::string_view phrase, std::string_view speaker) {
        PostQuestEventWithName(phrase, speaker);
    };
    return world;
}

int GameMusicSurroundings::Hour() const {
    const GameTimer* timer = FindGameTimer();
    return timer ? timer->Date().Hour : 14;
}

bool GameMusicSurroundings::IsSectorFreeOfEnemies(int sector) const {
    StratWorld* world = StrategicWorld();
    StratSector* record = world ? world->Sector(sector) : nullptr;
    return !record || record->IsFreeOfEnemies();
}

std::optional<int> GameMusicSurroundings::LevelSector() const {
    const Level* level = CurrentLevel();
    if (!level) return std::nullopt;
    return level->SectorIndex();
}

bool GameMusicSurroundings::EnemyWithin(float metres) const {
    int local = LocalSideIndex();
    std::vector<Monster*> characters = CharactersInSideOrder();
    for (const Monster* own : characters) {
        if (own->SideIndex() != local) continue;
        for (const Monster* other : characters) {
            if (RelationBetweenSides(local, other->SideIndex()) != Relation::Enemy) continue;
            Vector3 offset = other->Position() - own->Position();
            if (Dot(offset, offset) < metres * metres) return true;
        }
    }
    return false;
}

SoundSystem::SoundSystem()
    : Device(OpenLoggedAudioDevice()),
      Cache(*Device),
      Manager(Cache, CurrentEffectWorld()),
      Player(*Device),
      Music(std::make_unique<MusicManager>(Player, World, LoadMusicTracks())) {}

SoundSystem::~SoundSystem() = default;

SoundManager* CurrentSoundManager() {
    SoundSystem* sounds = FindSoundSystem();
    return sounds ? &sounds->Manager : nullptr;
}

const SoundCache* CurrentSoundCache() {
    const SoundSystem* sounds = FindSoundSystem();
    return sounds ? &sounds->Cache : nullptr;
}

AudioDevice* BeginVideoSound() {
    SoundSystem* sounds = FindSoundSystem();
    if (!sounds) return nullptr;
    sounds->Player.FadeAllOut(VideoMusicFadeSeconds);
    return sounds->Device.get();
}

void SeekMusic(double seconds) {
    if (SoundSystem* sounds = FindSoundSystem()) sounds->Player.SeekCurrent(seconds);
}

MusicManager* CurrentMusicManager() {
    SoundSystem* sounds = FindSoundSystem();
    return sounds ? sounds->Music.get() : nullptr;
}

void PostMusicEvent(MusicEvent event) {
    if (SoundSystem* sounds = FindSoundSystem()) sounds->Music->PostEvent(event);
}

namespace {

// Placed sounds are heard from the camera; without one none is heard.
void FollowCamera(SoundSystem& sounds) {
    const Camera* camera = FindCamera();
    if (!camera) return sounds.Manager.SetListener(nullptr);
    AudioListener listener;
    listener.Position = camera->Position();
    listener.Front = camera->Look();
    listener.Up = camera->Up();
    SetSoundListener(listener);
}

}  // namespace

void UpdateMusic(float realFrameTime) {
    SoundSystem* sounds = FindSoundSystem();
    if (!sounds) return;
    FollowCamera(*sounds);
    sounds->Music->Update(realFrameTime);
    SoundFrame frame;
    frame.MainHud = sounds->World.IsMainHud();
    if (const GameTimer* timer = FindGameTimer()) frame.GameSpeed = timer->Velocity();
    sounds->Manager.Update(frame);
    sounds->Device->Update(realFrameTime);
}

void StopAllMusic() {
    if (SoundSystem* sounds = FindSoundSystem()) sounds->Player.StopAll();
}

void StopMusicForLoad() {
    if (SoundSystem* sounds = FindSoundSystem()) sounds->Music->StopForLoad();
}

void AdvanceMusicPlayer(float realSeconds) {
    SoundSystem* sounds = FindSoundSystem();
    if (!sounds) return;
    sounds->Player.Update(realSeconds);
    sounds->Device->Update(realSeconds);
}

void TellSoundsGameMode(ScreenId screen, RunState run) {
    SoundSystem* sounds = FindSoundSystem();
    if (!sounds) return;
    sounds->World.Screen = screen;
    sounds->World.Running = run;
    sounds->Manager.Conditions.Screen = screen;
    sounds->Manager.OnGameModeChanged();
}

void PlayInterfaceSound(std::string_view name) {
    if (SoundSystem* sounds = FindSoundSystem()) sounds->Manager.PlayInterfaceSound(name);
}

void PlayFrozenSoundEffectAt(std::string_view name, float x, float y, float z, float distance) {
    if (SoundSystem* sounds = FindSoundSystem())
        sounds->Manager.PlaySoundEffectAt(name, {x, y, z}, distance, 0.0f, nullptr, true);
}

void SetSoundsPaused(bool paused) {
    SoundSystem* sounds = FindSoundSystem();
    if (!sounds) return;
    sounds->Manager.Conditions.Paused = paused;
    sounds->Manager.OnPauseChanged();
}

void ApplySoundCategorySwitches() {
    SoundSystem* sounds = FindSoundSystem();
    if (!sounds) return;
    // The level's sounds end with it rather than resume in the next one.
    sounds->Manager.ClearLevelSounds();
    sounds->Manager.ApplyCategorySwitches(true);
}

void PlaySpeech(std::string_view name) {
    SoundSystem* sounds = FindSoundSystem();
    if (sounds && SoundSettings().PhrasesEnable) sounds->Player.PlayOneShot(SoundPath(name));
}

float GetSoundLength(std::string_view name) {
    SoundSystem* sounds = FindSoundSystem();
    if (!sounds) return 0.0f;
    const WaveFile* wave = sounds->Cache.FindWave(SoundPath(name));
    // A wave the device could not play (not PCM, a broken format) makes no sound and lasts 0.
    return wave && wave->IsPlayable() ? wave->Length() : 0.0f;
}

void DumpSoundInfo() {
    SoundSystem* sounds = FindSoundSystem();
    if (!sounds) return;
    GameTimer* timer = FindGameTimer();
    sounds->Manager.Dump(timer ? timer->FormatRealDate(true) : std::string());
}

void ApplySoundVolumes() {
    if (SoundSystem* sounds = FindSoundSystem()) sounds->Manager.ApplyVolumes();
}

void SetSoundListener(const AudioListener& listener) {
    SoundSystem* sounds = FindSoundSystem();
    if (!sounds) return;
    sounds->Device->SetListener(listener);
    sounds->Manager.SetListener(&listener);
}

void EmitSoundAt(std::string_view name, Vector3 point, float hearingRange, float noiseRadius,
                 Monster* source) {
    if (SoundSystem* sounds = FindSoundSystem())
        sounds->Manager.EmitSoundAt(name, point, hearingRange, noiseRadius, source);
}

}  // namespace w9

namespace w9 {

void ResetAmbientSound() {
    if (AmbientSound* ambient = FindAmbientSound()) ambient->Reset();
}

void AmbientSoundOnShot() {
    if (AmbientSound* ambient = FindAmbientSound()) ambient->OnShot();
}

void UpdateAmbientSound(float) {
    // The alarm decays with the game's time, which stands still while the clock does.
    AmbientSound* ambient = FindAmbientSound();
    const GameTimer* timer = FindGameTimer();
    if (ambient && timer) ambient->Decay(timer->GameFrameTime());
}

void PlayRandomAmbientSound(Random& random) {
    SoundSystem* sounds = FindSoundSystem();
    AmbientSound* ambient = FindAmbientSound();
    const SkySystem* sky = CurrentSky();
    if (!ambient || !sounds || !sky) return;
    std::string name = ambient->Choose(sky->IsSunUp(), sky->IsNight(), random);
    if (!name.empty()) sounds->Manager.PlayAmbientSound(name, false);
}

}  // namespace w9

namespace w9 {

PhraseTable ReadGamePhrases() {
    TextReader reader(GamePath("INI\\phrases"), true);
    return ReadPhrases(reader);
}

void SayPhrase(std::string_view name, int speaker) {
    if (PhraseManager* phrases = FindPhrases()) phrases->Say(name, speaker);
}

void UpdatePhrases() {
    if (PhraseManager* phrases = FindPhrases()) phrases->Update();
}

void ResetPhrases() {
    PhraseManager* phrases = FindPhrases();
    if (!phrases) return;
    phrases->ClearQueues();
    // After a game is loaded or begun, the real-time clock may stand earlier than when the last
    // phrases were said.
    phrases->ResetTimes();
}

}  // namespace w9
