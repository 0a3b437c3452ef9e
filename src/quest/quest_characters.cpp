#include "quest/quest_characters.h"

#include <algorithm>

#include "core/base/installed.h"
#include "monster/monster.h"
#include "monster/roster/sector_roster.h"
#include "world/game_mode.h"

namespace w9 {

namespace {

bool InTutorial() {
    GameMode* mode = FindGameMode();
    return mode && mode->Type() == GameType::Tutorial;
}

SectorActorEntry* SearchOrLoad(std::string_view questName) {
    SectorRoster& roster = SectorActors();
    for (const auto& entry : roster.Entries()) {
        const Monster* character = entry->Character();
        if (character && character->IniName() == questName) return entry.get();
    }
    const auto& dead = SectorActors().Dead();
    if (std::any_of(dead.begin(), dead.end(),
                    [&](const DeadActorRecord& record) { return record.IniName == questName; })) {
        return nullptr;
    }
    return LoadSectorActor(roster, questName);
}

}  // namespace

SectorActorEntry* FindQuestCharacter(std::string_view questName) {
    if (InTutorial() && questName != "Main") return nullptr;
    return SearchOrLoad(questName);
}

SectorActorEntry* FindQuestCharacterInTutorial(std::string_view questName) {
    if (!InTutorial()) return nullptr;
    return SearchOrLoad(questName);
}

SectorActorEntry* FindSectorActorByName(std::string_view displayName) {
    return SectorActors().FindByName(displayName);
}

}  // namespace w9
