#include "audio/game_sounds.h"

#include <memory>

#include "audio/ambient_sound.h"
#include "audio/music_manager.h"
#include "audio/phrases.h"
#include "audio/sound_manager.h"
#include "control/camera.h"
#include "control/camera/game_camera.h"
#include "core/base/installed.h"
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

class GameMusicSurroundings : public MusicSurroundings {
public:
    ScreenId Screen = ScreenId::MainMenu;
    RunState Running = RunState::Frozen;
    bool Loading = false;

    RunState Run() const override { return Running; }
    bool IsMainHud() const override { return Screen == ScreenId::MainHud; }
    bool IsLoading() const override { return Loading; }
    int Hour() const override {
        const GameTimer* timer = FindGameTimer();
        return timer ? timer->Date().Hour : 14;
    }
    bool HasStrategicMap() const override { return Screen == ScreenId::StrategicMap; }
    bool IsSectorFreeOfEnemies(int sector) const override {
        StratWorld* world = StrategicWorld();
        StratSector* record = world ? world->Sector(sector) : nullptr;
        return !record || record->IsFreeOfEnemies();
    }
    std::optional<int> LevelSector() const override {
        const Level* level = CurrentLevel();
        if (!level) return std::nullopt;
        return level->SectorIndex();
    }
    // A character of the local side and one of a side it counts as its enemy are that close.
    bool EnemyWithin(float metres) const override {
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
};

// The device and everything that plays on it, from world set-up to shutdown.
struct SoundSystem {
    explicit SoundSystem(std::unique_ptr<AudioDevice> device)
        : Device(std::move(device)),
          Cache(*Device),
          Manager(Cache, CurrentEffectWorld()),
          Player(*Device) {}

    std::unique_ptr<AudioDevice> Device;
    SoundCache Cache;
    SoundManager Manager;
    MusicPlayer Player;
    GameMusicSurroundings World;
    std::unique_ptr<MusicManager> Music;
};

std::unique_ptr<SoundSystem> g_Sounds;
std::unique_ptr<AmbientSound> g_Ambient;
std::unique_ptr<PhraseManager> g_Phrases;

PhraseSurroundings GamePhraseSurroundings() {
    PhraseSurroundings world;
    world.Now = [] {
        const GameTimer* timer = FindGameTimer();
        return timer ? timer->GlobalRealTime() : 0.0;
    };
    world.CommonMinRelax = [] { return ConsoleVars().PhrasesCommonMinRelax; };
    world.SpeakerName = [](int id) { return CharacterNameById(id); };
    world.Say = [](std::string_view phrase, std::string_view speaker) {
        PostQuestEventWithName(phrase, speaker);
    };
    return world;
}

MusicCategories LoadMusicTracks() {
    TextReader reader(GamePath("INI\\MusicManager.ini"));
    if (!reader.HasSource()) {
        LogMessage(LogLevel::Serious,
                   "The music's track list \"INI\\MusicManager.ini\" is missing");
    }
    return ReadMusicTracks(reader);
}

}  // namespace

SoundManager* CurrentSoundManager() { return g_Sounds ? &g_Sounds->Manager : nullptr; }

const SoundCache* CurrentSoundCache() { return g_Sounds ? &g_Sounds->Cache : nullptr; }

AudioDevice* BeginVideoSound() {
    if (!g_Sounds) return nullptr;
    g_Sounds->Player.FadeAllOut(VideoMusicFadeSeconds);
    return g_Sounds->Device.get();
}

void SeekMusic(double seconds) {
    if (g_Sounds) g_Sounds->Player.SeekCurrent(seconds);
}

MusicManager* CurrentMusicManager() { return g_Sounds ? g_Sounds->Music.get() : nullptr; }

void CreateSoundSystem() {
    AudioDeviceResult opened = OpenAudioDevice();
    if (!opened.Message.empty()) LogMessage(LogLevel::Important, "{}", opened.Message);
    g_Sounds = std::make_unique<SoundSystem>(std::move(opened.Device));
    g_Sounds->Music =
        std::make_unique<MusicManager>(g_Sounds->Player, g_Sounds->World, LoadMusicTracks());
    if (Config* config = Installed<Config>::Find()) {
        config->Hooks.MusicEnabledChanged = [](bool on) {
            if (MusicManager* music = CurrentMusicManager()) music->SetEnabled(on);
        };
    }
}

void DeleteSoundSystem() {
    if (Config* config = Installed<Config>::Find()) config->Hooks.MusicEnabledChanged = {};
    g_Sounds.reset();
}

void PostMusicEvent(MusicEvent event) {
    if (g_Sounds) g_Sounds->Music->PostEvent(event);
}

namespace {

// Placed sounds are heard from the camera; without one none is heard.
void FollowCamera() {
    const Camera* camera = FindCamera();
    if (!camera) return g_Sounds->Manager.SetListener(nullptr);
    AudioListener listener;
    listener.Position = camera->Position();
    listener.Front = camera->Look();
    listener.Up = camera->Up();
    SetSoundListener(listener);
}

}  // namespace

