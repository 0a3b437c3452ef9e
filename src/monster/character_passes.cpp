#include "monster/character_passes.h"

#include <algorithm>

#include "ai/check_point_path.h"
#include "audio/game_sounds.h"
#include "audio/music_manager.h"
#include "control/camera.h"
#include "control/hud/new_enemy_markers.h"
#include "core/base/installed.h"
#include "core/settings/config.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/roster/sector_roster.h"
#include "monster/selection.h"
#include "monster/world_facts.h"
#include "multiplayer/gameplay_recorder.h"
#include "multiplayer/network_game.h"
#include "multiplayer/side_manager.h"
#include "strategy/strat_squad.h"
#include "world/console_variables.h"
#include "world/game_mode.h"

namespace w9 {

void UpdateCharacters(float gameFrameTime, float scaledRealTime) {
    MonsterRegistry* registry = Characters();
    if (!registry) return;
    // Between frames nobody holds a character, so those asked to go can be freed now.
    RemoveExpiredCorpses();
    registry->DeleteRequested();
    for (Monster* character : CharactersInSideOrder()) {
        int id = character->Id().Value;
        BeginCharacterStepOfRecord(id);
        character->Update(gameFrameTime, scaledRealTime);
        character->PlaceModel(true);
        EndCharacterStepOfRecord(id);
    }
}

void UpdateLocalSideMembers(float gameFrameTime, float scaledRealTime) {
    for (Monster* character : CharactersInSideOrder()) {
        if (!character->IsLocalSide()) continue;
        character->Update(gameFrameTime, scaledRealTime);
        character->PlaceModel(true);
    }
}

void CountTimeInLevel(float gameFrameTime) {
    for (Monster* character : CharactersInSideOrder())
        if (!character->HasSide()) character->TimeInLevel += gameFrameTime;
}

void ResetOutsiderMarkers() {
    for (Monster* character : CharactersInSideOrder())
        if (!character->HasSide()) character->FrameMark = -1;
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
            // One who came into the sector while the player was elsewhere stands where it came
            // in, not where it last stood in another sector.
            if (entry->PendingPlace) character->PlaceAtPlace(*entry->PendingPlace);
            character->PlaceModel(true);
        }
        entry->PendingPlace.reset();
        entry->Left = false;
        RunSectorTasks(*entry);
    }
}

void RunSectorActorTasks() {
    // A task may take an entry out of the roster: walk the ids and fetch each entry again.
    std::vector<MonsterId> ids;
    for (const auto& entry : SectorActors().Entries()) ids.push_back(entry->Id);
    for (MonsterId id : ids) {
        if (SectorActorEntry* entry = SectorActors().Find(id)) RunSectorTasks(*entry);
    }
}

void PoseMembersAfterLoad() {
    constexpr float Moment = 0.000001f;
    for (Monster* character : CharactersInSideOrder()) {
        if (!character->HasSide()) continue;
        if (character->IsLocalSide()) character->PlaceModel(true);
        character->UpdateAnimation(Moment, Moment);
        character->UpdatePoseBoxFromBones();
    }
}

MonsterId FirstLocalSideMember() {
    for (Monster* character : CharactersInSideOrder()) {
        if (character->IsLocalSide() && !character->IsDead()) return character->Id();
    }
    return MonsterId{};
}

bool LocalSideHasMembers() { return FirstLocalSideMember().IsValid(); }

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

// The enemies of the local side that the side sees, while a main character is selected on the
// tactical screen or the replay panel; none elsewhere.
std::optional<std::vector<MonsterId>> SeenEnemies() {
    GameMode* mode = FindGameMode();
    if (!mode || !(mode->Is(ScreenId::MainHud) || mode->Is(ScreenId::ReplayPanel))) return {};
    std::vector<MonsterId> enemies;
    int local = LocalSideIndex();
    if (local < 0 || !MainSelectedCharacter()) return enemies;
    for (Monster* character : CharactersInSideOrder()) {
        if (character->IsDead() || !character->HasSide() || !character->VisibleToSide(local))
            continue;
        if (SideRelation(local, character->SideIndex()) != Relation::Enemy) continue;
        enemies.push_back(character->Id());
    }
    return enemies;
}

}  // namespace

void TickCharacters(float gameFrameTime) {
    for (Monster* character : CharactersInSideOrder()) character->Tick(gameFrameTime);
    // The music hears of the enemies the squad sees, and their markers line up on the screen.
    std::optional<std::vector<MonsterId>> enemies = SeenEnemies();
    if (!enemies) return;
    if (!enemies->empty()) PostMusicEvent(MusicEvent::EnemyEncountered);
    DrawNewEnemyMarkers(*enemies, RealFrameTime());
}

void UpdateMemberStatusEffects(float gameFrameTime) {
    bool immortal = !IsMultiplayerGame() && ConsoleVars().ImmortalCheat != 0;
    for (Monster* character : CharactersInSideOrder()) {
        if (!character->HasSide() || character->IsDead()) continue;
        if (immortal && character->IsLocalSide()) continue;
        character->UpdateStatusEffects(gameFrameTime);
    }
}

