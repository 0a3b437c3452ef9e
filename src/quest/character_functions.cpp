// Game functions of single characters: their names, health, wounds and skills, their quest side
// and the selected mercenary; quest groups placed around a point.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/files/text_reader.h"
#include "core/settings/local_strings.h"
#include "items/item.h"
#include "items/item_database.h"
#include "level/loaded_levels.h"
#include "monster/files/character_loading.h"
#include "monster/files/inventory_file.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/placement.h"
#include "monster/roster/sector_roster.h"
#include "monster/selection.h"
#include "multiplayer/network_game.h"
#include "quest/game_functions.h"
#include "quest/global_sides.h"
#include "quest/quest_characters.h"
#include "quest/quest_groups.h"
#include "quest/quest_state.h"
#include "strategy/strat_squad.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

Monster* QuestCharacter(ScriptArguments& arguments) {
    SectorActorEntry* entry = FindQuestCharacter(arguments.Text(0));
    return entry ? entry->Character() : nullptr;
}

Monster* SectorActor(ScriptArguments& arguments) {
    SectorActorEntry* entry = FindSectorActorByName(arguments.Text(0));
    return entry ? entry->Character() : nullptr;
}

// The display name of the character, else the one a dead character of that quest name kept
// (the last such record in list order), else no answer.
void AnswerName(SectorActorEntry* entry, const std::string& questName, ScriptValue& result) {
    if (Monster* character = entry ? entry->Character() : nullptr) {
        result.SetText(character->Name());
        return;
    }
    const DeadActorRecord* last = nullptr;
    for (const DeadActorRecord& record : SectorActors().Dead()) {
        if (record.IniName == questName) last = &record;
    }
    if (last) result.SetText(last->Name);
}

void NameInTutorial(QuestState&, ScriptArguments arguments, ScriptValue& result) {
    std::string name = arguments.Text(0);
    AnswerName(FindQuestCharacterInTutorial(name), name, result);
}

void Name(QuestState&, ScriptArguments arguments, ScriptValue& result) {
    std::string name = arguments.Text(0);
    AnswerName(FindQuestCharacter(name), name, result);
}

void Rename(QuestState&, ScriptArguments arguments, ScriptValue&) {
    std::string name = arguments.Text(0);
    std::string newName = arguments.Text(1);
    if (Monster* character = QuestCharacter(arguments)) {
        character->SetName(newName);
        return;
    }
    for (DeadActorRecord& record : SectorActors().Dead()) {
        if (record.IniName == name) record.Name = newName;
    }
}

void HealthPercent(QuestState&, ScriptArguments arguments, ScriptValue& result) {
    Monster* character = QuestCharacter(arguments);
    if (!character) return result.SetInt(-1);
    const MonsterBody& body = character->Body();
    if (body.MaxHealth <= 0) return result.SetInt(0);
    result.SetInt(static_cast<std::int32_t>(body.Health * 100 / body.MaxHealth));
}

void WoundCount(QuestState&, ScriptArguments arguments, ScriptValue& result) {
    Monster* character = QuestCharacter(arguments);
    if (!character) return;
    const MonsterBody& body = character->Body();
    result.SetInt(int(body.LegsWounded) + int(body.LeftArmWounded) + int(body.RightArmWounded) +
                  int(body.HeadWounded));
}

float HealthFromPercent(int percent, const MonsterBody& body) {
    return static_cast<float>(percent) * 0.01f * body.MaxHealth;
}

void SetHealthPercent(QuestState&, ScriptArguments arguments, ScriptValue&) {
    Monster* character = QuestCharacter(arguments);
    if (!character) return;
    MonsterBody& body = character->Body();
    body.Health = HealthFromPercent(arguments.Int(1), body);
}

// A replay needs the call only when the health changes.
bool ChangesHealth(ScriptArguments arguments) {
    Monster* character = QuestCharacter(arguments);
    if (!character) return false;
    const MonsterBody& body = character->Body();
    return HealthFromPercent(arguments.Int(1), body) != body.Health;
}

