// Mines and wire traps. A planted mine arms over its activation time, then goes off when a
// character comes near it (a land mine), comes near and in its sight (a remote-acting mine),
// crosses its wire (a wire trap), or when its controller is used. Characters find a mine over
// time by looking at its spot; a side that has found it sees its marker.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/math/vector.h"
#include "items/item.h"

namespace w9 {

class EffectWorld;
class LevelGeometry;

enum class MineStage : std::int32_t {
    Unplanted = 0,
    HalfLaid = 1,  // a wire trap with one end laid
    Arming = 2,
    Armed = 3,
    Cleared = 4,
};

// A character as the mines see it.
struct MineCharacter {
    std::int32_t Id = -1;
    int Side = 0;
    Vector3 Position;
    Vector3 Eye;
    int Pose = 2;  // 0 lying, 1 crouching, 2 standing
    bool FacesMine = false;
};

// What a mine asks of the characters and the level around it.
class MineSite {
public:
    virtual ~MineSite() = default;
    // Every member of every side, sides in order.
    virtual std::vector<MineCharacter> Characters() { return {}; }
    virtual const LevelGeometry* Geometry() { return nullptr; }
    // How long the character needs to find the mine (1e6: never).
    virtual float DetectionTime(const MineCharacter& /*who*/) { return 1e6f; }
    virtual void Explode() {}
    virtual void SpotMine(const MineCharacter& /*who*/) {}
    // The main selected character's side, or -1 when none is selected.
    virtual int SelectedSide() { return -1; }
    virtual void SetObjectVisible(bool /*visible*/) {}
    // A wire trap shows its stakes (the second with its grenade only once armed) where the mine
    // is shown.
    virtual void ShowWireTrap(bool /*shown*/, bool /*armed*/) {}
    virtual void ShowMessage(std::string_view /*text*/) {}
    virtual void ShowCountdown(int /*seconds*/, const Vector3& /*at*/) {}
    virtual std::string LocalText(int /*id*/) { return {}; }
};

struct MineWatcher {
    std::int32_t Character = -1;
    int Side = 0;
    bool Encountered = false;
    float TimeToDiscover = 0;
    float UnseenTime = 0;
};

struct MineCrosser {
    std::int32_t Character = -1;
    Vector3 Seen;  // where the character was when first seen near the wire
};

class MineState {
public:
    MineState(MineData data, MineSite& site) : m_Data(data), m_Site(site) {}

    // Planted at the position; silently (a loaded game) it keeps its countdown and shows no text.
    void Plant(const Vector3& position, float sapperSkill, bool silent);
    // The arming countdown and what is shown; from the object's time step.
    void Update(float dt, EffectWorld* world);
    // Triggers and discovery; from the perception step.
    void Step(float dt);
    // The ring of a remote-acting mine: the points round it that see it.
    void BuildArmRing();
    // From a point near the ground (raised to a standing man's height when that is needed) the
    // mine can be seen; the point moves to where the test succeeded.
    bool HasLineOfSight(Vector3& point) const;
    // The side of the character has found the mine.
    bool SideHasFound(int side) const;
    void MarkSideFound(const MineCharacter& who);
    // A fresh watcher for the character at the head of the list, not yet known.
    void AddWatcher(const MineCharacter& who);
    // A character leaves play: it watches and crosses no more.
    void ForgetCharacter(std::int32_t character);
    // A loaded mine takes back those who had met it, newest first, and those seen at its wire.
    void RestoreWatchers(std::vector<MineWatcher> watchers, std::vector<MineCrosser> crossers) {
        m_Watchers = std::move(watchers);
        m_Crossers = std::move(crossers);
    }

    MineStage Stage = MineStage::Unplanted;
    Vector3 Pos;
    Vector3 EndPos;  // a wire trap's second end
    Vector3 Direction;
    float ActivationTimeLeft = 0;
    float TextTime = 0;
    float SkillSapper = 0;
    std::int32_t ControllerId = -1;
    bool HalfInstalled = false;
    float Exposure = 0;
    bool Exploded = false;

    const MineData& Data() const { return m_Data; }
    const std::vector<Vector3>& Ring() const { return m_Ring; }
    const std::vector<MineWatcher>& Watchers() const { return m_Watchers; }
    const std::vector<MineCrosser>& Crossers() const { return m_Crossers; }

private:
    void GoOff();
    bool CrossedWire(const MineCharacter& who);
    void Discover(const MineCharacter& who, float dt, bool& ended);
    MineWatcher* WatcherOf(std::int32_t character);

    MineData m_Data;
    MineSite& m_Site;
    std::vector<Vector3> m_Ring;
    std::vector<MineWatcher> m_Watchers;  // newest first
    std::vector<MineCrosser> m_Crossers;  // newest first
};

// The closest point to p on the line through a and b (not clipped at the ends).
Vector3 ClosestOnLine(const Vector3& a, const Vector3& b, const Vector3& p);

// A text of the data with its first "%d" (or "%i") replaced by the number; nothing else in it is
// read as a format.
std::string FormatOneInteger(std::string_view text, int value);

// Seconds a character needs to discover a mine (1e6: never).
struct MineSightInput {
    MineType Type = MineType::Land;
    float EyeSight = 0;       // skill, percent
    int AimMode = 0;          // -1 .. 4
    bool Collimator = false;  // aim mode 4 through a collimator scope
    bool Scope = false;       // any other scope
    float ScopeViewAngle = 0;
    float ScopeShadowImpact = 0;
    float Daylight = 1;
    float SightValue = 1;
    float HeadingDeviation = 0;  // radians between the heading and the mine
    float Distance = 0;
    float Exposure = 0;
    bool NightVision = false;
    float SkillSapper = 0;  // of the planter
};
float MineDetectionTime(const MineSightInput& in);

}  // namespace w9
