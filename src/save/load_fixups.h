// References met while a save, a level or the world description is read, to objects that may be
// read later: each reader registers a fixup (a kind, the id that names the target and a closure
// that takes the target) and all are resolved in one pass once the block has been read.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <variant>

namespace w9 {

class Monster;
class GroundObject;

// What a fixup looks for. Stored kinds of the save format are named in KindName.
enum class FixupKind {
    GroundObject,
    GrenadeId,
    SideMember,  // a member of one side, else a dead character
    Monster,
    MonsterGumid,
    ActionNode,       // an action of an action graph by AUID, or the sub-action of that AUID
    ResultReceiver,   // the same, for the node that hears an action's result
    FailedAction,     // the same, for the node that runs when an action fails
    ActionList,       // an action graph's node by AUID
    FailedSubAction,  // the same, for the node that runs when a sub-action fails
    EffectItem,
    MineId,
    TeamMonster,      // a sector actor by name
    Animation,        // a character's animation handle by name
    UpdateAnimation,  // a character's saved animation state is restored
    SetObjectData,
    SectorOwner,  // a sector's owning strategic side, once every side exists
    Other,        // kinds that need nothing; dropped without effect
};

std::string_view KindName(FixupKind kind);

// Called with the target, or null when it cannot be found.
using MonsterFixup = std::function<void(Monster*)>;
using GroundObjectFixup = std::function<void(GroundObject*)>;
// Called with the id of the fixup (an AUID, say) for the kinds whose reader resolves the id
// itself against what it holds (an action graph's nodes, the effect world's entries).
using IdFixup = std::function<void(int id)>;
using FixupApply = std::variant<std::monostate, MonsterFixup, GroundObjectFixup, IdFixup>;

struct LoadFixup {
    FixupKind Kind = FixupKind::Other;
    int Id = -1;
    int Side = -1;     // SideMember: the side number
    int Sector = -1;   // SectorOwner: the sector whose owner is set
    std::string Name;  // TeamMonster, Animation: the name looked for
    FixupApply Apply;
};

// How targets are found. The list starts with the lookups of the game's own lists (characters
// and the dead, the sides' members, the sector actors, the ground objects and mines, the strategic
// sectors); a test may put others in their place, and a missing lookup finds nothing.
struct FixupLookups {
    std::function<Monster*(int id, bool withDead)> FindMonster;
    std::function<Monster*(int side, int id)> FindSideMember;
    std::function<Monster*(int id)> FindDead;
    std::function<Monster*(const std::string& name)> FindSectorActor;
    std::function<GroundObject*(int id)> FindGroundObject;
    std::function<GroundObject*(int id)> FindMine;
    // The carrier of a held grenade, named by the id its grenade keeps; null when nobody holds
    // a grenade of that carrier.
    std::function<GroundObject*(int grenadeId)> FindGrenade;
    // Sets the owner of the sector to the side of that index; the callee checks both.
    std::function<void(int sector, int sideIndex)> SetSectorOwner;
};
FixupLookups GameFixupLookups();

// The pending fixups, a member of the world: empty between loads but for the owners of sectors
// that wait for every strategic side, and the flag that a saved state is being read.
class LoadFixupList {
public:
    LoadFixupList() : Lookups(GameFixupLookups()) {}

    // Appends a fixup at the end; the order of registration is the order of resolution.
    void Add(LoadFixup fixup) { m_List.push_back(std::move(fixup)); }
    // Resolves every fixup from the head; with keepSectorOwners, the sector owners stay in the
    // list (in their order) for a later pass. Clears the reading flag.
    void Resolve(bool keepSectorOwners);
    void DropSectorOwners();
    void Clear() { m_List.clear(); }
    int Pending() const { return static_cast<int>(m_List.size()); }

    FixupLookups Lookups;
    bool Reading = false;

private:
    void ResolveOne(const LoadFixup& fixup) const;

    std::deque<LoadFixup> m_List;
};
// Null where none is installed; the calls below then keep nothing and read no saved state.
LoadFixupList* FindLoadFixups();

// The installed list's operations.
void AddLoadFixup(LoadFixup fixup);
// Registers a sector's owner by side index; resolved when the strategic sides exist.
void AddSectorOwnerFixup(int sector, int sideIndex);
void ResolveLoadFixups(bool keepSectorOwners);
// Forgets the pending owners of sectors that are being freed.
void DropSectorOwnerFixups();
void DropLoadFixups();
int PendingLoadFixups();

// Set while a save or a level block is read, until its fixups are resolved; while it is set,
// characters keep their queued actions.
bool IsReadingSavedState();
void SetReadingSavedState(bool reading);

}  // namespace w9
