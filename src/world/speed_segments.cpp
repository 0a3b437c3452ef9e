#include "world/speed_segments.h"

#include <algorithm>
#include <iterator>

namespace w9 {

namespace {
constexpr float ShortestRest = 0.001f;  // seconds; a shorter rest of a split segment is dropped
constexpr float BlendPart = 0.2f;       // the closing part of a segment that blends to the next
}  // namespace

void SpeedSegments::Activate(SpeedSegment& segment) {
    if (segment.Active) return;
    segment.Active = true;
    if (m_Enabled && !m_Enabled()) return;
    m_Velocity *= segment.Current;
    segment.Applied = true;
}

void SpeedSegments::Deactivate(SpeedSegment& segment) {
    if (!segment.Active) return;
    segment.Active = false;
    if (!segment.Applied) return;
    segment.Applied = false;
    if (segment.Current != 0) m_Velocity /= segment.Current;
    m_Velocity = std::min(m_Velocity, 1.0f);
}

void SpeedSegments::SyncIndicator() {
    // A frame's step takes the head off and puts it back; the indicator hears only real changes,
    // so that its blink is not started again every frame.
    bool shown = !m_Segments.empty() && m_Segments.front().Applied;
    if (shown == m_IndicatorShown) return;
    m_IndicatorShown = shown;
    if (m_Indicator) m_Indicator(shown);
}

void SpeedSegments::Add(float duration, float factor) {
    if (m_Segments.empty()) {
        m_Segments.push_back({duration, duration, factor, factor, false});
        Activate(m_Segments.front());
        SyncIndicator();
        return;
    }
    Deactivate(m_Segments.front());
    float rest = duration;
    for (auto it = m_Segments.begin(); it != m_Segments.end() && rest > 0;) {
        float larger = std::max(it->Target, factor);
        if (rest >= it->Remaining) {
            it->Target = larger;
            it->Current = std::max(it->Current, factor);
            rest -= it->Remaining;
            ++it;
            continue;
        }
        m_Segments.insert(it, {duration, rest, larger, larger, false});
        it->Remaining -= rest;
        if (it->Remaining < ShortestRest) m_Segments.erase(it);
        rest = 0;
        break;
    }
    if (rest > 0) m_Segments.push_back({duration, rest, factor, factor, false});
    Activate(m_Segments.front());
    SyncIndicator();
}

void SpeedSegments::Advance(float gameFrameTime) {
    float left = gameFrameTime;
    bool headIsNew = false;  // a segment that follows a finished one runs even with no time left
    while (!m_Segments.empty() && (left > 0 || headIsNew)) {
        headIsNew = false;
        SpeedSegment& head = m_Segments.front();
        float speed = m_Velocity != 0 ? m_Velocity : 1.0f;
        head.Remaining -= left / speed;
        Deactivate(head);
        if (head.Remaining > 0) {
            float blendSpan = head.Duration * BlendPart;
            if (head.Remaining < blendSpan && blendSpan > 0) {
                auto next = std::next(m_Segments.begin());
                float nextTarget = next != m_Segments.end() ? next->Target : 1.0f;
                float reached = 1.0f - head.Remaining / blendSpan;
                head.Current = head.Target + (nextTarget - head.Target) * reached;
            }
            Activate(head);
            break;
        }
        float overshoot = -head.Remaining;
        m_Segments.pop_front();
        left = overshoot * (m_Velocity != 0 ? m_Velocity : 1.0f);
        headIsNew = true;
    }
    SyncIndicator();
}

void SpeedSegments::Free() {
    for (SpeedSegment& segment : m_Segments) Deactivate(segment);
    m_Segments.clear();
    SyncIndicator();
}

void SpeedSegments::Restore(std::list<SpeedSegment> segments) {
    Free();
    m_Segments = std::move(segments);
    for (SpeedSegment& segment : m_Segments) segment.Active = segment.Applied = false;
    if (!m_Segments.empty()) Activate(m_Segments.front());
    SyncIndicator();
}

void StartEventSlowMotion(SpeedSegments& segments, float strength) {
    float factor = std::max(strength * 0.5f, 0.2f);
    if (factor > 1.0f) return;
    segments.Add(2.0f, factor);
}

}  // namespace w9
