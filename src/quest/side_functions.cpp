// Game functions of the global sides, relations, the player's party, the character lists and the
// quest groups.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "ai/ai_group.h"
#include "ai/squad_ai_driver.h"
#include "ai/squad_ai_state.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "monster/character_passes.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/placement.h"
#include "monster/roster/sector_roster.h"
#include "monster/selection.h"
#include "multiplayer/network_game.h"
#include "multiplayer/side_manager.h"
#include "quest/attitude_list.h"
#include "quest/game_functions.h"
#include "quest/global_sides.h"
#include "quest/key_places.h"
#include "quest/quest_characters.h"
#include "quest/quest_groups.h"
#include "quest/quest_state.h"
#include "quest/relations.h"
#include "strategy/level_squad_records.h"
#include "strategy/sector.h"
#include "strategy/squads_in_level.h"
#include "strategy/strat_squad.h"
#include "strategy/strategic_world.h"

namespace w9 {
namespace {

std::optional<Relation> RelationArgument(ScriptArguments& arguments, std::size_t index) {
    std::int32_t value = arguments.Int(index);
    if (value < 0 || value > 3) return std::nullopt;
    return static_cast<Relation>(value);
}

// The character regards every member of the local side so.
void SideMembersRelation(Monster& character, Relation relation) {
    SetMonsterAttitudeToSideMembers(character, LocalSideIndex(), relation);
}

void BringSquadsOfSide(QuestState&, ScriptArguments arguments, ScriptValue&) {
    BringSideSquadsIntoLevel(arguments.Int(0));
}

// The soldiers of the side's squads standing where the player is regard the player's people so.
void SquadSoldiersRelation(int code, Relation relation) {
    LevelSquadRecords* records = SquadRecords();
    if (!records) return;
    std::vector<std::int32_t> soldiers;
    for (const LevelSquadRecord& record : records->All()) {
        if (!IsPlayerInLoadedSector(record.Sector)) continue;
        soldiers.insert(soldiers.end(), record.Members.begin(), record.Members.end());
    }
    for (std::int32_t id : soldiers) {
        Monster* soldier = FindMonsterById(MonsterId{id});
        if (soldier && static_cast<int>(soldier->QuestSide()) == code) {
            SideMembersRelation(*soldier, relation);
        }
    }
}

void SquadSoldiersEnemyOfLocalSide(QuestState&, ScriptArguments arguments, ScriptValue&) {
    SquadSoldiersRelation(arguments.Int(0), Relation::Enemy);
}

void SquadSoldiersNeutralToLocalSide(QuestState&, ScriptArguments arguments, ScriptValue&) {
    SquadSoldiersRelation(arguments.Int(0), Relation::Neutral);
}

void GetRelation(QuestState&, ScriptArguments arguments, ScriptValue& result) {
    result.SetInt(static_cast<int>(GetGlobalRelation(arguments.Int(0), arguments.Int(1))));
}

// Side codes outside the seven change nothing.
bool SetRelation(ScriptArguments& arguments) {
    int a = arguments.Int(0), b = arguments.Int(1);
    std::optional<Relation> relation = RelationArgument(arguments, 2);
    if (!IsGlobalSideCode(a) || !IsGlobalSideCode(b) || !relation) return false;
    SetGlobalRelation(a, b, *relation);
    return true;
}

void SetRelationAndRegroup(QuestState&, ScriptArguments arguments, ScriptValue&) {
    if (SetRelation(arguments)) RebuildTeams();
}

void SetRelationOnly(QuestState&, ScriptArguments arguments, ScriptValue&) {
    SetRelation(arguments);
}

void SetPlayerRelations(QuestState&, ScriptArguments arguments, ScriptValue&) {
    constexpr int Sides[] = {1005, 1006, 1007};
    for (std::size_t i = 0; i < 3; ++i) {
        if (std::optional<Relation> relation = RelationArgument(arguments, i)) {
            SetGlobalRelation(FirstGlobalSide, Sides[i], *relation);
        }
    }
    if (LevelSideCount() > 0) RebuildTeams();
}

void PartyCount(QuestState& state, ScriptArguments, ScriptValue& result) {
    result.SetInt(static_cast<int>(state.Party().Members().size()));
}

void PartyMember(QuestState& state, ScriptArguments arguments, ScriptValue& result) {
    const auto& members = state.Party().Members();
    std::int32_t index = arguments.Int(0);
    if (index >= 1 && index <= static_cast<std::int32_t>(members.size())) {
        result.SetText(members[index - 1]);
    }
}

Monster* SectorActor(ScriptArguments& arguments, std::size_t index = 0) {
    SectorActorEntry* entry = FindSectorActorByName(arguments.Text(index));
    return entry ? entry->Character() : nullptr;
}

// A character of the level moves to the side that its quest side gives it.
void Reseat(Monster& character) {
    SideManager* sides = Sides();
    if (!sides || !character.HasSide()) return;
    character.SetSideIndex(NoSide);
    sides->AddMonster(character);
}

void LeaveParty(QuestState& state, ScriptArguments arguments, ScriptValue&) {
    std::string name = arguments.Text(0);
    state.Party().Leave(name);
    Monster* character = SectorActor(arguments);
    if (!character || character->Body().Health <= 0) return;
    RemoveFromStratSquads(character->Id().Value);
    state.PostQuestEvent("GetQuestSide " + name);
    if (IsGlobalSideCode(state.Party().ReturnSide)) {
        character->SetQuestSide(GlobalSide(state.Party().ReturnSide));
    }
    Reseat(*character);
    RebuildTeams();
}

// The character takes the player's side and the attitudes the player's people have.
void JoinParty(QuestState& state, ScriptArguments arguments, ScriptValue&) {
    std::string name = arguments.Text(0);
    const auto& members = state.Party().Members();
    if (std::find(members.begin(), members.end(), name) != members.end()) return;
    SectorActorEntry* entry = FindSectorActorByName(name);
    Monster* character = entry ? entry->Character() : nullptr;
    if (!character || !state.Party().Join(name)) return;
    // The newcomer travels with the squad of the mercenary the player talks with.
    Monster* speaker = FindMonsterByName(state.Variables().SpeakerName);
    if (!speaker) speaker = MainSelectedCharacter();
    if (speaker) {
        const Level* level = CurrentLevel();
        AddToComradeSquad(speaker->Id().Value, character->Id().Value, PlayerSideCharacters(),
                          level ? level->SectorIndex() : -1);
    }
    entry->JoinPlayer();
}

void SetReturnSide(QuestState& state, ScriptArguments arguments, ScriptValue&) {
    std::int32_t code = arguments.Int(0);
    if (IsGlobalSideCode(code)) state.Party().ReturnSide = code;
}

void ListCount(QuestState& state, ScriptArguments arguments, ScriptValue& result) {
    const std::vector<std::string>* list = state.Party().List(arguments.Text(0));
    result.SetInt(list ? static_cast<int>(list->size()) : 0);
}

void ListMember(QuestState& state, ScriptArguments arguments, ScriptValue& result) {
    const std::vector<std::string>* list = state.Party().List(arguments.Text(0));
    std::int32_t index = arguments.Int(1);
    if (list && index >= 1 && index <= static_cast<std::int32_t>(list->size())) {
        result.SetText((*list)[index - 1]);
    }
}

void AddToList(QuestState& state, ScriptArguments arguments, ScriptValue&) {
    std::string list = arguments.Text(0);
    std::string name = arguments.Text(1);
    const std::vector<std::string>* members = state.Party().List(list);
    if (!members || std::find(members->begin(), members->end(), name) != members->end()) return;
    SectorActorEntry* entry = FindQuestCharacter(arguments.Text(2));
    if (entry && entry->Character()) state.Party().AddToList(list, name);
}

void RemoveFromList(QuestState& state, ScriptArguments arguments, ScriptValue&) {
    state.Party().RemoveFromList(arguments.Text(0), arguments.Text(1));
}

void EnemyOfLocalSide(QuestState&, ScriptArguments arguments, ScriptValue&) {
    if (Monster* character = SectorActor(arguments))
        SideMembersRelation(*character, Relation::Enemy);
}

void RelationToLocalSide(QuestState&, ScriptArguments arguments, ScriptValue&) {
    Monster* character = SectorActor(arguments);
    std::optional<Relation> relation = RelationArgument(arguments, 1);
    if (character && relation) SideMembersRelation(*character, *relation);
}

void GroupEnemyOfPlayer(QuestState&, ScriptArguments arguments, ScriptValue&) {
    if (QuestGroup* group = QuestGroups().Find(arguments.Int(0))) {
        SetGroupAttitudeToSide(*group, FirstGlobalSide, Relation::Enemy);
    }
}

void CharacterAndGroupAttitude(QuestState&, ScriptArguments arguments, ScriptValue&) {
    std::string name = arguments.Text(0);
    Monster* character = nullptr;
    if (SectorActorEntry* entry = FindSectorActorByName(name)) character = entry->Character();
    if (!character) character = FindMonsterByName(name);
    if (!character || !character->Id()) return;
    SetMonsterQuestGroupAttitude(character->Id().Value, arguments.Int(1), arguments.Int(2));
}

void PairAttitude(QuestState&, ScriptArguments arguments, ScriptValue&) {
    Monster* a = SectorActor(arguments, 0);
    Monster* b = SectorActor(arguments, 1);
    std::optional<Relation> relation = RelationArgument(arguments, 2);
    if (!a || !b || !relation) return;
    Attitudes().SetAttitude(a->Id().Value, b->Id().Value, *relation);
    RebuildTeams();
}

// The quest groups' members of a global side turn against the player's side.
void GroupMembersOfSideEnemyOfPlayer(QuestState&, ScriptArguments arguments, ScriptValue&) {
    int code = arguments.Int(0);
    if (!IsGlobalSideCode(code)) return;
    for (const QuestGroup& group : QuestGroups().Groups()) {
        for (std::int32_t member : group.Members) {
            Monster* character = FindMonsterById(MonsterId{member}, true);
            if (character && int(character->QuestSide()) == code) {
                character->SetAttitudeToSide(GlobalSide::Player, Relation::Enemy);
            }
        }
    }
    RebuildTeams();
}

void GroupAttitudeToSide(QuestState&, ScriptArguments arguments, ScriptValue&) {
    QuestGroup* group = QuestGroups().Find(arguments.Int(0));
    int code = arguments.Int(1);
    std::optional<Relation> relation = RelationArgument(arguments, 2);
    if (group && IsGlobalSideCode(code) && relation)
        SetGroupAttitudeToSide(*group, code, *relation);
}

void SetNpcWithSide(QuestState&, ScriptArguments arguments, ScriptValue&) {
    if (Monster* character = SectorActor(arguments))
        character->IsNpcWithSide = arguments.Int(1) != 0;
}

void SpawnGroup(QuestState&, ScriptArguments arguments, ScriptValue& result) {
    result.SetInt(SpawnQuestGroupFromFile(arguments.Text(0), arguments.Int(1), arguments.Int(2),
                                          arguments.Int(3)));
}

void SpawnIntoGroup(QuestState&, ScriptArguments arguments, ScriptValue& result) {
    result.SetInt(SpawnIntoQuestGroup(arguments.Text(0), arguments.Int(1)));
}

void AddToGroup(QuestState&, ScriptArguments arguments, ScriptValue&) {
    if (Monster* character = SectorActor(arguments)) {
        QuestGroups().Add(arguments.Int(1), character->Id().Value);
    }
}

// Members in the level die now; the sectors kill the others when a level of theirs is entered.
void KillGroup(QuestState&, ScriptArguments arguments, ScriptValue&) {
    KillQuestGroup(arguments.Int(0), false);
}

// The group's characters in the level leave it: a named character of the roster is taken out
// of its sector, any other leaves the level and is gone; the sectors take out those elsewhere
// when a level of theirs is entered.
void TakeGroupOutOfWorld(QuestState&, ScriptArguments arguments, ScriptValue&) {
    RemoveQuestGroup(arguments.Int(0), false);
}

void PlaceGroupAtKeyPlace(QuestState&, ScriptArguments arguments, ScriptValue&) {
    QuestGroup* group = QuestGroups().Find(arguments.Int(0));
    const KeyPlace* place = FindKeyPlace(arguments.Text(1));
    if (!group || !place) return;
    std::vector<MonsterId> characters;
    for (std::int32_t member : group->Members) characters.push_back(MonsterId{member});
    PlaceGroupAroundPoint(characters, place->Centre, static_cast<float>(arguments.Int(2)),
                          static_cast<float>(arguments.Int(3)));
}

// 1 when a member of the group within the distance of the character has a line of fire to it.
void GroupCanFireAt(QuestState&, ScriptArguments arguments, ScriptValue& result) {
    Monster* target = SectorActor(arguments);
    QuestGroup* group = QuestGroups().Find(arguments.Int(1));
    if (!target || !group) return;
    float reach = static_cast<float>(arguments.Int(2));
    for (std::int32_t member : group->Members) {
        Monster* character = FindMonsterById(MonsterId{member});
        if (!character || character == target || character->IsDead()) continue;
        if (Length(character->Position() - target->Position()) >= reach) continue;
        if (character->CheckFireLine(*target, false, true)) return result.SetInt(1);
    }
}

// The AI group that the character belongs to, or none.
AiGroup* AiGroupOf(const Monster& character) {
    SquadAiState* ai = SquadAi();
    if (!ai || !character.HasSide()) return nullptr;
    return ai->Group(character.SideIndex(), character.AssignedToGroup());
}

// Every AI group that holds a member of the quest group goes after the character.
void GroupsPursue(QuestState&, ScriptArguments arguments, ScriptValue&) {
    Monster* target = SectorActor(arguments);
    QuestGroup* group = QuestGroups().Find(arguments.Int(1));
    if (!target || !group) return;
    std::vector<AiGroup*> pursuing;
    for (std::int32_t member : group->Members) {
        Monster* character = FindMonsterById(MonsterId{member});
        AiGroup* ai = character ? AiGroupOf(*character) : nullptr;
        if (ai && std::find(pursuing.begin(), pursuing.end(), ai) == pursuing.end()) {
            pursuing.push_back(ai);
        }
    }
    for (AiGroup* ai : pursuing) StartScriptedPursuitPlan(*ai, *target);
}

void GroupOfCharacterPursues(QuestState&, ScriptArguments arguments, ScriptValue&) {
    Monster* target = SectorActor(arguments, 0);
    Monster* pursuer = SectorActor(arguments, 1);
    AiGroup* ai = pursuer ? AiGroupOf(*pursuer) : nullptr;
    if (target && ai) StartScriptedPursuitPlan(*ai, *target);
}

void MergeGroups(QuestState&, ScriptArguments arguments, ScriptValue& result) {
    QuestGroupList& groups = QuestGroups();
    QuestGroup* first = groups.Find(arguments.Int(0));
    QuestGroup* second = groups.Find(arguments.Int(1));
    if (!first || !second) return;
    std::vector<std::int32_t> members = first->Members;
    members.insert(members.end(), second->Members.begin(), second->Members.end());
    QuestGroup& merged = groups.NewGroup();
    for (std::int32_t member : members) groups.Add(merged.Id, member);
    result.SetInt(merged.Id);
}

void GroupsAttitude(QuestState&, ScriptArguments arguments, ScriptValue&) {
    SetQuestGroupsAttitude(arguments.Int(0), arguments.Int(1), arguments.Int(2));
}

void GroupSize(QuestState&, ScriptArguments arguments, ScriptValue& result) {
    QuestGroup* group = QuestGroups().Find(arguments.Int(0));
    result.SetInt(group ? static_cast<int>(group->Members.size()) : 0);
}

void SpawnGroupAtSectorPoints(QuestState&, ScriptArguments arguments, ScriptValue& result) {
    int code = arguments.Int(0);
    if (!IsGlobalSideCode(code)) return;
    result.SetInt(SpawnQuestGroupAtSectorPoints(code, arguments.Int(1)));
}

void AnyEnemyOfLocalSide(QuestState&, ScriptArguments, ScriptValue& result) {
    result.SetInt(CountEnemiesOfLocalSide() > 0 ? 1 : 0);
}

}  // namespace

void AddSideAndPartyFunctions(GameFunctionTable& table) {
    // The codes whose calls a recorded game holds, including those whose actions wait for the
    // characters' code.
    for (int code : {68, 184, 69, 70,  71,  72,  73,  75,  103, 76,  77,  126, 127, 81,  82,
                     83, 86,  87, 107, 108, 142, 109, 110, 130, 131, 135, 136, 137, 138, 139}) {
        table[code].Recorded = true;
    }
    table[67].Run = BringSquadsOfSide;
    table[68].Run = SquadSoldiersEnemyOfLocalSide;
    table[184].Run = SquadSoldiersNeutralToLocalSide;
    table[74].Run = GetRelation;
    table[75].Run = SetRelationAndRegroup;
    table[103].Run = SetRelationOnly;
    table[76].Run = SetPlayerRelations;
    table[79].Run = PartyCount;
    table[80].Run = PartyMember;
    table[81].Run = LeaveParty;
    table[82].Run = JoinParty;
    table[83].Run = SetReturnSide;
    table[84].Run = ListCount;
    table[85].Run = ListMember;
    table[87].Run = RemoveFromList;
    table[69].Run = EnemyOfLocalSide;
    table[70].Run = RelationToLocalSide;
    table[71].Run = GroupEnemyOfPlayer;
    table[72].Run = CharacterAndGroupAttitude;
    table[73].Run = PairAttitude;
    table[77].Run = GroupMembersOfSideEnemyOfPlayer;
    table[86].Run = AddToList;
    table[107].Run = SpawnGroup;
    table[108].Run = SpawnIntoGroup;
    table[142].Run = SpawnGroupAtSectorPoints;
    table[109].Run = AddToGroup;
    table[110].Run = MergeGroups;
    table[127].Run = GroupAttitudeToSide;
    table[130].Run = TakeGroupOutOfWorld;
    table[131].Run = KillGroup;
    table[137].Run = PlaceGroupAtKeyPlace;
    table[134].Run = GroupCanFireAt;
    table[138].Run = GroupsPursue;
    table[139].Run = GroupOfCharacterPursues;
    table[172].Run = SetNpcWithSide;
    table[126].Run = GroupsAttitude;
    table[133].Run = AnyEnemyOfLocalSide;
    table[174].Run = GroupSize;
}

}  // namespace w9
