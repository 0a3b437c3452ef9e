// Leaving the loaded level: its sector keeps the level's state for when it is entered again, and
// the campaign's named characters in it leave the level, kept in the actors snapshot.
#include <vector>

#include "level/level.h"
#include "level/loaded_levels.h"
#include "monster/monster.h"
#include "monster/roster/sector_roster.h"
#include "save/game_entry.h"
#include "save/other_worlds.h"

namespace w9 {

void StoreLoadedSector() {
    Level* level = CurrentLevel();
    if (!level) return;
    const int sector = level->SectorIndex();
    LeaveSectorLevel(sector);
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
