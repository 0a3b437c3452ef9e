// What a character sees and who sees it: its sighting update, the sides that have spotted it and
// since when, the light on it, the viewers that are noticing it, and the sight tests between
// characters.
#pragma once

#include <array>
#include <vector>

#include "core/math/vector.h"
#include "world/monster_id.h"

namespace w9 {

class Monster;
struct DetectionInput;

inline constexpr float NotSeenForLong = 20.0f;

// The light at a point, 0.2 dark to 1 full light.
float ComputeLightLevel(const Vector3& point);

// A viewer that has the character in sight and the seconds it still needs to notice it (at or
// below 0 noticed; CannotNotice when it cannot).
struct SeeMeEntry {
    MonsterId Viewer;
    float TimeToNotice = 0;
    float Unrefreshed = 0;  // seconds since a line test last refreshed the entry
    bool Refreshed = false;
};

// The character seen as a target: its cached light and the viewers noticing it, newest first.
struct VisibilityCache {
    Vector3 LightPosition{1000000, 1000000, 1000000};
    int DetectionPose = -1;
    int DetectionMoveMode = 0;
    bool LightDirty = true;
    float StaticLight = -1;
    float DynamicLight = -1;
    Vector3 MovedPosition{1000000, 1000000, 1000000};
    std::vector<SeeMeEntry> SeeMeInfo;

    void Init() { *this = VisibilityCache{}; }
    void Clear() { SeeMeInfo.clear(); }
    SeeMeEntry* Find(MonsterId viewer);
};

class MonsterPerception {
public:
    MonsterPerception();

    // The sighting of the frame: which sides see this character, and what follows when one
    // notices it.
    void UpdateSighting(float step);
    // The reaction of a spotter of the local side to a character it spotted: flags of
    // SpottingFlag.
    void OnSpotted(Monster& spotted, int flags);

    // The line from the eye (or the weapon) to the target is clear of level and smoke; with
    // wantNoticed the target must also be faced and noticed by this side or a friend's.
    bool CheckSight(const Monster& target, bool wantNoticed, bool& blocked, bool fromWeapon,
                    bool checkFits) const;
    bool SeesCharacter(const Monster& other, bool wantNoticed = true) const;
    bool CheckFireLine(const Monster& other, bool wantNoticed, bool checkFits) const;
    bool CanSee(const Monster& other) const;
    // Whether something at the point (a blast) has a clear line to the middle of the body or,
    // over low cover, to the head.
    bool CanSee(const Vector3& point) const;
    // A ray from the eye to the point (raised by 0.1) is clear of level and smoke.
    bool IsPointInSight(const Vector3& point, bool checkFacing = false) const;
    Vector3 GetEyePoint() const;
    // A watcher of the local side asks whether an enemy has newly come into sight: the first of
    // them, or none. An enemy out of sight for up to a second is not new when it comes back.
    Monster* SpotNewEnemy();
    bool SeesNoEnemy() const;
    float GetViewHalfAngle() const;
    float GetFireHalfAngle() const;
    // The weapon lies on the line to the point (and, when asked, is raised).
    bool IsAimedAt(const Vector3& point, bool raisedOnly) const;
    // Where this character believes the target to be.
    Vector3 GetKnownPosition(const Monster& target) const;
    // A member of a side friendly to this character's side that sees the target, or null.
    const Monster* FindFriendlySpotter(const Monster& target) const;
    // A side friendly to the given side has spotted this character.
    bool IsSeenByFriendOf(int side) const;
    // A member of a side that regards this one's as an enemy that sees this character, or null.
    Monster* FindEnemySighting() const;
    // A member of the player's side, or of a side friendly to it, that sees this character (the
    // player watches it), or null.
    Monster* FindSeenEnemyOfPlayer() const;
    // Seconds since the side last saw this character.
    float AwarenessOf(int side) const;

    // The light on the character, at most 1; the static part is cached until it moves.
    float GetLightLevel() const;
    float GetStealth() const;
    // How well the character is hidden, for the HUD: 1 well hidden, 0 in full view. Its pose
    // and gait, what it is busy with and the light on it against its camouflage.
    float GetConcealmentIndicator() const;

    // The viewer's countdown to noticing this character, started or refreshed by a clear line.
    void UpdateSeeMeEntry(const Monster& viewer) const;
    // A shot gives its shooter away: the target notices this character at once.
    void AddInstantSeeMeEntry(const Monster& target) const;
    // Once a frame: the countdowns run and entries that were not refreshed for long go.
    void UpdateSeeMeInfo(float dt);
    const VisibilityCache& Visibility() const { return m_Visibility; }
    VisibilityCache& Visibility() { return m_Visibility; }

    // Per side: the character of that side that sees this one, and the seconds since it did.
    MonsterId SpottedBy(int side) const { return m_SpottedBy[side]; }
    void SetSpottedBy(int side, MonsterId spotter) { m_SpottedBy[side] = spotter; }
    float TimeSinceSeenBy(int side) const { return m_LastSeen[side]; }
    void SetTimeSinceSeenBy(int side, float seconds) { m_LastSeen[side] = seconds; }
    bool VisibleToSide(int side) const { return m_VisibleToSide[side]; }
    // The flag alone, for a side that notices the character outside its sighting.
    void StoreVisibleToSide(int side, bool visible) { m_VisibleToSide[side] = visible; }
    // The character is shown (or not) to the sides played on this machine, and on its screen.
    void SetVisible(bool visible);
    // Shown on the screen again as the local side sees it (a replay's viewer may see all).
    void RefreshOnScreen();
    // A side's view of the character changed; in a network game the side's machine is told.
    void SetVisibleToSide(int side, bool visible);
    // The member of the side that sees the character (none: no one), for the side's machine.
    void ReportSpotter(int side, MonsterId spotter);
    // Out of the level: no side sees the character and no viewer is noticing it.
    void ForgetSightings();

private:
    // The detection of the viewer against this character in a pose, for its countdown.
    float DetectBy(const Monster& viewer, int pose) const;
    void UpdateComputerSideSighting(int side, float step);
    void UpdateHumanSideSighting(int side, float step);
    bool SideSeesOtherEnemy(int side) const;
    // The character is shown to all when its side is the local side's friend or a side the
    // manager did not make.
    void ShowToFriendsAndOpenSides();
    // The body and hand models follow what this machine's player may see.
    void ShowOnScreen(bool visible);

    std::array<MonsterId, 16> m_SpottedBy{};
    std::array<float, 16> m_LastSeen{};
    std::array<bool, 16> m_VisibleToSide{};
    // Noticing is a cache of what viewers have seen; const sight tests refresh it.
    mutable VisibilityCache m_Visibility;
    // The enemies in sight at the last look; a timer below 0 counts the game seconds since.
    struct SpottedEnemy {
        MonsterId Id;
        float Timer = 0;
    };
    std::vector<SpottedEnemy> m_SpottedEnemies;
    bool m_SpottedEnemiesStarted = false;
    bool m_DrawnAlways = false;
};

// Flags of a spotting.
namespace spotting_flag {
inline constexpr int Sound = 1;
inline constexpr int Pause = 2;
inline constexpr int NewSighting = 4;
inline constexpr int Renewed = 8;
}  // namespace spotting_flag

}  // namespace w9
