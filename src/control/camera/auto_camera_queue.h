// The automatic camera's events: moments of the fight the player should look at (a mercenary out
// of actions, an explosion, a wound, an enemy sighted, fire taken, a kill, a grenade, a noise),
// the rules that say per kind whether an event pauses, selects its mercenary, moves the camera and
// shows a shortcut icon, and the ordered queue in which they wait their turn.
#pragma once

#include <array>
#include <functional>
#include <list>
#include <optional>

#include "core/math/vector.h"

namespace w9 {

class TextReader;
class TextStream;

enum class AutoCameraEvent : int {
    ManualSelect = 0,
    OutOfActions = 1,
    IsExploded = 2,
    Wounded = 3,
    EncounteredNewEnemy = 4,
    EncounteredOldEnemy = 5,
    UnderFire = 6,
    KilledEnemy = 7,
    Fires = 8,
    Grenade = 9,
    NewSound = 10,
    NoTarget = 11,
};
inline constexpr int AutoCameraEventCount = 12;

// The flags of a kind's rule.
namespace camera_rule {
inline constexpr int Select = 1;
inline constexpr int MoveCamera = 2;
inline constexpr int DrawShortcut = 4;
inline constexpr int Pause = 8;
}  // namespace camera_rule

// One flag word per event kind; a kind whose word is 0 is never queued.
class AutoCameraRules {
public:
    using Words = std::array<int, AutoCameraEventCount>;

    int Of(AutoCameraEvent kind) const;
    bool Has(AutoCameraEvent kind, int flag) const { return (Of(kind) & flag) != 0; }
    void Set(AutoCameraEvent kind, int flags);
    void Clear() { Store().fill(0); }
    // Rows of an event (name or number 1 to 11) followed by the optional words Pause, Select,
    // DrawShortcut and MoveCamera in that order, up to END. A word out of that order ends the
    // reading at the next row; an event outside 1 to 11 ends it at once.
    void Load(TextReader& reader);
    // The rows of the events 1 to 11 in that order, each with the words of its flags, and END.
    void Write(TextStream& stream) const;
    // The game's rules are kept with the configuration, where the rest of the game reads and
    // sets them; without an installed configuration they are kept here.
    void KeepWithConfig(bool on) { m_KeptWithConfig = on; }

private:
    Words& Store();
    const Words& Store() const { return const_cast<AutoCameraRules*>(this)->Store(); }

    Words m_Rules{};
    bool m_KeptWithConfig = false;
};

inline constexpr float AutoCameraShortcutSeconds = 2.5f;

struct AutoCameraRecord {
    float Wait = 0;   // real seconds to wait, once due, before acting
    float Delay = 0;  // game seconds until due
    float Life = 0;   // game seconds left to live
    float ShortcutTime = AutoCameraShortcutSeconds;
    AutoCameraEvent Kind = AutoCameraEvent::ManualSelect;
    int Character = -1;  // character id
    // The enemy, shooter, target or victim by id; for explosions, out-of-actions, manual
    // selection and fire without target a plain number that is kept and saved as it is.
    int Other = -1;
    bool Done = false;
    bool Requested = false;
    std::optional<Vector3> Point;  // of a grenade or a noise; a grenade's is not saved
    int ShortcutSlot = 1;

    bool Due() const { return Delay <= 0; }
};

// Whether the second field of a kind names a character.
bool OtherIsCharacter(AutoCameraEvent kind);
// The sightings of enemies, new and renewed.
bool IsSighting(AutoCameraEvent kind);

class AutoCameraQueue {
public:
    using Events = std::list<AutoCameraRecord>;

    AutoCameraRules& Rules() { return m_Rules; }
    const AutoCameraRules& Rules() const { return m_Rules; }
    bool Enabled() const { return m_Enabled; }
    void SetEnabled(bool on) { m_Enabled = on; }

    // Queues an event unless its kind is unknown or has no rule; answers the record. The order:
    // out-of-actions events first, then pausing events (a new one before the older ones), then
    // by delay, kind and wait, and on a tie the main selected character's first.
    AutoCameraRecord* Queue(const AutoCameraRecord& event, int mainSelected);

    bool Has(AutoCameraEvent kind, std::optional<int> character) const;
    void Remove(AutoCameraEvent kind, std::optional<int> character);
    void RemoveOf(int character);
    // The due events whose kind pauses (the automatic pause has ended).
    void RemoveDuePaused();
    void Clear();
    // Takes the event out, remembering it as the last removed one.
    void Retire(AutoCameraRecord* event);
    void ForgetLastRemoved() { m_LastRemoved.reset(); }
    // Whether the event removed last was of this kind for this character.
    bool LastRemovedWas(AutoCameraEvent kind, int character) const;

    // The event that matters now: a requested shortcut event, else a due pausing event, else the
    // due event with the least life left. With countDown, an out-of-actions event that pauses
    // makes the shortcuts of the due events behind it run down by the step.
    AutoCameraRecord* Current(bool countDown, float gameStep);
    // Delays and lives run down by the game step; unless out-of-actions events pause, the
    // events whose life is over go. A sighting stays until it has been shown or one of its two
    // characters has died: while it is queued its spotter reports no other.
    void RunTimers(float gameStep);
    // Frees every event but the sightings, whose spotters stay quiet until they are shown.
    void ClearAllButSightings();

    // The due shortcut events of the character, each with the slot of its icon: 0 to 2 are
    // drawn, 3 is not (a fourth icon, or a second one of a kind).
    std::vector<AutoCameraRecord*> ShortcutsOf(int character);

    // With levelEntry only the word that says that nothing was saved.
    void Save(TextStream& out, bool levelEntry) const;
    // The events whose character does not resolve are dropped; a second character that does not
    // resolve is none.
    void Load(TextReader& in, const std::function<bool(int id)>& exists);

    Events& List() { return m_Events; }
    const Events& List() const { return m_Events; }

private:
    // Whether the new event goes before the queued one.
    bool GoesBefore(const AutoCameraRecord& added, const AutoCameraRecord& queued,
                    int mainSelected) const;

    AutoCameraRules m_Rules;
    Events m_Events;
    bool m_Enabled = true;
    struct Removed {
        AutoCameraEvent Kind;
        int Character;
    };
    std::optional<Removed> m_LastRemoved;
};

}  // namespace w9