void SettleCharacters() {
    // Wounds run their course in long steps; a bounded count keeps a body that never heals from
    // holding the settling up.
    constexpr float BodyStep = 1000.0f;
    constexpr int MaxBodySteps = 1000;
    for (Monster* character : CharactersInSideOrder()) {
        if (!character->HasSide()) continue;
        // A squad member on his way out has gone when the level settles: his squad, waiting for
        // all of its members to walk out, would wait for good once the walk is taken away.
        const ActionList& queue = character->Actions();
        bool leaving = std::any_of(queue.begin(), queue.end(), [](const ActionNode& node) {
            return node.Is(ActionKind::LeaveSector);
        });
        if (leaving && FindStratSquadOf(character->Id().Value)) {
            if (SectorActorEntry* entry = SectorActors().Find(character->Id())) entry->Left = true;
        }
        character->RemoveNodesOfKinds({ActionKind::LeaveSector});
        if (!character->IsLocalSide()) character->JumpToQueuedEnd();
        if (character->HasActions() || character->IsDead()) continue;
        MonsterBody& body = character->Body();
        for (int i = 0; i < MaxBodySteps && !body.Wounds.empty() && !character->IsDead(); ++i) {
            BodyUpdate update = body.Update(BodyStep);
            if (update.Died)
                character->RequestDeath(FindMonsterById(MonsterId(update.Killer), true), 0);
        }
    }
}

void FinishMovesInLoadedSector() {
    for (const std::unique_ptr<SectorActorEntry>& entry : SectorActors().Entries()) {
        if (entry->Left || !IsPlayerInLoadedSector(entry->Sector)) continue;
        Monster* character = entry->Character();
        if (!character || character->IsDead()) continue;
        ActionNode* head = character->Head();
        if (!head || !head->Is(ActionKind::Move)) continue;
        character->SetPosition(head->Destination);
        character->PopHeadAction();
    }
}

namespace {

// The members of the sides the local side regards as enemies, and what the local side sees of
// them.
struct EnemyWatch {
    Monster* First = nullptr;
    int Members = 0;
    int Unseen = 0;
};

EnemyWatch WatchEnemies() {
    EnemyWatch watch;
    int local = LocalSideIndex();
    if (local == NoSide) return watch;
    for (Monster* character : CharactersInSideOrder()) {
        if (!character->HasSide() || character->IsDead()) continue;
        if (RelationBetweenSides(local, character->SideIndex()) != Relation::Enemy) continue;
        ++watch.Members;
        if (!watch.First) watch.First = character;
        if (!character->VisibleToSide(local)) ++watch.Unseen;
    }
    return watch;
}

}  // namespace

bool EnemySeenOrNone() {
    EnemyWatch watch = WatchEnemies();
    return watch.Members == 0 || watch.Unseen < watch.Members;
}

bool RemindOfEnemyPosition() {
    constexpr int UnseenWorthReminding = 3;
    constexpr int ReminderRule = camera_event::NewSound;
    constexpr int RulePauses = 4;
    constexpr float CameraSeconds = 6.0f;
    EnemyWatch watch = WatchEnemies();
    if (!watch.First) return false;
    Monster* selected = MainSelectedCharacter();
    // Few enemies are worth it once one of them could walk up to the selected character.
    bool worth = watch.Unseen >= UnseenWorthReminding ||
                 (selected && AiReachabilityTest(*watch.First, *selected));
    if (!worth) return false;
    if (Config* config = Installed<Config>::Find()) config->AutoCamera[ReminderRule] |= RulePauses;
    if (Level* level = CurrentLevel())
        level->AddEnemyHint(watch.First->Id(), watch.First->Position());
    Vector3 point = watch.First->Position();
    point.Y += 1.0f;
    QueueAutoCameraEvent(ReminderRule, selected ? selected->Id().Value : -1, -1, CameraSeconds,
                         point);
    return true;
}

void ProcessCharacterDeath(MonsterId character, const DeathRecord* record) {
    if (Monster* dying = FindMonsterById(character, true)) dying->ProcessDeath(record);
}

void MarkCorpsesDeadFromNow() {
    MonsterRegistry* registry = Characters();
    if (!registry) return;
    for (MonsterId id : registry->Corpses()) {
        if (Monster* corpse = registry->Find(id))
            corpse->SetDeathTime(static_cast<float>(CurrentGameTime()));
    }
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
    FreeNewEnemyMarkers();
    FreeSectorActorList();
    if (MonsterRegistry* registry = Characters()) registry->Clear();
}

// A roster character only leaves its sector; anyone else leaves its side, its group and every
// list that knows it before it goes.
void RemoveCharacter(MonsterId id) {
    MonsterRegistry* registry = Characters();
    if (!registry) return;
    if (SectorActorEntry* entry = SectorActors().Find(id)) return RemoveFromSector(*entry, true);
    Monster* leaving = registry->Find(id);
    if (!leaving) return;
    leaving->LeaveSector(false, true);
    registry->RequestDelete(id);
    registry->DeleteRequested();
}

std::optional<std::string> CharacterNameById(MonsterId id) {
    if (Monster* character = FindMonsterById(id, true)) return character->Name();
    return std::nullopt;
}

}  // namespace w9
