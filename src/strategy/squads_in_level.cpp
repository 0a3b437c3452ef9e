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
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/placement.h"
#include "monster/selection.h"
#include "multiplayer/side_manager.h"
#include "quest/attitude_list.h"
#include "quest/global_sides.h"
#include "quest/quest_events.h"
#include "quest/relations.h"
#include "strategy/ai_manager.h"
#include "strategy/level_squad_records.h"

namespace w9 {

namespace {

// The computer side of the level that squads' soldiers join.
constexpr int PatrolSide = 1;
// Soldiers wait unseen for whoever sights them.
constexpr int HiddenDrawFlags = 8;
constexpr int GeneralHeroId = 0;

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

// One soldier of the role for the side code, at the origin; null when its kit does not serve.
Monster* MakeSoldier(PatrolRole role, int globalCode) {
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

    Monster& soldier = registry->Create(Vector3{}, record.ActorFile, false);
    soldier.SetSideIndex(PatrolSide);
    // A soldier wears the portrait of the side it fights for.
    soldier.LoadFacePictures(GlobalSideName(globalCode));
    soldier.LoadLargeFace(GlobalSideName(globalCode));
    ApplyCharacterDetails(soldier, record);
    if (ModelInstance* model = soldier.Model()) model->SetDrawFlags(HiddenDrawFlags);
    return &soldier;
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
                                      int sideIndex, int squadId, int entryKind, int behaviour) {
    std::vector<MonsterId> made;
    SideManager* sides = Sides();
    if (!sides) return made;
    if (sides->Count() <= PatrolSide && sides->AddSide(true) < 0) return made;
    int globalCode = GlobalCodeOfSideIndex(sideIndex);
    LevelSquadRecords* records = SquadRecords();
    std::vector<Monster*> soldiers;
    for (PatrolRole role : roles) {
        Monster* soldier = MakeSoldier(role, globalCode);
        if (!soldier) continue;
        if (squadId != -1 && records) {
            records->FindOrCreate(squadId, sideIndex, soldier->Id().Value);
        }
        soldiers.push_back(soldier);
        made.push_back(soldier->Id());
    }
    if (made.empty()) return made;
    PlaceGroupAtSectorEntry(made, entryKind != 0);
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

bool BringSquadIntoLevel(StratAISquad& squad, int entryKind) {
    if (FindSquadRecord(squad.Side, squad.Id)) return false;
    // How the player's man regards the side's soldiers already in the level.
    Relation known = Relation::None;
    if (LevelSquadRecords* records = SquadRecords()) {
        for (const LevelSquadRecord& record : records->All()) {
            if (record.Object != squad.Side || record.Members.empty()) continue;
            Monster* player = MainSelectedCharacter();
            Monster* first = FindMonsterById(MonsterId{record.Members.front()});
            if (player && first) known = RelationBetween(*player, *first);
            break;
        }
    }
    squad.State = ai_squad::InLevel;
    squad.SectorId = LoadedSectorId();
    std::vector<MonsterId> made = GeneratePatrol(
        ChoosePatrolRoles(squad.Strength, SquadPatrolQuality, GameRandom()), SquadPatrolQuality,
        squad.Side, squad.Id, entryKind, GroupBehaviour::ForceSearch);
    bool linked = FindSquadRecord(squad.Side, squad.Id) != nullptr;
    if (linked && known == Relation::Enemy) {
        Monster* hero = FindMonsterById(MonsterId{GeneralHeroId});
        for (MonsterId id : made) {
            Monster* soldier = FindMonsterById(id);
            if (!soldier || (hero && RelationBetween(*soldier, *hero) == Relation::Enemy)) continue;
            SetMonsterAttitudeToSide(*soldier, FirstGlobalSide, Relation::Enemy);
        }
    }
    return linked;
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
        BringSquadIntoLevel(*squad, 1);
        brought = true;
    }
    if (brought) RebuildTeams();
}

void OnSquadMemberDied(std::int32_t character, bool lose) {
    LevelSquadRecords* records = SquadRecords();
    LevelSquadRecord* record = FindSquadRecordOf(character);
    if (!records || !record) return;
    std::erase(record->Members, character);
    AIManager* manager = StrategicAi();
    StratSide* side = manager ? manager->Side(record->Object) : nullptr;
    StratAISquad* squad = side ? side->FindSquad(record->Key) : nullptr;
    if (squad && lose) squad->LoseMember();
    if (!record->Members.empty()) return;
    if (squad && record->CombatMode && squad->Strength <= 0) {
        PostQuestEvent(fmt::format("Squad {} destroyed", record->Key));
    }
    std::erase_if(records->All(), [&](const LevelSquadRecord& r) { return &r == record; });
}

}  // namespace w9
