#include "monster/character_passes.h"

#include "audio/game_sounds.h"
#include "audio/music_manager.h"
#include "core/base/installed.h"
#include "level/loaded_levels.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/roster/sector_roster.h"
#include "monster/selection.h"
#include "multiplayer/network_game.h"
#include "multiplayer/side_manager.h"
#include "world/game_mode.h"

namespace w9 {

void UpdateCharacters(float gameFrameTime, float scaledRealTime) {
    MonsterRegistry* registry = Characters();
    if (!registry) return;
    // Between frames nobody holds a character, so those asked to go can be freed now.
    RemoveExpiredCorpses();
    registry->DeleteRequested();
    for (Monster* character : CharactersInSideOrder()) {
        character->Update(gameFrameTime, scaledRealTime);
        character->PlaceModel(true);
    }
}

void UpdateLocalSideMembers(float gameFrameTime, float scaledRealTime) {
    for (Monster* character : CharactersInSideOrder()) {
        if (!character->IsLocalSide()) continue;
        character->Update(gameFrameTime, scaledRealTime);
        character->PlaceModel(true);
    }
}

void MoveTutorialHeroToSector(int sector) {
    for (const auto& entry : SectorActors().Entries()) {
        const Monster* character = entry->Character();
        if (character && character->IniName() == "Main") {
            entry->Sector = sector;
            return;
        }
    }
}

namespace {

// The player's characters join the local side; the others keep a side they were given, or wait
// on the first computer side until the sides are regrouped.
void JoinSide(Monster& character) {
    constexpr int FirstComputerSide = 1;
    if (SideManager* sides = Sides()) {
        if (character.QuestSide() == GlobalSide::Player || !character.HasSide())
            sides->AddMonster(character);
        return;
    }
    if (character.QuestSide() == GlobalSide::Player) {
        character.SetSideIndex(LocalSideIndex());
    } else if (!character.HasSide()) {
        character.SetSideIndex(FirstComputerSide);
    }
}

}  // namespace

void LoadSectorActorsIntoLevel(int sector) {
    // A task may take an entry out of the roster: walk the ids and fetch each entry again.
    std::vector<MonsterId> ids;
    for (const auto& entry : SectorActors().Entries()) ids.push_back(entry->Id);
    for (MonsterId id : ids) {
        SectorActorEntry* entry = SectorActors().Find(id);
        Monster* character = entry ? entry->Character() : nullptr;
        if (!character) continue;
        if (entry->Sector != sector) {
            entry->Left = true;
            continue;
        }
        if (!character->Model()) {
            JoinSide(*character);
            // The roster made it without a model or kit: both come with it into the level.
            character->EnterLevel(true);
            character->PlaceModel(true);
        }
        entry->Left = false;
        RunSectorTasks(*entry);
    }
}

int FirstLocalSideMember() {
    for (Monster* character : CharactersInSideOrder()) {
        if (character->IsLocalSide() && !character->IsDead()) return character->Id().Value;
    }
    return -1;
}

bool LocalSideHasMembers() { return FirstLocalSideMember() >= 0; }

std::vector<int> PlayerSideCharacters() {
    std::vector<int> ids;
    for (const auto& entry : SectorActors().Entries()) {
        const Monster* character = entry->Character();
        if (character && character->QuestSide() == GlobalSide::Player) {
            ids.push_back(entry->Id.Value);
        }
    }
    return ids;
}

namespace {

// The music hears of an enemy of the local side that the side sees.
void TellMusicOfSeenEnemies() {
    GameMode* mode = Installed<GameMode>::Find();
    if (!mode || !(mode->Is(ScreenId::MainHud) || mode->Is(ScreenId::ReplayPanel))) return;
    int local = LocalSideIndex();
    if (local < 0 || !MainSelectedCharacter()) return;
    for (Monster* character : CharactersInSideOrder()) {
        if (character->IsDead() || !character->HasSide() || !character->VisibleToSide(local))
            continue;
        if (SideRelation(local, character->SideIndex()) != Relation::Enemy) continue;
        PostMusicEvent(MusicEvent::EnemyEncountered);
        return;
    }
}

}  // namespace

void TickCharacters(float gameFrameTime) {
    for (Monster* character : CharactersInSideOrder()) character->Tick(gameFrameTime);
    TellMusicOfSeenEnemies();
}

void ProcessCharacterDeath(int character, const DeathRecord* record) {
    if (Monster* dying = FindMonsterById(MonsterId{character}, true)) dying->ProcessDeath(record);
}

void RemoveExpiredCorpses() {
    MonsterRegistry* registry = Characters();
    if (!registry) return;
    for (MonsterId id : std::vector<MonsterId>(registry->Corpses())) {
        Monster* corpse = registry->Find(id);
        if (!corpse || !corpse->IsCorpseExpired()) continue;
        registry->RemoveCorpse(id);
        if (CurrentLevel()) corpse->RemoveAllReferences();
        registry->RequestDelete(id);
    }
}

namespace {

// Leaving a level: the characters that only the level knew go with it; the roster's characters
// stay for their sectors. The deletion itself waits for DeleteOutsiders.
void RequestDeleteOfLevelCharacters(bool inSides) {
    MonsterRegistry* registry = Characters();
    if (!registry) return;
    for (MonsterId id : registry->Ids()) {
        Monster* character = registry->Find(id);
        if (character && character->HasSide() == inSides && !SectorActors().Find(id)) {
            registry->RequestDelete(id);
        }
    }
}

}  // namespace

// The sides' members that came in with the level (squads, their dead).
void FreeSquadMembers() { RequestDeleteOfLevelCharacters(true); }

// The characters outside the sides, and every deletion asked for so far.
void DeleteOutsiders() {
    RequestDeleteOfLevelCharacters(false);
    if (MonsterRegistry* registry = Characters()) registry->DeleteRequested();
}

// A new game and shutdown: the roster, the record of the dead and every character left go.
void FreeGlobalCharacters() {
    FreeSectorActorList();
    if (MonsterRegistry* registry = Characters()) registry->Clear();
}

void RemoveCharacter(int character) {
    MonsterRegistry* registry = Characters();
    if (!registry) return;
    registry->RequestDelete(MonsterId{character});
    registry->DeleteRequested();
}

std::optional<std::string> CharacterNameById(int id) {
    if (Monster* character = FindMonsterById(MonsterId{id}, true)) return character->Name();
    return std::nullopt;
}

}  // namespace w9