void HoldsWeapon(QuestState&, ScriptArguments arguments, ScriptValue& result) {
    Monster* character = FindMonsterByName(arguments.Text(0));
    Item* item = character ? character->ItemInHand() : nullptr;
    result.SetInt(item && item->Kind() == ItemKind::Weapon ? 1 : 0);
}

// Full health and energy, no wounds still working, no damaged body parts.
void Restore(QuestState&, ScriptArguments arguments, ScriptValue&) {
    Monster* character = QuestCharacter(arguments);
    if (!character) return;
    MonsterBody& body = character->Body();
    body.Health = body.MaxHealth;
    body.ChangeEnergy(body.MaxEnergy);
    body.Wounds.clear();
    body.LegsWounded = false;
    body.LeftArmWounded = false;
    body.RightArmWounded = false;
    body.HeadWounded = false;
}

bool NeedsRestoring(ScriptArguments arguments) {
    Monster* character = QuestCharacter(arguments);
    return character && character->Body().Health != character->Body().MaxHealth;
}

// The skills with a code pair: the odd code answers, the even one sets.
constexpr std::array<std::pair<int, Skill>, 23> SkillCodes{{
    {9, Skill::EXP},  {11, Skill::CHA}, {13, Skill::LED}, {15, Skill::TRD}, {17, Skill::EYE},
    {19, Skill::HRN}, {21, Skill::LRK}, {23, Skill::STR}, {25, Skill::STM}, {27, Skill::DXT},
    {29, Skill::AGT}, {31, Skill::REA}, {33, Skill::INT}, {35, Skill::SHT}, {37, Skill::SNP},
    {39, Skill::GFT}, {41, Skill::HWP}, {43, Skill::THR}, {45, Skill::HtH}, {47, Skill::CAM},
    {49, Skill::SAP}, {51, Skill::MED}, {53, Skill::STH},
}};

template <Skill S>
void GetSkill(QuestState&, ScriptArguments arguments, ScriptValue& result) {
    Monster* character = QuestCharacter(arguments);
    result.SetInt(character ? character->Skills()[S] : -1);
}

template <Skill S>
void SetSkill(QuestState&, ScriptArguments arguments, ScriptValue&) {
    if (Monster* character = QuestCharacter(arguments)) character->Skills()[S] = arguments.Int(1);
}

template <std::size_t... I>
void AddSkillCodes(GameFunctionTable& table, std::index_sequence<I...>) {
    ((table[SkillCodes[I].first].Run = GetSkill<SkillCodes[I].second>,
      table[SkillCodes[I].first + 1].Run = SetSkill<SkillCodes[I].second>),
     ...);
}

void SetQuestSide(QuestState&, ScriptArguments arguments, ScriptValue&) {
    std::int32_t code = arguments.Int(1);
    Monster* character = SectorActor(arguments);
    if (character && IsGlobalSideCode(code)) character->SetQuestSide(GlobalSide(code));
}

// Characters outside the sectors where the player is are too far for any distance.
constexpr std::int32_t UnknownDistance = 10000;

void DistanceBetween(QuestState&, ScriptArguments arguments, ScriptValue& result) {
    SectorActorEntry* a = FindSectorActorByName(arguments.Text(0));
    SectorActorEntry* b = FindSectorActorByName(arguments.Text(1));
    Monster* first = a ? a->Character() : nullptr;
    Monster* second = b ? b->Character() : nullptr;
    if (!first || !second || !IsPlayerInLoadedSector(a->Sector) ||
        !IsPlayerInLoadedSector(b->Sector)) {
        return result.SetInt(UnknownDistance);
    }
    result.SetInt(static_cast<std::int32_t>(Length(first->Position() - second->Position())));
}

// Whether an enemy of B's side stands within the distance of A; never in a network game.
void EnemyNear(QuestState&, ScriptArguments arguments, ScriptValue& result) {
    if (FindGameMode()->IsMultiplayer()) return;
    Monster* a = FindMonsterByName(arguments.Text(0));
    float distance = static_cast<float>(arguments.Int(1));
    Monster* b = FindMonsterByName(arguments.Text(2));
    if (!a || !b || !b->HasSide()) return;
    for (Monster* member : CharactersInSideOrder()) {
        if (!member->HasSide() ||
            RelationBetweenSides(b->SideIndex(), member->SideIndex()) != Relation::Enemy) {
            continue;
        }
        if (LengthSquared(member->Position() - a->Position()) < distance * distance) {
            return result.SetInt(1);
        }
    }
}

