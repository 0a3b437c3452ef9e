// The game's settings, read at start-up from "Config.w9c" (plain text in the data-file dialect:
// keywords and their values, in any order) and written back by the options screens and wherever
// a setting changes while the game runs. What a change means to the game (music switched on or
// off, the camera rules loaded with the settings) the application installs as hooks. The
// application installs the one instance (Installed<Config>).
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "core/files/file_error.h"
#include "core/files/game_path.h"

namespace w9 {

class TextReader;
class TextStream;

// Texture formats, by their stored numbers; the names are those the file may use.
enum class TextureFormatCode : int {
    A8R8G8B8 = 21,
    X8R8G8B8 = 22,
    R5G6B5 = 23,
    A4R4G4B4 = 26,
    X4R4G4B4 = 30,
};

struct ConfigHooks {
    // Resets the automatic-camera state and loads its rules; called by every Load.
    std::function<void()> LoadCameraRules;
    // Switches the music when MusicEnable changes.
    std::function<void(bool on)> MusicEnabledChanged;
    // Resets the graphics device when the trees' alpha changes.
    std::function<void()> ResetDevice;
};

struct Config {
    static constexpr const char* FileName = "Config.w9c";
    static constexpr int AutoCameraEventCount = 12;
    // The longest texts the file's fields hold; longer ones are cut.
    static constexpr std::size_t MaxScenarioLength = 31;
    static constexpr std::size_t MaxAddressLength = 255;
    static constexpr std::size_t MaxPlayerNameLength = 119;

    bool FXSoundEnable = true;
    float FXSoundVolume = 1.0f;
    bool AmbientSoundEnable = true;
    int AmbientSoundVolume = 0;
    bool OneBitAlphaTrees = false;
    bool MusicEnable = true;
    int MusicVolume = -1000;
    float GammaValue = 0.3f;
    bool FullScreen = true;
    int ScreenSizeX = 1024;
    int ScreenSizeY = 768;
    int MinDepthBits = 24;
    int MinStencilBits = 0;
    int TextureFormat = static_cast<int>(TextureFormatCode::A8R8G8B8);
    bool CompressedTextures = false;
    bool HiResTextures = true;
    bool Highlights = true;
    bool Filtering = true;
    int ShadowDetails = 2;
    bool PhrasesEnable = true;
    bool StartMainMenu = true;
    bool ShowVideo = true;
    bool ShouldPlayPromo = true;
    bool FastStartEnabled = false;
    bool AlternativeControl = false;
    bool PositionCameraImmediately = false;
    bool SpecularMaps = false;
    // One per automatic-camera event, set by the camera rules; not stored in the file.
    std::array<int, AutoCameraEventCount> AutoCamera{4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4};
    bool ASEnable = true;
    bool ASOnCombatStart = true;
    bool ASOnCombatEnd = false;
    bool ASHourly = false;
    float SynchPosInterval = 1.0f;
    std::string LastScenario = "--**--**--**--";
    int LastProvider = 0;
    int LastDeviceIndex = 0;
    std::string LastAddress;
    int LastPort = 0;
    std::string LastPlayerName;
    // The port that a network game uses when the player names none, and the number that a host
    // and its clients must share (another program's connects and searches are not answered).
    int NetDefaultPort = 27315;
    int NetApplicationId = 0x57395631;
    bool SlomoEnabled = true;
    bool TransparentBrokenWindows = true;
    bool DrawActionIcons = false;
    bool PromptForUpdate = true;
    bool PlayPauseSound = true;
    bool RestrictedPathfinding = true;  // always on after reading
    bool ShowWeaponOnShoulder = true;
    bool UseForceMiss = true;
    bool UseSilencerDamage = true;
    bool UseOpticsDamage = true;
    // The civilians a level may hold (-1: no limit); quests and saves change it too.
    int MaxCivilians = -1;

    ConfigHooks Hooks;

    // Loads the camera rules, then reads the file (the data root first); false when the file
    // cannot be read, which leaves every setting as it was.
    bool Load(const GamePath& name = FileName);
    // Reads keys until the end of the data; a key that is absent keeps its value, a word that is
    // no key is skipped. False when the reader has no source.
    bool Read(TextReader& reader);
    // Replaces the file with every stored setting; null on success.
    [[nodiscard]] std::optional<FileError> Save(const GamePath& name = FileName) const;
    void Write(TextStream& stream) const;

    bool IsMusicEnabled() const { return MusicEnable; }
    void SetMusicEnabled(bool on);
    void SetOneBitAlphaTrees(bool on);
};

}  // namespace w9
