// The device and everything that plays on it, from world set-up to shutdown.
#pragma once

#include <memory>
#include <optional>

#include "audio/music_manager.h"
#include "audio/music_player.h"
#include "audio/sound_effect.h"
#include "audio/sound_manager.h"
#include "platform/audio/audio_device.h"
#include "world/game_mode.h"

namespace w9 {

// What the music asks of the game: the screen and the run state as the game mode last told
// them, the clock, the strategic map and the characters near the local side.
class GameMusicSurroundings : public MusicSurroundings {
public:
    ScreenId Screen = ScreenId::MainMenu;
    RunState Running = RunState::Frozen;
    bool Loading = false;

    RunState Run() const override { return Running; }
    bool IsMainHud() const override { return Screen == ScreenId::MainHud; }
    bool IsLoading() const override { return Loading; }
    int Hour() const override;
    bool HasStrategicMap() const override { return Screen == ScreenId::StrategicMap; }
    bool IsSectorFreeOfEnemies(int sector) const override;
    std::optional<int> LevelSector() const override;
    // A character of the local side and one of a side it counts as its enemy are that close.
    bool EnemyWithin(float metres) const override;
};

// Made with the world's contents: opens the audio device (a silent one when none can be
// opened), reads the music's track list and lets the settings switch the music on and off.
struct SoundSystem {
    SoundSystem();
    ~SoundSystem();
    SoundSystem(const SoundSystem&) = delete;
    SoundSystem& operator=(const SoundSystem&) = delete;

    std::unique_ptr<AudioDevice> Device;
    SoundCache Cache;
    SoundManager Manager;
    MusicPlayer Player;
    GameMusicSurroundings World;
    std::unique_ptr<MusicManager> Music;
};

}  // namespace w9