// The first rounds of the item types that fit the clip; null when none does.
const ItemType* RoundsFor(const ItemType& clip) {
    const ItemDatabase& types = ItemTypes();
    for (int i = 0; i < types.Count(); ++i) {
        if (const ItemType* ammo = types.At(i); ammo && AmmoFitsClip(clip, *ammo)) return ammo;
    }
    return nullptr;
}

// The first magazine type that fits the weapon and has rounds to fill it; null when none does.
const ItemType* ClipFor(const ItemType& weapon) {
    const ItemDatabase& types = ItemTypes();
    for (int i = 0; i < types.Count(); ++i) {
        const ItemType* clip = types.At(i);
        if (clip && ClipFitsWeapon(weapon, *clip) && RoundsFor(*clip)) return clip;
    }
    return nullptr;
}

void FillClip(Item& clip) {
    if (const ItemType* rounds = RoundsFor(clip.Type()))
        clip.SetRounds(clip.GetRoundCapacity(), rounds);
}

// A new item of the type, into the hands when they are free. A magazine that a quest hands out
// comes full, and a weapon comes loaded with a full one: empty, they would leave the character
// unable to fire until a box of rounds is found.
void GiveNewItem(QuestState&, ScriptArguments arguments, ScriptValue&) {
    Monster* character = SectorActor(arguments);
    if (!character) return;
    Item* given = character->GiveItemByName(arguments.Text(1));
    if (!given) return;
    if (given->Kind() == ItemKind::Clip) return FillClip(*given);
    if (given->Kind() != ItemKind::Weapon || given->Clip()) return;
    const ItemType* clipType = ClipFor(given->Type());
    if (!clipType) return;
    auto clip = std::make_unique<Item>(*clipType);
    FillClip(*clip);
    if (LoadClipIntoWeapon(*given, clip) && character->ItemInHand() == given)
        character->AttachHandModel(given);
}

void CancelQueuedActions(QuestState&, ScriptArguments arguments, ScriptValue&) {
    if (Monster* character = FindMonsterByName(arguments.Text(0))) {
        character->CancelActions(CancelScope::KeepUncancellable);
    }
}

// The seconds after which a side no longer acts on what it saw of a character.
constexpr float ForgottenSightTime = 3.01f;

// The selected mercenary stops, and the enemies of the local side lose track of it.
void StopAndBeForgotten(QuestState&, ScriptArguments, ScriptValue&) {
    Monster* selected = MainSelectedCharacter();
    if (!selected) return;
    selected->CancelActions(CancelScope::All);
    int local = LocalSideIndex();
    for (Monster* member : CharactersInSideOrder()) {
        if (!member->HasSide() ||
            RelationBetweenSides(local, member->SideIndex()) != Relation::Enemy) {
            continue;
        }
        member->SetSpottedBy(local, {});
        member->SetTimeSinceSeenBy(local, ForgottenSightTime);
    }
}

// The idle members of the local side and its friends pick their fire modes again.
void IdleFriendsChooseFireMode(QuestState&, ScriptArguments, ScriptValue&) {
    int local = LocalSideIndex();
    for (Monster* member : CharactersInSideOrder()) {
        if (!member->HasSide() || member->HasActions() ||
            RelationBetweenSides(local, member->SideIndex()) != Relation::Friend) {
            continue;
        }
        member->ChooseFireMode(FireMode::None);
    }
}

// While clear, attacks on the character are not reported to the quests.
void SetAttackReports(QuestState&, ScriptArguments arguments, ScriptValue&) {
    if (Monster* character = SectorActor(arguments)) {
        character->ReactsToAttack = arguments.Int(1) == 1;
    }
}

