// How the clock and the pause reach the rest of the game: the application hands them this
// object, which asks and tells the subsystems on their behalf.
#pragma once

#include "world/game_requests.h"
#include "world/game_timer.h"
#include "world/pause_state.h"

namespace w9 {

class WorldLinks : public TimerSurroundings, public PauseSurroundings {
public:
    // TimerSurroundings
    bool VideoPlaying() override;
    void ExchangeVelocity(float& velocity) override;
    bool ReplayPaused() override;
    void NetworkStep(float realFrameTime) override;
    void NewEffectFrame() override;
    void MoveCamera(float realFrameTime) override;
    bool PauseStopsTime() override;
    void AdvanceEconomy(float gameSeconds) override;
    bool GameSessionActive() override;
    bool Loading() override;
    bool ScriptTimeEventsAllowed() override;
    void RealSecondPassed() override;
    void GameSecondPassed() override;
    void TimeAdvanced() override;
    void HourPassed() override;
    void DayPassed() override;
    void DayPeriodChanged(int period) override;
    void TimeOfDayJumped() override;

    // PauseSurroundings
    bool IsMultiplayer() override;
    int LocalSide() override;
    bool LocalSideEliminated() override;
    PauseSideInfo Side(int side) override;
    bool PauseSoundWanted() override;
    void PlayInterfaceSound(std::string_view name) override;
    void PostTutorialEvent(std::string_view text) override;
    void SetSoundsPaused(bool paused) override;
    bool Recording() override;
    void RecordPauseChange() override;
    void HardPauseChanged(bool on) override;
    void SendPauseRequest(PauseKind kind, bool on) override;
    void SendPauseBlock(std::span<const std::byte> block) override;
    void SetVelocity(float velocity) override;
    float GameFrameTime() override;
    void AnnounceRealTime() override;
    void DrawBudgets(const PauseState& pause) override;
};

}  // namespace w9
