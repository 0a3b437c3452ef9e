// Decides which music plays: a state machine over the music states, driven by the events the
// game posts (game-mode changes, credits, the end of a game, the strategic map's clock and
// patrols, entering and leaving a sector, enemies in sight, shooting), by timers of its own, by
// a check every 10 seconds and by the player's notice that a track is about to end. A track that
// an event interrupts is remembered with its position, to resume when its state returns.
#pragma once

#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string_view>

#include "audio/music_player.h"
#include "audio/music_tracks.h"
#include "world/game_mode.h"

namespace w9 {

enum class MusicState : int {
    Undefined = 0,
    MenuState = 1,
    Credits = 2,
    OnMarchState = 3,
    mapAnxiety = 4,
    PeaceSector = 5,
    AnxietySector = 6,
    War = 7,
};

enum class MusicEvent : int {
    Undefined = 0,
    Credits = 1,
    GameOver = 2,
    DoneGame = 3,
    ChangeGameState = 4,
    MarchStarted = 5,
    MarchStopped = 6,
    PatrolEncountered = 7,
    PatrolLost = 8,
    AllLeaveSector = 9,
    EnterSector = 10,
    EnemyEncountered = 11,
    NoEnemies = 12,
    UnderFire = 13,
    FireStopped = 14,
    DeferredSetState = 15,
};

std::string_view MusicStateName(MusicState state);

enum class MusicFadeMode { Smooth, Abrupt };

// What the manager asks of the game around it; the defaults answer for a game without a level.
class MusicSurroundings {
public:
    virtual ~MusicSurroundings() = default;
    virtual RunState Run() const { return RunState::Frozen; }
    virtual bool IsMainHud() const { return false; }
    virtual bool IsLoading() const { return false; }
    virtual int Hour() const { return 14; }
    // The loaded level's sector, or none without a level.
    virtual std::optional<int> LevelSector() const { return std::nullopt; }
    virtual bool IsSectorFreeOfEnemies(int /*sector*/) const { return true; }
    virtual bool HasStrategicMap() const { return false; }
    virtual bool IsStrategicClockStopped() const { return false; }
    // Whether a character of the local side is within that distance of an enemy.
    virtual bool EnemyWithin(float /*metres*/) const { return false; }
};

class MusicManager {
public:
    MusicManager(MusicPlayer& player, const MusicSurroundings& surroundings,
                 MusicCategories categories);

    struct EventNode {
        float Delay = 0.0f;
        MusicEvent Kind = MusicEvent::Undefined;
        int Parameter = -1;
        // Replaced while the queue was being walked; removed after the walk.
        bool Dropped = false;
    };

    // Null when the event repeats the last queued one and was dropped; the caller may change the
    // delay and parameter of the node it gets.
    EventNode* PostEvent(MusicEvent kind);
    void Update(float dt);
    bool OnTrackEnding();
    void SetState(MusicState state, bool force);
    void SetEnabled(bool on);
    void StopForLoad();

    MusicState State() const { return m_State; }
    bool IsStopped() const { return m_Stopped; }
    std::size_t QueuedEvents() const { return m_Queue.size(); }
    std::size_t SavedStates() const { return m_Saved.size(); }
    std::size_t Timers() const { return m_Timers.size(); }
    const MusicRequest& Request() const { return m_Request; }
    float PeacePauseTimer() const { return m_PeacePause; }
    // The sector-entry code sets the enemy flag before it posts EnterSector.
    void SetEnemyFlag(bool on) { m_EnemyFlag = on; }

    // Told of every track that the manager starts or resumes, with the state it plays for, for
    // those who listen to the game from outside.
    std::function<void(MusicState, const MusicRequest&)> OnPlayed;

private:
    struct Timer {
        MusicEvent Watched;
        MusicEvent Post;
        bool Counting = true;
        float Reset = 0.0f;
        float Countdown = 0.0f;
    };
    struct Saved {
        MusicState State;
        MusicRequest Request;
    };

    void HandleEvent(const EventNode& node);
    void TellPlayed() const;
    void PeriodicCheck();
    void Leave(MusicState next);
    void FadeOutForMode(bool hold, bool longFade);
    void SaveCurrent();
    void RestoreSaved(MusicState state);
    bool HasSaved(MusicState state) const;
    void ApplyMarchVolume();
    void ArmTimer(MusicEvent watched, MusicEvent post, float seconds);
    void RemoveTimers(MusicEvent watched);
    void ResetSector();
    void PostDeferred(MusicEvent parameter, float delay);
    const MusicCategory* Category(MusicCategoryKind kind) const;

    MusicPlayer& m_Player;
    const MusicSurroundings& m_World;
    MusicCategories m_Categories;
    float m_CheckTimer = 10.0f;
    MusicState m_State = MusicState::Undefined;
    std::list<Saved> m_Saved;  // newest first
    std::list<Timer> m_Timers;
    int m_SectorId = -1;
    int m_CityTrack = -1;
    int m_WarEntry = -1;
    bool m_UnderFire = false;
    bool m_EnemyFlag = false;
    float m_PeacePause = 1000000.0f;
    bool m_Stopped = false;
    bool m_Patrol = false;
    std::list<EventNode> m_Queue;
    bool m_Walking = false;
    MusicFadeMode m_FadeMode = MusicFadeMode::Smooth;
    MusicRequest m_Request;
};

inline constexpr float MusicTimerOff = 1000000.0f;

}  // namespace w9