void LookUpSectorActor(QuestState&, ScriptArguments arguments, ScriptValue&) {
    SectorActor(arguments);
}

constexpr int UnnamedHeroText = 895;

// The hero's name: in the tutorial the candidate whose actor file the tutorial hero uses.
void HeroName(QuestState&, ScriptArguments, ScriptValue& result) {
    if (FindGameMode()->Type() != GameType::Tutorial) {
        const std::string& name = MainCharFullName();
        result.SetText(name.empty() ? std::string(GetLocalString(UnnamedHeroText)) : name);
        return;
    }
    TextReader hero(GamePath("ActorsINI\\tutorial_main.ini"), true);
    std::string actorFile = hero.FindKeyword("ActorFile") ? hero.ReadDelimited() : std::string();
    TextReader candidates(GamePath("INI\\Test\\characters.ini"), true);
    std::string answer;
    while (candidates.FindKeyword("Name")) {
        std::string name = candidates.ReadDelimited();
        if (!candidates.FindKeyword("ActorFile")) break;
        if (candidates.ReadDelimited() == actorFile) {
            answer = name;
            break;
        }
    }
    result.SetText(answer);
}

void SelectedName(QuestState&, ScriptArguments, ScriptValue& result) {
    Monster* selected = MainSelectedCharacter();
    result.SetText(selected && !selected->Name().empty() ? selected->Name() : "noname");
}

void SelectedHasActions(QuestState&, ScriptArguments, ScriptValue& result) {
    Monster* selected = MainSelectedCharacter();
    result.SetInt(selected && selected->HasActions() ? 1 : 0);
}

std::vector<MonsterId> GroupCharacters(int groupId) {
    std::vector<MonsterId> characters;
    if (QuestGroup* group = QuestGroups().Find(groupId))
        for (std::int32_t member : group->Members) characters.push_back(MonsterId{member});
    return characters;
}

// Only where the player is: elsewhere the group has no level to stand in.
void PlaceGroupAtEntry(QuestState&, ScriptArguments arguments, ScriptValue&) {
    const Level* level = CurrentLevel();
    if (!level || !IsPlayerInLoadedSector(level->SectorIndex())) return;
    PlaceGroupAtSectorEntry(GroupCharacters(arguments.Int(0)), arguments.Int(1) != 0);
}

void PlaceGroupAroundCharacter(QuestState&, ScriptArguments arguments, ScriptValue&) {
    Monster* centre = FindMonsterByName(arguments.Text(1));
    if (!centre) return;
    PlaceGroupAroundPoint(GroupCharacters(arguments.Int(0)), centre->Position(),
                          static_cast<float>(arguments.Int(2)),
                          static_cast<float>(arguments.Int(3)));
}

}  // namespace

void AddCharacterFunctions(GameFunctionTable& table) {
    table[1].Run = NameInTutorial;
    table[2].Run = Name;
    table[3].Run = Rename;
    table[4].Run = HealthPercent;
    table[5].Run = WoundCount;
    table[6].Run = SetHealthPercent;
    AddSkillCodes(table, std::make_index_sequence<SkillCodes.size()>{});
    table[6].RecordIf = ChangesHealth;
    table[88].Run = SetQuestSide;
    table[128].Run = SetAttackReports;
    table[141].Run = GiveNewItem;
    table[148].Run = HoldsWeapon;
    table[149].Run = CancelQueuedActions;
    table[135].Run = PlaceGroupAtEntry;
    table[136].Run = PlaceGroupAroundCharacter;
    table[167].Run = EnemyNear;
    table[169].Run = HeroName;
    table[170].Run = DistanceBetween;
    table[175].Run = Restore;
    table[175].RecordIf = NeedsRestoring;
    table[168].Run = LookUpSectorActor;
    table[177].Run = SelectedName;
    table[178].Run = StopAndBeForgotten;
    table[180].Run = IdleFriendsChooseFireMode;
    table[181].Run = SelectedHasActions;
    for (int code : {6, 88, 128, 141, 167, 168, 175}) table[code].Recorded = true;
}

}  // namespace w9
