// Timed slow motion: a list of segments, each lowering the clock's speed factor for a while. The
// head segment is the active one; where two slow motions overlap the larger factor wins, and
// in the last fifth of a segment its factor blends towards the next one's.
#pragma once

#include <functional>
#include <list>

namespace w9 {

struct SpeedSegment {
    float Duration = 0;   // game seconds the segment was made for
    float Remaining = 0;  // game seconds left
    float Target = 1;     // the factor the segment asks for
    float Current = 1;    // the factor applied now
    bool Active = false;
    // Whether activating it changed the speed: only then does its end undo that, even when
    // slow motion was switched off or on in between.
    bool Applied = false;
};

class SpeedSegments {
public:
    // The clock's speed factor, which an active segment multiplies.
    explicit SpeedSegments(float& velocity) : m_Velocity(velocity) {}
    SpeedSegments(const SpeedSegments&) = delete;
    SpeedSegments& operator=(const SpeedSegments&) = delete;

    // Whether segments change the speed at all (the setting SlomoEnabled), and how the main HUD
    // shows that slow motion is on; both belong to the game, which sets them.
    void SetEnabled(std::function<bool()> enabled) { m_Enabled = std::move(enabled); }
    void SetIndicator(std::function<void(bool shown)> indicator) {
        m_Indicator = std::move(indicator);
    }

    void Add(float duration, float factor);
    // Runs the segments for a frame of game time.
    void Advance(float gameFrameTime);
    // Ends every segment (a level is left or time jumps).
    void Free();

    // A saved list replaces the current one as it stands; the head is activated.
    void Restore(std::list<SpeedSegment> segments);

    const std::list<SpeedSegment>& Segments() const { return m_Segments; }
    bool Empty() const { return m_Segments.empty(); }

private:
    void Activate(SpeedSegment& segment);
    void Deactivate(SpeedSegment& segment);
    void SyncIndicator();

    float& m_Velocity;
    std::list<SpeedSegment> m_Segments;
    std::function<bool()> m_Enabled;
    std::function<void(bool)> m_Indicator;
    bool m_IndicatorShown = false;
};

// The slow motion that a strong event (a close shot, a blast) starts: half its strength as the
// factor, at least 0.2, for 2 s; an event whose factor would exceed 1 starts nothing.
void StartEventSlowMotion(SpeedSegments& segments, float strength);

}  // namespace w9
