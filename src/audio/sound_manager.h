// The one object through which the game plays the sounds it may later stop, move or silence:
// interface clicks and loops, ambient sounds and sounds placed in the world. Every playing sound
// sits in one of five categories, and each category is switched on or off by the screen, the
// pause and level loading: switching one off holds its sounds, switching it on resumes them, and
// a sound played into a silenced category is dropped.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "audio/sound_effect.h"
#include "world/game_mode.h"

namespace w9 {

class EffectEntry;
class EffectWorld;
class Monster;

enum class SoundCategory : int {
    Ambient = 0,
    Interface = 1,
    World = 2,
    Level = 3,  // no play call uses it
    InterfaceLoop = 4,
};
inline constexpr int SoundCategoryCount = 5;

// Names a playing sound for its caller; it owns nothing. A handle whose sound ended names
// nothing.
struct SoundHandle {
    int Key = -1;
    int Category = SoundCategoryCount;

    bool IsEmpty() const { return Key == -1; }
};

// What decides which categories are on.
struct SoundConditions {
    ScreenId Screen = ScreenId::MainMenu;
    // The pause or the hard pause (not the automatic pause nor slow motion).
    bool Paused = false;
    bool Loading = false;
};

// A sound that began to play: its wave's path below the game folder and, for a placed one, where
// it plays.
struct StartedSound {
    std::string Path;
    bool Placed = false;
    Vector3 Point;
};

class SoundManager {
public:
    // The fire-and-forget sounds become entries of the effect world; without one they are
    // dropped.
    SoundManager(SoundCache& cache, EffectWorld* effects);
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    SoundConditions Conditions;
    // Told of every sound that begins to play, for those who listen to the game from outside.
    std::function<void(const StartedSound&)> OnStarted;

    SoundHandle PlayInterfaceSound(std::string_view name);
    SoundHandle PlayInterfaceLoop(std::string_view name, bool loop);
    SoundHandle PlayAmbientSound(std::string_view name, bool loop);
    // A placed sound heard only within the hearing range of the listener; a source raises its
    // noise first, wherever the listener is, since what the characters hear is part of the game
    // and the same for every player.
    void PlaySoundAt(std::string_view name, Vector3 point, float minDistance, float hearingRange,
                     float noiseRadius, Monster* source, bool followsGameSpeed, bool stopsOnPause);
    // The same without the distance test, with a handle; a looping one plays until stopped.
    SoundHandle PlayWorldSound(std::string_view name, Vector3 point, float minDistance,
                               float maxDistance, float noiseRadius, Monster* source,
                               bool followsGameSpeed, bool stopsOnPause, bool loop = false);
    // Plays an instance in a category; the empty handle when it was dropped.
    SoundHandle Play(std::unique_ptr<SoundInstance> instance, SoundCategory category,
                     bool stopsOnPause);

    // A sound that plays to its end and is forgotten (shots, impacts, doors), registered in the
    // effect world: a placed one at the effects volume, otherwise at the ambient volume. It
    // falls silent with the world's sounds unless it is persistent (the menus' sounds, which
    // play in every run state). Null when it was dropped.
    EffectEntry* StartEffect(std::unique_ptr<SoundInstance> instance, bool ambientVolume,
                             bool persistent = false);
    // The placed fire-and-forget sound within the hearing range of the listener; a source
    // raises its noise first, wherever the listener is.
    void EmitSoundAt(std::string_view name, Vector3 point, float hearingRange, float noiseRadius,
                     Monster* source);
    // The same without the distance test, where the maximum distance takes the hearing range's
    // place; with persistent it plays also while the world is frozen.
    EffectEntry* PlaySoundEffectAt(std::string_view name, Vector3 point, float maxDistance,
                                   float noiseRadius, Monster* source, bool persistent);

    void StopSound(SoundHandle handle);
    void SetSoundPosition(SoundHandle handle, Vector3 point);
    // The instance a handle names, or null.
    SoundInstance* Find(SoundHandle handle);

    // Reads the volumes from the settings again and sets them on every sound.
    void ApplyVolumes();
    // The switch pass: with stopAll every sound of a category switched off is held, otherwise
    // only those that stop on pause.
    void ApplyCategorySwitches(bool stopAll);
    void OnGameModeChanged() { ApplyCategorySwitches(true); }
    void OnPauseChanged() { ApplyCategorySwitches(false); }
    void SetForceEnabled(bool on) { m_ForceEnabled = on; }
    bool IsCategoryEnabled(int category) const;
    bool IsMuted(SoundCategory category) const;
    int Volume(SoundCategory category) const;
    std::size_t Count(SoundCategory category) const;
    // The state of every category for the dump file, under a line with the date and time.
    std::string DumpText(std::string_view dateTime) const;
    // Appends that text to "SoundMgrInfo.Dump" in the game folder; false when it could not be
    // written.
    bool Dump(std::string_view dateTime) const;

    // Where the listener is this frame; without one, placed sounds with a hearing range are
    // not played.
    void SetListener(const AudioListener* listener);
    // The frame step: ends the sounds that have finished.
    void Update(const SoundFrame& frame);
    // Ends every sound.
    void Clear();
    // Ends the sounds of the level: world and ambient sounds (the effect world ends its own).
    void ClearLevelSounds();

private:
    struct Slot {
        std::unique_ptr<SoundInstance> Instance;
        bool Stopped = false;
        bool StopsOnPause = false;
        bool Done = false;
        int Key = 0;
    };
    struct CategoryList {
        std::list<Slot> Slots;  // newest first
        int KeyCounter = 0;
        bool Muted = false;
        int Volume = 0;
    };

    std::unique_ptr<SoundInstance> MakeFlat(std::string_view name, bool loop,
                                            bool needsAmbientSwitch);
    std::unique_ptr<SoundInstance> MakePlaced(std::string_view name, Vector3 point,
                                              float minDistance, float maxDistance,
                                              bool followsGameSpeed);
    Slot* FindSlot(SoundHandle handle);
    // A listener stands within the range of the point.
    bool InHearingRange(Vector3 point, float hearingRange) const;
    void TellStarted(const SoundInstance& instance) const;

    SoundCache& m_Cache;
    std::array<CategoryList, SoundCategoryCount> m_Categories;
    std::array<int, SoundCategoryCount> m_DefaultVolumes{};
    // Holds or resumes the fire-and-forget sounds that are not persistent.
    void HoldEffects(bool hold);

    EffectWorld* m_World;
    SoundFrame m_Frame;
    std::vector<std::int32_t> m_Effects;  // serials of the entries
    bool m_EffectsHeld = false;
    bool m_ForceEnabled = false;
    bool m_HasListener = false;
    Vector3 m_ListenerPosition;
};

// The noise a sound of a character makes, for the other sides' AI and for the local side's
// characters to hear.
void RaiseNoise(Monster* source, Vector3 point, float radius);

}  // namespace w9
