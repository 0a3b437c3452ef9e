// The three pauses that stop game time (the player's pause, the hard pause that events also
// raise after a delay, and the automatic pause of camera paths), their announcements and sound,
// and in a network game the per-side pause budget: a side may hold the game paused only while
// its budget lasts, and a side that has used it up plays on in real time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace w9 {

class TextReader;
class TextStream;

inline constexpr int PauseSideSlots = 8;

// Bits of a side's pause flags, and of the saved and sent flags word (with AutoBit).
namespace PauseBit {
inline constexpr std::uint8_t Pause = 1;
inline constexpr std::uint8_t Hard = 2;
inline constexpr std::uint8_t Auto = 4;
}  // namespace PauseBit

enum class PauseKind : int { Pause = 1, Hard = 2 };

// A side as the budget sees it.
struct PauseSideInfo {
    bool HasPlayer = false;
    int Player = -1;
    int Members = 0;
    int IdleMembers = 0;  // members with an empty action queue
    int BusyMembers = 0;  // members whose current action is of kind 4
};

struct MultiplayerPauseSettings {
    float Budget = 0;           // seconds of pause each side may use
    bool SharedBudget = false;  // a player's sides share one budget by their member counts
    bool SlowMotion = false;
    float SlowFactor = 1.0f;
};

// What the pause asks of the rest of the game and tells it; wired up by the application.
class PauseSurroundings {
public:
    virtual ~PauseSurroundings() = default;
    virtual bool IsMultiplayer() { return false; }
    virtual bool Loading() { return false; }
    virtual int LocalSide() { return 0; }
    virtual bool LocalSideEliminated() { return false; }
    virtual PauseSideInfo Side(int /*side*/) { return {}; }
    virtual bool PauseSoundWanted() { return false; }  // in the main HUD with PlayPauseSound on
    virtual void PlayInterfaceSound(std::string_view /*name*/) {}
    virtual void PostTutorialEvent(std::string_view /*text*/) {}
    virtual void SetSoundsPaused(bool /*paused*/) {}
    virtual bool Recording() { return false; }
    virtual void RecordPauseChange() {}
    // The selected character and its action graph follow the hard pause.
    virtual void HardPauseChanged(bool /*on*/) {}
    virtual void SendPauseRequest(PauseKind /*kind*/, bool /*on*/) {}
    virtual void SendPauseBlock(std::span<const std::byte> /*block*/) {}
    virtual void SetVelocity(float /*velocity*/) {}
    virtual float GameFrameTime() { return 0; }
    // The message log line and the red "Real-Time" of a side whose budget ran out, and the
    // grenade rule of the game settings.
    virtual void AnnounceRealTime() {}
    // The budgets of the sides on screen, at the end of each network step.
    virtual void DrawBudgets(const class PauseState& /*pause*/) {}
};

class PauseState {
public:
    // The size of the pause-state block that the network carries.
    static constexpr std::size_t BlockSize = 76;

    explicit PauseState(PauseSurroundings& surroundings) : m_Surroundings(surroundings) {}
    PauseState(const PauseState&) = delete;
    PauseState& operator=(const PauseState&) = delete;

    // Game time stands still: slow-motion mode is off and a pause is on.
    bool IsPaused() const { return !m_SlowMotion && (m_Pause || m_HardPause || m_AutoPause); }
    bool Pause() const { return m_Pause; }
    bool HardPause() const { return m_HardPause; }
    bool AutoPause() const { return m_AutoPause; }
    bool LocalPause() const { return m_LocalPause; }
    bool LocalHardPause() const { return m_LocalHardPause; }
    bool SlowMotionMode() const { return m_SlowMotion; }
    void SetSlowMotionMode(bool on) { m_SlowMotion = on; }
    float SlowFactor() const { return m_SlowFactor; }
    float Countdown() const { return m_Countdown; }
    // The scheduled pause of a loaded game, as its save kept it.
    void RestoreCountdown(float seconds) { m_Countdown = seconds; }

