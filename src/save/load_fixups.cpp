#include "save/load_fixups.h"

#include <deque>

namespace w9 {

namespace {

// The pending fixups of the block being read; empty between loads but for sector owners.
struct FixupState {
    std::deque<LoadFixup> List;
    FixupLookups Lookups;
    bool Reading = false;
};

FixupState& State() {
    static FixupState state;
    return state;
}

template <class F, class T>
void Deliver(const FixupApply& apply, T* target) {
    if (const F* call = std::get_if<F>(&apply)) (*call)(target);
}

Monster* FindMonster(const FixupLookups& lookups, int id) {
    return lookups.FindMonster ? lookups.FindMonster(id, true) : nullptr;
}

void Resolve(const LoadFixup& fixup) {
    const FixupLookups& lookups = State().Lookups;
    switch (fixup.Kind) {
        case FixupKind::Monster:
        case FixupKind::MonsterGumid:
            return Deliver<MonsterFixup>(fixup.Apply, FindMonster(lookups, fixup.Id));
        case FixupKind::SideMember: {
            Monster* found = lookups.FindSideMember && fixup.Side >= 0
                                 ? lookups.FindSideMember(fixup.Side, fixup.Id)
                                 : nullptr;
            if (!found) found = FindMonster(lookups, fixup.Id);
            return Deliver<MonsterFixup>(fixup.Apply, found);
        }
        case FixupKind::TeamMonster:
            return Deliver<MonsterFixup>(fixup.Apply, lookups.FindSectorActor
                                                          ? lookups.FindSectorActor(fixup.Name)
                                                          : nullptr);
        case FixupKind::Animation:
        case FixupKind::UpdateAnimation: {
            // The character may be gone: then there is nothing to restore.
            if (Monster* character = FindMonster(lookups, fixup.Id)) {
                Deliver<MonsterFixup>(fixup.Apply, character);
            }
            return;
        }
        case FixupKind::GroundObject:
            return Deliver<GroundObjectFixup>(fixup.Apply, lookups.FindGroundObject
                                                               ? lookups.FindGroundObject(fixup.Id)
                                                               : nullptr);
        case FixupKind::MineId:
            return Deliver<GroundObjectFixup>(
                fixup.Apply, lookups.FindMine ? lookups.FindMine(fixup.Id) : nullptr);
        case FixupKind::GrenadeId: {
            // A grenade that cannot be found leaves the slot as it was.
            GroundObject* found = lookups.FindGrenade ? lookups.FindGrenade(fixup.Id) : nullptr;
            if (found) Deliver<GroundObjectFixup>(fixup.Apply, found);
            return;
        }
        case FixupKind::SectorOwner:
            if (lookups.SetSectorOwner) lookups.SetSectorOwner(fixup.Sector, fixup.Id);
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

void AddLoadFixup(LoadFixup fixup) { State().List.push_back(std::move(fixup)); }

void AddSectorOwnerFixup(int sector, int sideIndex) {
    LoadFixup fixup;
    fixup.Kind = FixupKind::SectorOwner;
    fixup.Id = sideIndex;
    fixup.Sector = sector;
    AddLoadFixup(std::move(fixup));
}

FixupLookups& CurrentFixupLookups() { return State().Lookups; }

void ResolveLoadFixups(bool keepSectorOwners) {
    std::deque<LoadFixup> kept;
    // A resolution may register further fixups; they are resolved in the same pass.
    while (!State().List.empty()) {
        LoadFixup fixup = std::move(State().List.front());
        State().List.pop_front();
        if (keepSectorOwners && fixup.Kind == FixupKind::SectorOwner) {
            kept.push_back(std::move(fixup));
            continue;
        }
        Resolve(fixup);
    }
    State().List = std::move(kept);
    State().Reading = false;
}

void DropSectorOwnerFixups() {
    std::erase_if(State().List,
                  [](const LoadFixup& fixup) { return fixup.Kind == FixupKind::SectorOwner; });
}

void DropLoadFixups() { State().List.clear(); }

int PendingLoadFixups() { return static_cast<int>(State().List.size()); }

bool IsReadingSavedState() { return State().Reading; }
void SetReadingSavedState(bool reading) { State().Reading = reading; }

}  // namespace w9