void UpdateMusic(float realFrameTime) {
    if (!g_Sounds) return;
    FollowCamera();
    g_Sounds->Music->Update(realFrameTime);
    SoundFrame frame;
    frame.MainHud = g_Sounds->World.IsMainHud();
    if (const GameTimer* timer = FindGameTimer()) frame.GameSpeed = timer->Velocity();
    g_Sounds->Manager.Update(frame);
    g_Sounds->Device->Update(realFrameTime);
}

void StopAllMusic() {
    if (g_Sounds) g_Sounds->Player.StopAll();
}

void StopMusicForLoad() {
    if (g_Sounds) g_Sounds->Music->StopForLoad();
}

void AdvanceMusicPlayer(float realSeconds) {
    if (!g_Sounds) return;
    g_Sounds->Player.Update(realSeconds);
    g_Sounds->Device->Update(realSeconds);
}

void TellSoundsGameMode(ScreenId screen, RunState run) {
    if (!g_Sounds) return;
    g_Sounds->World.Screen = screen;
    g_Sounds->World.Running = run;
    g_Sounds->Manager.Conditions.Screen = screen;
    g_Sounds->Manager.OnGameModeChanged();
}

void PlayInterfaceSound(std::string_view name) {
    if (g_Sounds) g_Sounds->Manager.PlayInterfaceSound(name);
}

void PlayFrozenSoundEffectAt(std::string_view name, float x, float y, float z, float distance) {
    if (g_Sounds)
        g_Sounds->Manager.PlaySoundEffectAt(name, {x, y, z}, distance, 0.0f, nullptr, true);
}

void SetSoundsPaused(bool paused) {
    if (!g_Sounds) return;
    g_Sounds->Manager.Conditions.Paused = paused;
    g_Sounds->Manager.OnPauseChanged();
}

void ApplySoundCategorySwitches() {
    if (!g_Sounds) return;
    // The level's sounds end with it rather than resume in the next one.
    g_Sounds->Manager.ClearLevelSounds();
    g_Sounds->Manager.ApplyCategorySwitches(true);
}

void PlaySpeech(std::string_view name) {
    if (g_Sounds && SoundSettings().PhrasesEnable) g_Sounds->Player.PlayOneShot(SoundPath(name));
}

float GetSoundLength(std::string_view name) {
    if (!g_Sounds) return 0.0f;
    const WaveFile* wave = g_Sounds->Cache.FindWave(SoundPath(name));
    // A wave the device could not play (not PCM, a broken format) makes no sound and lasts 0.
    return wave && wave->IsPlayable() ? wave->Length() : 0.0f;
}

void DumpSoundInfo() {
    if (!g_Sounds) return;
    GameTimer* timer = FindGameTimer();
    g_Sounds->Manager.Dump(timer ? timer->FormatRealDate(true) : std::string());
}

void ApplySoundVolumes() {
    if (g_Sounds) g_Sounds->Manager.ApplyVolumes();
}

void SetSoundListener(const AudioListener& listener) {
    if (!g_Sounds) return;
    g_Sounds->Device->SetListener(listener);
    g_Sounds->Manager.SetListener(&listener);
}

void EmitSoundAt(std::string_view name, Vector3 point, float hearingRange, float noiseRadius,
                 Monster* source) {
    if (g_Sounds) g_Sounds->Manager.EmitSoundAt(name, point, hearingRange, noiseRadius, source);
}

}  // namespace w9

namespace w9 {

void CreateAmbientSound() { g_Ambient = std::make_unique<AmbientSound>(); }

void DeleteAmbientSound() { g_Ambient.reset(); }

void ResetAmbientSound() {
    if (g_Ambient) g_Ambient->Reset();
}

void AmbientSoundOnShot() {
    if (g_Ambient) g_Ambient->OnShot();
}

void UpdateAmbientSound(float) {
    // The alarm decays with the game's time, which stands still while the clock does.
    const GameTimer* timer = FindGameTimer();
    if (g_Ambient && timer) g_Ambient->Decay(timer->GameFrameTime());
}

void PlayRandomAmbientSound(Random& random) {
    const SkySystem* sky = CurrentSky();
    if (!g_Ambient || !g_Sounds || !sky) return;
    std::string name = g_Ambient->Choose(sky->IsSunUp(), sky->IsNight(), random);
    if (!name.empty()) g_Sounds->Manager.PlayAmbientSound(name, false);
}

}  // namespace w9

namespace w9 {

void LoadPhrases() {
    TextReader reader(GamePath("INI\\phrases"), true);
    g_Phrases = std::make_unique<PhraseManager>(ReadPhrases(reader), GamePhraseSurroundings());
}

void FreePhrases() { g_Phrases.reset(); }

void SayPhrase(std::string_view name, int speaker) {
    if (g_Phrases) g_Phrases->Say(name, speaker);
}

void UpdatePhrases() {
    if (g_Phrases) g_Phrases->Update();
}

void ResetPhrases() {
    if (!g_Phrases) return;
    g_Phrases->ClearQueues();
    // After a game is loaded or begun, the real-time clock may stand earlier than when the last
    // phrases were said.
    g_Phrases->ResetTimes();
}

}  // namespace w9
