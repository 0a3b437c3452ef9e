// What a character sees and who sees it: its sighting update, the sides that have spotted it and
// since when, the light on it, and the sight tests between characters.
#pragma once

#include <array>

#include "core/math/vector.h"
#include "world/monster_id.h"

namespace w9 {

class Monster;

inline constexpr float NotSeenForLong = 20.0f;

// The light at a point, 0 dark to 1 full light.
float ComputeLightLevel(const Vector3& point);

class MonsterPerception {
public:
    MonsterPerception();

    // The sighting of the frame: who this character notices and who notices it.
    void UpdateSighting(float step);
    bool CanSee(const Monster& other) const;
    bool SeesCharacter(const Monster& other) const;
    // A ray from the eye (raised by 0.1) reaches the point.
    bool IsPointInSight(const Vector3& point) const;
    Vector3 GetEyePoint() const;
    // A watcher asks whether an enemy has newly come into sight.
    bool SpotNewEnemy();
    float GetViewHalfAngle() const;
    // The weapon lies on the line to the point (and, when asked, is raised).
    bool IsAimedAt(const Vector3& point, bool raisedOnly) const;
    // Where this character believes the target to be.
    Vector3 GetKnownPosition(const Monster& target) const;
    // A member of a side friendly to this character's side that sees the target, or null.
    const Monster* FindFriendlySpotter(const Monster& target) const;
    // A side friendly to the given side has the character in its sight table.
    bool IsSeenByFriendOf(int side) const;
    // A character of a side hostile to this one's in its vision record, or null.
    Monster* FindEnemySighting() const;
    // How aware the side is of this character.
    float AwarenessOf(int side) const;

    // Per side: the character of that side that sees this one, and the seconds since it did.
    MonsterId SpottedBy(int side) const { return m_SpottedBy[side]; }
    void SetSpottedBy(int side, MonsterId spotter) { m_SpottedBy[side] = spotter; }
    float TimeSinceSeenBy(int side) const { return m_LastSeen[side]; }
    void SetTimeSinceSeenBy(int side, float seconds) { m_LastSeen[side] = seconds; }
    bool VisibleToSide(int side) const { return m_VisibleToSide[side]; }
    void SetVisibleToSide(int side, bool visible) { m_VisibleToSide[side] = visible; }

private:
    std::array<MonsterId, 16> m_SpottedBy{};
    std::array<float, 16> m_LastSeen{};
    std::array<bool, 16> m_VisibleToSide{};
};

}  // namespace w9
