// Leaving the loaded level: its sector's record is brought up to date and the campaign's named
// characters in it leave the level, kept for when the sector is entered again.
#include <vector>

#include "level/level.h"
#include "level/loaded_levels.h"
#include "monster/monster.h"
#include "monster/roster/sector_roster.h"
#include "save/game_entry.h"
#include "strategy/strategic_world.h"

namespace w9 {

void StoreLoadedSector() {
    Level* level = CurrentLevel();
    if (!level) return;
    const int sector = level->SectorIndex();
    StratWorld* world = StrategicWorld();
    StratSector* record = world ? world->Sector(sector) : nullptr;
    // A place of a random encounter is made anew each time: it keeps nothing.
    if (record && !record->RandomLocation) record->UpdateLeavable();
    // Leaving may change the roster: walk the ids and fetch each entry again.
    std::vector<MonsterId> ids;
    for (const auto& entry : SectorActors().Entries()) ids.push_back(entry->Id);
    for (MonsterId id : ids) {
        SectorActorEntry* entry = SectorActors().Find(id);
        Monster* character = entry ? entry->Character() : nullptr;
        if (character && entry->Sector == sector && character->Model()) character->LeaveLevel(true);
    }
}

}  // namespace w9