    void SetAutoPauseLock(bool locked) { m_AutoPauseLock = locked; }
    bool AutoPauseLocked() const { return m_AutoPauseLock; }

    void SetPause(bool on);
    void SetHardPause(bool on);
    void SetAutoPause(bool on);
    // The entry points of players and events; in a network game they become messages.
    void RequestPause(bool on);
    void RequestHardPause(bool on);
    // Switches the three pauses off, as new games and loads do.
    void SwitchAllOff();

    // Raises the hard pause after a delay in game seconds (at once for none).
    void ScheduleHardPause(float delay);
    // The tactical frame counts the delay down by the game frame time.
    void CountDown(float gameFrameTime);

    // The saved word: auto x 4 + hard x 2 + pause.
    int FlagsWord() const;
    // A saved word read back; without the slow-motion key the mode is off.
    void ApplySaved(int flags, bool slowMotion);
    // The pause's block of a saved game; a network game also keeps the slow-motion mode.
    void Write(TextStream& stream) const;
    void Read(TextReader& reader);

    // Network budget.
    void InitBudgets(const MultiplayerPauseSettings& settings);
    void SetSidePauseFlag(PauseKind kind, bool on, int side);
    std::array<std::byte, BlockSize> BuildBlock() const;
    // A received block; a short block, or a side outside the slots, is ignored.
    void ApplyBlock(std::span<const std::byte> block);
    void ComputeDrainRates();
    void TickBudgets(float realFrameTime);
    bool IsLocalBudgetExhausted();
    void SwitchToRealTime();
    void AddBudget(float seconds);
    void TransferBudget(int from, int to, float seconds);
    void CopySideSlot(int from, int to);
    void ClearSideFlags(int side);

    std::uint8_t SideFlags(int side) const { return InSlots(side) ? m_SideFlags[side] : 0; }
    float Budget(int side) const { return InSlots(side) ? m_Budget[side] : 0; }
    float RemainingBudget(int side) const { return InSlots(side) ? m_Remaining[side] : 0; }
    float DrainRate(int side) const { return InSlots(side) ? m_DrainRate[side] : 0; }
    float LongPauseTime() const { return m_LongPauseTime; }
    // Real seconds of the match, and the game seconds in which it was not paused.
    float MatchRealTime() const { return m_RealTimeCount; }
    float MatchRunningTime() const { return m_GameTimeCount; }
    void SetLongPauseLimit(float seconds) { m_LongPauseLimit = seconds; }

    static bool InSlots(int side) { return side >= 0 && side < PauseSideSlots; }

private:
    void SetFlag(bool& flag, bool& local, std::uint8_t bit, bool on, std::string_view onText,
                 std::string_view offText);
    void RequestFlag(bool on, bool& local, std::uint8_t bit, PauseKind kind);
    void SendBlock();
    void RecordChange();

    PauseSurroundings& m_Surroundings;
    bool m_AutoPauseLock = false;
    bool m_SlowMotion = false;
    float m_SlowFactor = 1.0f;
    bool m_Pause = false;
    bool m_HardPause = false;
    bool m_AutoPause = false;
    bool m_LocalPause = false;
    bool m_LocalHardPause = false;
    float m_Countdown = 0;  // game seconds until a scheduled hard pause
    std::array<std::uint8_t, PauseSideSlots> m_SideFlags{};
    std::array<float, PauseSideSlots> m_Budget{};
    std::array<float, PauseSideSlots> m_Remaining{};  // -1 once used up
    std::array<float, PauseSideSlots> m_DrainRate{};
    float m_RealTimeCount = 0;
    float m_GameTimeCount = 0;
    float m_LongPauseTime = 0;   // seconds the local side has kept a pause
    float m_LongPauseLimit = 0;  // 0: no warning
};

// The game's pauses: the world's, or the ones a test installed; null while there are none.
PauseState* FindPause();

}  // namespace w9
