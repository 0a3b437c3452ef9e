// The machine that runs a character's queue in game time: it hands the frame's time to the head
// node in slices, performs the head by its kind, ends it when its time is up, and chooses the
// idle, hurt, sleeping and death animations when there is nothing to run.
#pragma once

#include <algorithm>
#include <cstdint>

namespace w9 {

class Monster;
struct ActionNode;

class ActionExecutor {
public:
    // Performs the head node for a slice of seconds: true when it made progress or ended, false
    // when it cannot run now and keeps its time. Forced runs a node outside game time.
    bool ExecuteAction(float slice, bool forced);
    // Runs the queue for a frame time; returns the last slice (negative when none was run).
    float RunQueue(float frameTime);
    // Runs the head to its end at once, as the network asks; the head of that network id stays.
    void FinishHeadAction(std::int32_t networkId);
    // Picks the death animation once, and plays it when asked.
    int ChooseDeathAnimation(bool play);

    // The seconds of game time the character has run, scaled by its adrenaline.
    float ActionClock() const { return m_ActionClock; }
    void AddToActionClock(float seconds) { m_ActionClock += seconds; }
    // The poll of the sector places and the countdown it starts.
    void UpdateAreaPoll(float realStep, float step);
    int DeathAnim() const { return m_DeathAnim; }
    void ResetDeathAnim() { m_DeathAnim = -1; }
    void SetDeathAnim(int animation) { m_DeathAnim = animation; }

    // The test mode that cycles through every animation.
    bool AnimationTestMode = false;
    float AnimationTestTime = 0;
    int AnimationTestIndex = -1;
    // Counted down by the real time step while positive.
    float RealTimeCountdown = 0;
    // Seconds that what the character holds stays marked red after it was ordered shot at;
    // counted down by the game time step.
    float HighlightTimer = 0;
    // The 2-second poll of the sector places for a character of the local side.
    float AreaPollTimer = 0;
    // Seven seconds from entering a sector place; 1000000 while off.
    static constexpr float FullExitCountdown = 7.0f;
    static constexpr float ExitCountdownOff = 1000000.0f;
    float TriggerCountdown = ExitCountdownOff;
    // Seconds the character must still stand in an exit area of its sector before it may leave:
    // the full wait until the poll has found it there.
    float ExitCountdown() const { return std::min(TriggerCountdown, FullExitCountdown); }

private:
    // The result of the dispatch by kind.
    bool Dispatch(ActionNode& head, float slice);
    // The animation while nothing is queued; gives back the result.
    bool Epilogue(bool result);
    // Whether the character sleeps on; the result of the run when it does.
    bool SleepsOn(bool& result);
    void FallOffLadder();
    void PlayHurt();
    // Ends the head whose time is up: reported, kept for a replay, or popped.
    void EndHead();

    float m_ActionClock = 0;
    int m_DeathAnim = -1;
};

}  // namespace w9
