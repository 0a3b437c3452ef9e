#include "save/load_fixups.h"

#include <algorithm>

#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/roster/sector_roster.h"
#include "multiplayer/side_manager.h"
#include "physics/ground_object.h"
#include "strategy/strategic_world.h"

namespace w9 {

namespace {

template <class F, class T>
void Deliver(const FixupApply& apply, T* target) {
    if (const F* call = std::get_if<F>(&apply)) (*call)(target);
}

Monster* FindMonster(const FixupLookups& lookups, int id) {
    return lookups.FindMonster ? lookups.FindMonster(id, true) : nullptr;
}

GroundObject* GroundObjectIn(const GroundObjectList& list, int id) {
    PhysicsBody* body = list.FindById(id);
    return body && body->IsGroundObject() ? static_cast<GroundObject*>(body) : nullptr;
}

Monster* SideMember(int side, int id) {
    SideManager* sides = Sides();
    if (!sides || side < 0 || side >= sides->Count()) return nullptr;
    std::vector<MonsterId> members = sides->Members(side);
    if (std::ranges::find(members, MonsterId(id)) == members.end()) return nullptr;
    return FindMonsterById(MonsterId(id));
}

Monster* DeadCharacter(int id) {
    Monster* found = FindMonsterById(MonsterId(id), true);
    return found && found->IsDead() ? found : nullptr;
}

Monster* SectorActorNamed(const std::string& name) {
    SectorActorEntry* entry = SectorActors().FindByName(name);
    return entry ? entry->Character() : nullptr;
}

GroundObject* GroundObjectById(int id) {
    BodyLists* lists = FindBodyLists();
    return lists ? GroundObjectIn(lists->GroundObjects, id) : nullptr;
}

GroundObject* MineById(int id) {
    BodyLists* lists = FindBodyLists();
    return lists ? GroundObjectIn(lists->PlacedCharges, id) : nullptr;
}

// A held grenade's carrier lies hidden among the ground objects until the grenade is thrown.
GroundObject* GrenadeCarrier(int id) {
    GroundObject* object = GroundObjectById(id);
    return object && object->Hidden ? object : nullptr;
}

}  // namespace

std::string_view KindName(FixupKind kind) {
    switch (kind) {
        case FixupKind::GroundObject: return "GroundObjects";
        case FixupKind::GrenadeId: return "GrenadeID";
        case FixupKind::SideMember: return "Side";
        case FixupKind::Monster: return "Monster";
        case FixupKind::MonsterGumid: return "MonsterGUMID";
        case FixupKind::ActionNode: return "StandartAction";
        case FixupKind::ResultReceiver: return "ResultReceiver";
        case FixupKind::FailedAction: return "FailedAction";
        case FixupKind::ActionList: return "ActionList";
        case FixupKind::FailedSubAction: return "FailedSubAction";
        case FixupKind::EffectItem: return "EffItem";
        case FixupKind::MineId: return "MineID";
        case FixupKind::TeamMonster: return "TeamMonster";
        case FixupKind::Animation: return "Animation";
        case FixupKind::UpdateAnimation: return "UpdateAnimation";
        case FixupKind::SetObjectData: return "SetObjectData";
        case FixupKind::SectorOwner: return "SectorOwner";
        case FixupKind::Other: return "";
    }
    return "";
}

FixupLookups GameFixupLookups() {
    FixupLookups lookups;
    lookups.FindMonster = [](int id, bool withDead) {
        return FindMonsterById(MonsterId(id), withDead);
    };
    lookups.FindSideMember = SideMember;
    lookups.FindDead = DeadCharacter;
    lookups.FindSectorActor = SectorActorNamed;
    lookups.FindGroundObject = GroundObjectById;
    lookups.FindMine = MineById;
    lookups.FindGrenade = GrenadeCarrier;
    lookups.SetSectorOwner = SetSavedSectorOwner;
    return lookups;
}

void LoadFixupList::ResolveOne(const LoadFixup& fixup) const {
    switch (fixup.Kind) {
        case FixupKind::Monster:
        case FixupKind::MonsterGumid:
            return Deliver<MonsterFixup>(fixup.Apply, FindMonster(Lookups, fixup.Id));
        case FixupKind::SideMember: {
            // A side number past the sides finds the character among the dead, or nobody.
            Monster* found = Lookups.FindSideMember && fixup.Side >= 0
                                 ? Lookups.FindSideMember(fixup.Side, fixup.Id)
                                 : nullptr;
            if (!found && Lookups.FindDead) found = Lookups.FindDead(fixup.Id);
            return Deliver<MonsterFixup>(fixup.Apply, found);
        }
        case FixupKind::TeamMonster:
            return Deliver<MonsterFixup>(fixup.Apply, Lookups.FindSectorActor
                                                          ? Lookups.FindSectorActor(fixup.Name)
                                                          : nullptr);
        case FixupKind::Animation:
        case FixupKind::UpdateAnimation: {
            // The character may be gone: then there is nothing to restore.
            if (Monster* character = FindMonster(Lookups, fixup.Id)) {
                Deliver<MonsterFixup>(fixup.Apply, character);
            }
            return;
        }
        case FixupKind::GroundObject:
            return Deliver<GroundObjectFixup>(fixup.Apply, Lookups.FindGroundObject
                                                               ? Lookups.FindGroundObject(fixup.Id)
                                                               : nullptr);
        case FixupKind::MineId:
            return Deliver<GroundObjectFixup>(
                fixup.Apply, Lookups.FindMine ? Lookups.FindMine(fixup.Id) : nullptr);
        case FixupKind::GrenadeId: {
            // A grenade that cannot be found leaves the slot as it was.
            GroundObject* found = Lookups.FindGrenade ? Lookups.FindGrenade(fixup.Id) : nullptr;
            if (found) Deliver<GroundObjectFixup>(fixup.Apply, found);
            return;
        }
        case FixupKind::SectorOwner:
            if (Lookups.SetSectorOwner) Lookups.SetSectorOwner(fixup.Sector, fixup.Id);
            return;
        case FixupKind::ActionNode:
        case FixupKind::ResultReceiver:
        case FixupKind::FailedAction:
        case FixupKind::ActionList:
        case FixupKind::FailedSubAction:
        case FixupKind::EffectItem:
        case FixupKind::SetObjectData:
            if (const IdFixup* call = std::get_if<IdFixup>(&fixup.Apply)) (*call)(fixup.Id);
            return;
        case FixupKind::Other: return;
    }
}

void LoadFixupList::Resolve(bool keepSectorOwners) {
    std::deque<LoadFixup> kept;
    // A resolution may register further fixups; they are resolved in the same pass.
    while (!m_List.empty()) {
        LoadFixup fixup = std::move(m_List.front());
        m_List.pop_front();
        if (keepSectorOwners && fixup.Kind == FixupKind::SectorOwner) {
            kept.push_back(std::move(fixup));
            continue;
        }
        ResolveOne(fixup);
    }
    m_List = std::move(kept);
    Reading = false;
}

void LoadFixupList::DropSectorOwners() {
    std::erase_if(m_List,
                  [](const LoadFixup& fixup) { return fixup.Kind == FixupKind::SectorOwner; });
}

void AddLoadFixup(LoadFixup fixup) {
    if (LoadFixupList* list = FindLoadFixups()) list->Add(std::move(fixup));
}

void AddSectorOwnerFixup(int sector, int sideIndex) {
    LoadFixup fixup;
    fixup.Kind = FixupKind::SectorOwner;
    fixup.Id = sideIndex;
    fixup.Sector = sector;
    AddLoadFixup(std::move(fixup));
}

void ResolveLoadFixups(bool keepSectorOwners) {
    if (LoadFixupList* list = FindLoadFixups()) list->Resolve(keepSectorOwners);
}

void DropSectorOwnerFixups() {
    if (LoadFixupList* list = FindLoadFixups()) list->DropSectorOwners();
}

void DropLoadFixups() {
    if (LoadFixupList* list = FindLoadFixups()) list->Clear();
}

int PendingLoadFixups() {
    LoadFixupList* list = FindLoadFixups();
    return list ? list->Pending() : 0;
}

bool IsReadingSavedState() {
    LoadFixupList* list = FindLoadFixups();
    return list && list->Reading;
}

void SetReadingSavedState(bool reading) {
    if (LoadFixupList* list = FindLoadFixups()) list->Reading = reading;
}

}  // namespace w9
