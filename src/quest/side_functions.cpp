// Game functions of the global sides, relations, the player's party, the character lists and the
// quest groups.
#include <cstdint>
#include <optional>
#include <string>

#include "monster/character_passes.h"
#include "quest/attitude_list.h"
#include "quest/game_functions.h"
#include "quest/global_sides.h"
#include "quest/quest_groups.h"
#include "quest/quest_state.h"

namespace w9 {
namespace {

std::optional<Relation> RelationArgument(ScriptArguments& arguments, std::size_t index) {
    std::int32_t value = arguments.Int(index);
    if (value < 0 || value > 3) return std::nullopt;
    return static_cast<Relation>(value);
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

void LeaveParty(QuestState& state, ScriptArguments arguments, ScriptValue&) {
    std::string name = arguments.Text(0);
    if (state.Party().Leave(name)) state.PostQuestEvent("GetQuestSide " + name);
}

void JoinParty(QuestState& state, ScriptArguments arguments, ScriptValue&) {
    if (state.Party().Join(arguments.Text(0))) RebuildTeams();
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

void RemoveFromList(QuestState& state, ScriptArguments arguments, ScriptValue&) {
    state.Party().RemoveFromList(arguments.Text(0), arguments.Text(1));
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
    table[110].Run = MergeGroups;
    table[126].Run = GroupsAttitude;
    table[133].Run = AnyEnemyOfLocalSide;
    table[174].Run = GroupSize;
}

}  // namespace w9
