#include "strategy/squads_in_level.h"

#include <algorithm>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "ai/ai_group.h"
#include "ai/squad_ai_state.h"
#include "core/base/log.h"
#include "core/files/game_path.h"
#include "core/files/text_reader.h"
#include "core/math/random.h"
#include "level/level.h"
#include "level/level_frame.h"
#include "level/loaded_levels.h"
#include "model/model_instance.h"
#include "monster/display/appearance.h"
#include "monster/files/character_file.h"
#include "monster/files/character_loading.h"
#include "monster/files/soldier_models.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/placement.h"
#include "monster/selection.h"
#include "multiplayer/side_manager.h"
#include "quest/attitude_list.h"
#include "quest/global_sides.h"
#include "quest/quest_events.h"
#include "quest/quest_state.h"
#include "quest/relations.h"
#include "strategy/ai/ai_squads.h"
#include "strategy/ai_manager.h"
#include "strategy/level_squad_records.h"
#include "strategy/sector.h"
#include "strategy/strategic_prompts.h"
#include "strategy/strategic_world.h"
#include "world/game_requests.h"

namespace w9 {

namespace {

// The computer side of the level that squads' soldiers join.
constexpr int PatrolSide = 1;
// Soldiers wait unseen for whoever sights them.
constexpr int HiddenDrawFlags = 8;
constexpr int GeneralHeroId = 0;
// How far from the middle of the exit point a patrol coming in stands, in metres.
constexpr float PatrolSpread = 40;
constexpr int EnemyStrikesFirstText = 502;

// The actor file that the kit's name section gives the side, and the reader left at the rest of
// the kit; none when the section names no file for the side.
std::optional<std::string> ReadActorNames(TextReader& reader, std::string_view sideName) {
    std::optional<std::string> actorFile;
    if (!reader.TestKeyword("StartActorNames")) return actorFile;
    while (reader.HasMoreData() && !reader.TestKeyword("EndActorNames")) {
        std::string side = reader.ReadDelimited();
        reader.SkipKeyword("ActorFile");
        std::string file = reader.ReadRandomChoice();
        if (!actorFile && side == sideName) actorFile = std::move(file);
    }
    return actorFile;
}

// One soldier of the role for the side code, at the origin, in one of the soldiers' models when
// the list has any; null when its kit does not serve.
Monster* MakeSoldier(PatrolRole role, int globalCode, const SoldierModelList& models) {
    MonsterRegistry* registry = Characters();
    if (!registry) return nullptr;
    TextReader reader(GamePath(PatrolInventoryFile(role)), true);
    if (!reader.HasSource()) {
        LogMessage(LogLevel::Serious, "The patrol kit {} cannot be read",
                   PatrolInventoryFile(role));
        return nullptr;
    }
    std::optional<std::string> actorFile = ReadActorNames(reader, GlobalSideName(globalCode));
    if (!actorFile || actorFile->empty() || !IsSafeResourceName(*actorFile)) {
        LogMessage(LogLevel::Serious, "The patrol kit {} names no actor for {}",
                   PatrolInventoryFile(role), GlobalSideName(globalCode));
        return nullptr;
    }
    DefineActorIniSymbols(reader);
    CharacterRecord record;
    record.ActorFile = *actorFile;
    std::vector<FileError> errors;
    bool good = ReadCharacterDetails(reader, GameCharacterContext(false), record, errors);
    for (const FileError& error : errors) {
        LogMessage(LogLevel::Serious, "Patrol kit: {}", error.Text());
    }
    if (!good) return nullptr;
    // The soldiers' models dress the kit's man.
    if (models.Count() > 0) record.ActorFile = models.Name(GameRandom().Int(models.Count()));

    Monster& soldier = registry->Create(Vector3{}, record.ActorFile, false);
    soldier.SetSideIndex(PatrolSide);
    // A soldier wears the portrait of the side it fights for.
    soldier.LoadFacePictures(GlobalSideName(globalCode));
    soldier.LoadLargeFace(GlobalSideName(globalCode));
    ApplyCharacterDetails(soldier, record);
    if (ModelInstance* model = soldier.Model()) model->SetDrawFlags(HiddenDrawFlags);
    // Unseen until someone of the player's sights it.
    soldier.SetVisible(false);
    return &soldier;
}

// The characters that fight for a side of the level.
int FightingCharacterCount() {
    int count = 0;
    for (Monster* character : CharactersInSideOrder()) {
        if (character->SideType() == FightingSideType) ++count;
    }
    return count;
}

// A squad with more soldiers in the level than its strength loses those it lost on the map,
// the newest first.
void KillSurplusSoldiers(LevelSquadRecord& record, int strength) {
    int surplus = static_cast<int>(record.Members.size()) - strength;
    if (surplus <= 0) return;
    // The newest soldiers stand last in the record. They leave it before they die: the map
    // has counted their loss already.
    std::vector<int> doomed(record.Members.end() - surplus, record.Members.end());
    record.Members.resize(record.Members.size() - static_cast<std::size_t>(surplus));
    for (int id : doomed) {
        if (Monster* soldier = FindMonsterById(MonsterId{id})) soldier->Die();
    }
}

// Whether the player's people count the squad an enemy.
bool HostileToPlayer(const StratAISquad& squad) {
    StratSide* player = PlayerStratSide();
    if (player && !player->Squads.empty()) {
        return AreSquadsHostile(*player->Squads.front(), squad) ==
               static_cast<int>(Relation::Enemy);
    }
    return squad.AttackedByPlayer || GetGlobalRelation(GlobalCodeOfSideIndex(squad.Side),
                                                       FirstGlobalSideCode) == Relation::Enemy;
}

int LoadedSectorId() {
    const Level* level = CurrentLevel();
    return level ? level->SectorIndex() : -1;
}

}  // namespace

std::vector<PatrolRole> ChoosePatrolRoles(int n, int quality, Random& random) {
    std::vector<PatrolRole> roles(static_cast<std::size_t>(std::max(0, n)), PatrolRole::Fighter);
    constexpr float Skill[] = {0.4f, 0.6f, 0.8f};
    float s = quality >= 0 && quality <= 2 ? Skill[quality] : 0.1f;
    s += random.Unit() * 0.2f;
    int m = n;
    std::size_t next = 0;
    if (n > 6) {
        roles[next++] = PatrolRole::Commander;
        m = n - 1;
        if (n > 7) {
            roles[next++] = PatrolRole::Medic;
            s -= 0.05f;
            m = n - 2;
        }
    }
    while (m > 5) {
        if (s <= 0.75f + random.Unit() * 0.2f) break;
        roles[next++] = PatrolRole::Sniper;
        s -= 0.2f;
        --m;
    }
    while (m > 4) {
        if (s <= 0.5f + random.Unit() * 0.1f) break;
        roles[next++] = PatrolRole::Grenadier;
        s -= 0.15f;
        --m;
    }
    return roles;
}

const char* PatrolInventoryFile(PatrolRole role) {
    switch (role) {
        case PatrolRole::Sniper: return "ActorsINI\\PATROLSINI\\patrol_sniperinv.ini";
        case PatrolRole::Grenadier: return "ActorsINI\\PATROLSINI\\patrol_grenadinv.ini";
        case PatrolRole::Medic: return "ActorsINI\\PATROLSINI\\patrol_medicinv.ini";
        case PatrolRole::Commander: return "ActorsINI\\PATROLSINI\\patrol_commanderinv.ini";
        case PatrolRole::Fighter: break;
    }
    return "ActorsINI\\PATROLSINI\\patrol_fighterinv.ini";
}

std::vector<MonsterId> GeneratePatrol(const std::vector<PatrolRole>& roles, int quality,
                                      int sideIndex, int squadId, int entryKind, int behaviour,
                                      const ExitPoint* exit) {
    std::vector<MonsterId> made;
    SideManager* sides = Sides();
    if (!sides) return made;
    if (sides->Count() <= PatrolSide && sides->AddSide(true) < 0) return made;
    int globalCode = GlobalCodeOfSideIndex(sideIndex);
    LevelSquadRecords* records = SquadRecords();
    std::vector<Monster*> soldiers;
    SoldierModelList models;
    models.LoadGameFile();
    for (PatrolRole role : roles) {
        Monster* soldier = MakeSoldier(role, globalCode, models);
        if (!soldier) continue;
        if (squadId != -1 && records) {
            records->FindOrCreate(squadId, sideIndex, soldier->Id().Value);
        }
        soldiers.push_back(soldier);
        made.push_back(soldier->Id());
    }
    if (made.empty()) return made;
    if (exit) {
        PlaceGroupAroundPoint(made, ExitCentre(*exit), 0, PatrolSpread);
    } else {
        PlaceGroupAtSectorEntry(made, entryKind != 0);
    }
    NormalizeTeamRatings(soldiers);
    if (IsGlobalSideCode(globalCode)) {
        for (Monster* soldier : soldiers) soldier->SetQuestSide(GlobalSide(globalCode));
    }
    if (SquadAi()) {
        std::vector<MonsterId> members = made;
        CreateAiGroup(PatrolSide, members, behaviour, quality);
    }
    return made;
}

LevelSquadRecord* FindSquadRecord(int sideIndex, int squadId) {
    LevelSquadRecords* records = SquadRecords();
    if (!records) return nullptr;
    for (LevelSquadRecord& record : records->All()) {
        if (record.Object == sideIndex && record.Key == squadId) return &record;
    }
    return nullptr;
}

void ReleaseSquadsOfLoadedSector() {
    LevelSquadRecords* records = SquadRecords();
    Level* level = CurrentLevel();
    AIManager* manager = StrategicAi();
    if (!records || !level || !manager) return;
    const int sector = level->SectorIndex();
    for (LevelSquadRecord& record : records->All()) {
        StratSide* side = manager->Side(record.Object);
        if (!side) continue;
        for (auto& squad : side->Squads) {
            if (squad->Removed || squad->SectorId != sector) continue;
            if (squad->AttackedByPlayer) record.CombatMode = false;
            if (squad->State == ai_squad::InLevel) squad->State = ai_squad::Free;
        }
    }
}

LevelSquadRecord* FindSquadRecordOf(std::int32_t character) {
    LevelSquadRecords* records = SquadRecords();
    if (!records) return nullptr;
    for (LevelSquadRecord& record : records->All()) {
        if (std::find(record.Members.begin(), record.Members.end(), character) !=
            record.Members.end()) {
            return &record;
        }
    }
    return nullptr;
}

bool SquadWillEnterSector(const StratAISquad& squad, int sectorId) {
    if (Quests().Variables().WarStarted != 0 || squad.AttackedByPlayer) return true;
    StratWorld* world = StrategicWorld();
    const StratSector* sector = world ? world->Sector(sectorId) : nullptr;
    if (!sector) return false;
    if (sector->RandomLocation) return true;
    if (sector->OwnerSide == squad.Side) return false;
    AIManager* manager = StrategicAi();
    const StratSide* side = manager ? manager->Side(squad.Side) : nullptr;
    if (!side) return false;
    for (const StratOrder& order : side->Orders) {
        if (order.Closed ||
            (order.Kind != OrderKind::AttackLocation && order.Kind != OrderKind::Defend)) {
            continue;
        }
        auto holds = [&](const std::vector<int>& ids) {
            return std::find(ids.begin(), ids.end(), squad.Id) != ids.end();
        };
        if (holds(order.AssignedSquads) || holds(order.DeferredSquads)) return true;
    }
    return false;
}

bool BringSquadIntoLevel(StratAISquad& squad, bool withEntry, int entryKind, bool skipTest) {
    if (FindSquadRecord(squad.Side, squad.Id)) return false;
    // How the player's man regards the side's soldiers already in the level: the newest of the
    // side's newest record.
    Relation known = Relation::None;
    if (LevelSquadRecords* records = SquadRecords()) {
        for (const LevelSquadRecord& record : records->All()) {
            if (record.Object != squad.Side || record.Members.empty()) continue;
            Monster* player = MainSelectedCharacter();
            Monster* first = FindMonsterById(MonsterId{record.Members.back()});
            if (player && first) known = RelationBetween(*player, *first);
            break;
        }
    }
    const int sectorId = LoadedSectorId();
    if (!skipTest && HostileToPlayer(squad) && !SquadWillEnterSector(squad, sectorId)) {
        return false;
    }
    squad.State = ai_squad::InLevel;
    squad.SectorId = sectorId;
    StratWorld* world = StrategicWorld();
    const StratSector* sector = world ? world->Sector(sectorId) : nullptr;
    const ExitPoint* exit = nullptr;
    if (withEntry && sector) {
        exit = FindNearestExitPoint(*sector, EntryPointFrom(*sector, {squad.X, squad.Y}), false);
    }
    std::vector<MonsterId> made = GeneratePatrol(
        ChoosePatrolRoles(squad.Strength, SquadPatrolQuality, GameRandom()), SquadPatrolQuality,
        squad.Side, squad.Id, entryKind, GroupBehaviour::ForceSearch, exit);
    bool linked = FindSquadRecord(squad.Side, squad.Id) != nullptr;
    if (linked && known == Relation::Enemy) {
        Monster* hero = FindMonsterById(MonsterId{GeneralHeroId});
        for (MonsterId id : made) {
            Monster* soldier = FindMonsterById(id);
            if (!soldier || (hero && RelationBetween(*soldier, *hero) == Relation::Enemy)) continue;
            SetMonsterAttitudeToSide(*soldier, FirstGlobalSide, Relation::Enemy);
        }
    }
    if (withEntry) {
        AIManager* manager = StrategicAi();
        const StratSide* side = manager ? manager->Side(squad.Side) : nullptr;
        PostQuestEvent((side ? side->Name : std::string()) + " patrol entered to " +
                       (sector ? sector->Name : std::string()));
        RebuildTeams();
    }
    return linked;
}

bool EnterLoadedSector(StratAISquad& squad) {
    if (!BringSquadIntoLevel(squad, true, 1, false)) return false;
    if (HostileToPlayer(squad)) {
        AskPlayer(PromptKind::Ok, EnemyStrikesFirstText);
        SwitchScreen(ScreenId::MainHud);
    }
    return true;
}

bool RemoveSquadFromLevel(StratAISquad& squad) {
    LevelSquadRecords* records = SquadRecords();
    LevelSquadRecord* record = FindSquadRecord(squad.Side, squad.Id);
    if (!records || !record) return false;
    // The record goes first, so that the soldiers leaving find none to report to.
    std::vector<int> members = std::move(record->Members);
    std::erase_if(records->All(), [&](const LevelSquadRecord& r) { return &r == record; });
    MonsterRegistry* registry = Characters();
    for (int id : members) {
        Monster* soldier = FindMonsterById(MonsterId{id});
        if (!soldier) continue;
        soldier->LeaveSector(false, false);
        if (registry) registry->RequestDelete(soldier->Id());
    }
    squad.State = ai_squad::Free;
    squad.SectorId = -1;
    return true;
}

void BringSideSquadsIntoLevel(int globalCode) {
    if (!IsLevelLoaded() || !CurrentLevel()) return;
    AIManager* manager = StrategicAi();
    StratSide* side = manager ? manager->SideByCode(globalCode) : nullptr;
    if (!side) return;
    int fighting = 0;
    int ofSide = 0;
    for (Monster* character : CharactersInSideOrder()) {
        if (character->SideType() != FightingSideType) continue;
        ++fighting;
        if (static_cast<int>(character->QuestSide()) == globalCode) ++ofSide;
    }
    int sector = LoadedSectorId();
    bool brought = false;
    // Bringing a squad in does not change the side's list; a snapshot keeps the walk safe anyway.
    std::vector<StratAISquad*> squads;
    for (const auto& squad : side->Squads) squads.push_back(squad.get());
    for (StratAISquad* squad : squads) {
        if (squad->Removed || squad->SectorId != sector) continue;
        if (FindSquadRecord(squad->Side, squad->Id)) continue;
        if (MaxSquadCharactersInLevel < fighting + squad->Strength &&
            ofSide >= MinSideCharactersInLevel && !squad->AttackedByPlayer) {
            continue;
        }
        ofSide += squad->Strength;
        fighting += squad->Strength;
        BringSquadIntoLevel(*squad, false, 1, true);
        brought = true;
    }
    if (brought) RebuildTeams();
}

void SyncSquadsWithLevel(bool bringAll, bool ambushed) {
    AIManager* manager = StrategicAi();
    if (!manager || !CurrentLevel()) return;
    const int sector = LoadedSectorId();
    int fighting = FightingCharacterCount();
    for (int index = 0; index < StratSideSlots; ++index) {
        if (index == static_cast<int>(StratSideIndex::Player)) continue;
        StratSide* side = manager->Side(index);
        if (!side) continue;
        std::vector<StratAISquad*> squads;
        for (const auto& squad : side->Squads) squads.push_back(squad.get());
        for (StratAISquad* squad : squads) {
            if (squad->Removed) continue;
            LevelSquadRecord* record = FindSquadRecord(squad->Side, squad->Id);
            if (squad->SectorId == sector && record) {
                KillSurplusSoldiers(*record, squad->Strength);
            } else if (squad->SectorId == sector) {
                if (MaxSquadCharactersInLevel < fighting + squad->Strength &&
                    !squad->AttackedByPlayer) {
                    continue;
                }
                fighting += squad->Strength;
                BringSquadIntoLevel(*squad, false, ambushed ? 1 : 0, false);
            } else if (bringAll && record) {
                RemoveSquadFromLevel(*squad);
                fighting -= squad->Strength;
            }
        }
    }
}

void OnSquadCombatStarted(LevelSquadRecord& record) {
    if (record.CombatMode) return;
    record.CombatMode = true;
    Quests().Variables().CombatSquadId = record.Key;
    const Monster* head =
        record.Members.empty() ? nullptr : FindMonsterById(MonsterId{record.Members.back()});
    int code = head ? static_cast<int>(head->QuestSide()) : GlobalCodeOfSideIndex(record.Object);
    AIManager* manager = StrategicAi();
    StratSide* side = manager ? manager->Side(record.Object) : nullptr;
    if (StratAISquad* squad = side ? side->FindSquad(record.Key) : nullptr) {
        squad->AttackedByPlayer = true;
    }
    PostQuestEvent(fmt::format("Combat with squad started {}", code));
}

void ReportSquadFight(std::int32_t victim, std::int32_t attacker) {
    auto ofPlayer = [](std::int32_t id) {
        const Monster* character = FindMonsterById(MonsterId{id});
        return character && character->QuestSide() == GlobalSide::Player;
    };
    if (LevelSquadRecord* record = FindSquadRecordOf(victim); record && ofPlayer(attacker)) {
        OnSquadCombatStarted(*record);
    } else if (LevelSquadRecord* own = FindSquadRecordOf(attacker); own && ofPlayer(victim)) {
        OnSquadCombatStarted(*own);
    }
}

void OnSquadMemberDied(std::int32_t character, bool lose) {
    LevelSquadRecords* records = SquadRecords();
    LevelSquadRecord* record = FindSquadRecordOf(character);
    if (!records || !record) return;
    std::erase(record->Members, character);
    AIManager* manager = StrategicAi();
    StratSide* side = manager ? manager->Side(record->Object) : nullptr;
    StratAISquad* squad = side ? side->FindSquad(record->Key) : nullptr;
    if (squad && lose) LoseSquadMember(*squad);
    if (!record->Members.empty()) return;
    if (squad && record->CombatMode && squad->Strength <= 0) {
        PostQuestEvent(fmt::format("Squad {} destroyed", record->Key));
    }
    std::erase_if(records->All(), [&](const LevelSquadRecord& r) { return &r == record; });
}

}  // namespace w9
