#include "multiplayer/scenario/scenario_start.h"

#include <array>
#include <cmath>
#include <deque>

#include "ai/ai_group.h"
#include "ai/check_point_queries.h"
#include "ai/squad_ai_state.h"
#include "control/controller_mode.h"
#include "core/base/log.h"
#include "core/files/text_reader.h"
#include "core/math/angles.h"
#include "items/container.h"
#include "items/item_database.h"
#include "items/item_ini.h"
#include "items/pocket_layouts.h"
#include "level/nav/check_point.h"
#include "level/nav/check_point_io.h"
#include "monster/character_passes.h"
#include "monster/files/character_loading.h"
#include "monster/files/soldier_models.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/perception/squad_member_table.h"
#include "multiplayer/network_game.h"
#include "multiplayer/scenario/scenario_placing.h"
#include "multiplayer/side_manager.h"

namespace w9 {
namespace {

// Name labels in the role's colour, for a peer that watches without a role of its own.
constexpr std::array<unsigned, ColourCount> LabelColours{
    0xFF03A48Eu, 0xFF1AC95Cu, 0xFF8AC021u, 0xFFF7D700u,
    0xFFF69600u, 0xFFF26C6Cu, 0xFFB533D1u, 0xFF674FDAu,
};
constexpr unsigned FriendLabel = 0xFF00FF00u;
constexpr unsigned EnemyLabel = 0xFFFF0000u;

const ScenarioRole* RoleOf(const SideManager& sides, const Scenario& scenario, int side) {
    const MPSide* found = sides.Side(side);
    int role = found ? found->Player.AssignedToRole : -1;
    if (role < 0 || role >= int(scenario.Roles.size())) return nullptr;
    return &scenario.Roles[std::size_t(role)];
}

// Sides of one colour are friends, of two colours enemies; a side without a role keeps what it
// had toward the others.
void SetRelationsFromColours(SideManager& sides, const Scenario& scenario) {
    for (int u = 0; u < sides.Count(); ++u) {
        const ScenarioRole* first = RoleOf(sides, scenario, u);
        if (!first) continue;
        for (int v = u + 1; v < sides.Count(); ++v) {
            const ScenarioRole* second = RoleOf(sides, scenario, v);
            if (!second) continue;
            sides.SetRelation(u, v,
                              first->Color == second->Color ? Relation::Friend : Relation::Enemy);
        }
    }
}

int LocalColour(const SideManager& sides, const Scenario& scenario) {
    const ScenarioRole* role = RoleOf(sides, scenario, sides.LocalSide());
    return role ? role->Color : NoColour;
}

unsigned LabelColour(int localColour, int colour) {
    if (localColour == NoColour)
        return colour >= 0 && colour < ColourCount ? LabelColours[std::size_t(colour)]
                                                   : FriendLabel;
    return colour == localColour ? FriendLabel : EnemyLabel;
}

// The soldiers of a computer side are better or worse by its AI level, in their present skills.
void ScaleSkills(Monster& character, int aiLevel) {
    SkillSet& skills = character.Skills();
    for (std::int32_t& value : skills.Values) value = ScaleSkillForAiLevel(value, aiLevel);
}

void PlaceSide(SideManager& sides, Scenario& scenario, int side, const SoldierModelList& models,
               int localColour) {
    MPSide& record = *sides.Side(side);
    ScenarioRole& role = scenario.Roles[std::size_t(record.Player.AssignedToRole)];
    if (record.Player.AI) record.Player.SetName(role.Name);
    RosterEntry entry{record.Player.ManID, record.Player.PlayerName, -1, -1};
    for (std::size_t slot = 0; slot < role.Soldiers.size() && slot < MaxRoleSoldiers; ++slot) {
        if (!role.SoldierEnabled[slot]) continue;
        Monster* character = CreateScenarioSoldier(role.Soldiers[slot], side, models);
        if (!character) continue;
        if (record.Player.AI) ScaleSkills(*character, record.AiLevel);
        if (entry.FirstId == -1) entry.FirstId = character->Id().Value;
        entry.LastId = character->Id().Value;
        character->SetVisible(localColour == NoColour || role.Color == localColour);
        if (side != sides.LocalSide())
            character->RenderNameLabel(record.Player.PlayerName,
                                       LabelColour(localColour, role.Color));
    }
    sides.Roster().push_back(std::move(entry));
}

BehaviourInfo BehaviourOf(const ScenarioRole& role) {
    switch (role.AIType) {
        case RoleAiType::Default: return BehaviourInfo{int(BehaviourKind::Default), {}};
        case RoleAiType::Hold: return BehaviourInfo{int(BehaviourKind::Flanking), {}};
        case RoleAiType::AttackPlace: break;
    }
    return RouteToPlace(role.AttackPlace);
}

void MakeComputerGroups(SideManager& sides, const Scenario& scenario) {
    SquadAiState* ai = SquadAi();
    if (!ai) return;
    for (int side = 0; side < sides.Count(); ++side) {
        const MPSide& record = *sides.Side(side);
        const ScenarioRole* role = RoleOf(sides, scenario, side);
        if (!record.Player.AI || !role) continue;
        std::vector<std::vector<MonsterId>> groups = SplitIntoAiGroups(sides.Members(side));
        BehaviourInfo behaviour = BehaviourOf(*role);
        for (std::size_t index = 0; index < groups.size(); ++index) {
            int made = CreateAiGroup(side, groups[index], behaviour.Kind, record.AiLevel);
            AiGroup* group = ai->Group(side, made);
            if (!group) continue;
            bool last = index + 1 == groups.size();
            group->SetBehaviourInfo(last ? std::move(behaviour) : behaviour.Clone());
        }
    }
}

void SelectFirstLocalMember() {
    MonsterId first = FirstLocalSideMember();
    if (!first.IsValid()) return;
    ChangeControllerMode(ControllerMode::Move);
    SelectAsMainCharacter(first);
    if (Monster* main = FindMonsterById(first)) {
        main->CancelActions(CancelScope::All);
        main->ShowCharacter();
    }
}

}  // namespace

BehaviourInfo RouteToPlace(const Vector3& target) {
    BehaviourInfo info{int(BehaviourKind::Route), {}};
    if (const CheckPoint* near = FindCheckPointAt(target, true)) {
        auto copy = std::make_unique<CheckPoint>();
        copy->Position = near->Position;
        copy->Axis[0] = near->Axis[0];
        copy->Axis[1] = near->Axis[1];
        info.Route.push_back(CheckPointRef{nullptr, std::move(copy)});
    }
    auto place = std::make_unique<CheckPoint>();
    place->Position = target;
    info.Route.push_back(CheckPointRef{nullptr, std::move(place)});
    return info;
}

std::unique_ptr<Item> MakeScenarioItem(const std::string& text) {
    TextReader line = TextReader::OverMemory(text, "scenario item");
    std::vector<FileError> errors;
    std::unique_ptr<Item> item = ReadItemIni(line, ItemTypes(), &errors);
    if (!item) LogMessage(LogLevel::Important, "A scenario names an unknown item: {}", text);
    return item;
}

float AiLevelSkillFactor(int aiLevel) {
    switch (aiLevel) {
        case 0: return 0.9f;
        case 2: return 1.1f;
        default: return 1.0f;
    }
}

int ScaleSkillForAiLevel(int value, int aiLevel) {
    // The single-precision factor goes into a double product: 50 at level 0 gives 44, not 45.
    return int(std::trunc(double(value) * double(AiLevelSkillFactor(aiLevel))));
}

std::vector<std::vector<MonsterId>> SplitIntoAiGroups(std::span<const MonsterId> members) {
    std::size_t count = members.size() / 2 + 1;
    std::vector<std::vector<MonsterId>> groups(count);
    for (std::size_t index = 0; index < members.size(); ++index)
        groups[index % count].push_back(members[index]);
    return groups;
}

Monster* CreateScenarioSoldier(const ScenarioSoldier& soldier, int side,
                               const SoldierModelList& models) {
    MonsterRegistry* registry = Characters();
    int model = models.Find(soldier.Actor);
    if (!registry || model < 0) {
        LogMessage(LogLevel::Important, "The scenario soldier {} has no model \"{}\"", soldier.Name,
                   soldier.Actor);
        return nullptr;
    }
    const std::string& name = models.Name(model);
    Monster& character = registry->Create(soldier.Pos, name, false);
    character.SetOrientation({0, HeadingTo(soldier.Pos, soldier.Target), 0});
    character.SetSideIndex(side);
    character.SetName(soldier.Name);
    character.LoadFacePictures(name);
    character.LoadLargeFace(name);
    character.LoadDummyPictures(name);
    character.Skills() = soldier.Skills;
    ApplyBodyValues(character);
    std::vector<ScenarioItem> items = soldier.Items;
    PlaceScenarioItems(items, character);
    if (SquadAi()) AiOf(character).CombatRating = RateCombatStrength(character);
    return &character;
}

void PlaceScenarioItems(std::vector<ScenarioItem>& items, Monster& character) {
    if (!character.Inventory()) character.SetInventory(MakeDollInventory());
    ItemContainer& inventory = *character.Inventory();
    struct Waiting {
        ScenarioItem Entry;
        bool Deferred = false;
    };
    std::deque<Waiting> queue;
    for (ScenarioItem& item : items) queue.push_back({std::move(item), false});
    items.clear();
    while (!queue.empty()) {
        Waiting next = std::move(queue.front());
        queue.pop_front();
        Pocket* pocket = inventory.FindPocket(static_cast<PocketKind>(next.Entry.Into));
        if (!pocket && !next.Deferred) {
            // The pocket may come with an item further down the list.
            next.Deferred = true;
            queue.push_back(std::move(next));
            continue;
        }
        if (pocket) {
            if (std::unique_ptr<Item> made = MakeScenarioItem(next.Entry.Item))
                pocket->PutAnywhere(made);
        }
        items.push_back(std::move(next.Entry));
    }
    character.AttachHandModel(character.ItemInHand());
}

void PlaceScenario(SideManager& sides) {
    MonsterRegistry* registry = Characters();
    if (!registry) return;
    Scenario& scenario = sides.CurrentScenario();
    registry->SetNextId(MonsterId{0});
    SetRelationsFromColours(sides, scenario);
    SoldierModelList models;
    models.LoadGameFile();
    int localColour = LocalColour(sides, scenario);
    sides.Roster().clear();
    sides.Treatments().clear();
    for (int side = 0; side < sides.Count(); ++side) {
        if (!RoleOf(sides, scenario, side)) continue;
        PlaceSide(sides, scenario, side, models, localColour);
    }
    if (sides.Role() == NetworkRole::Server) MakeComputerGroups(sides, scenario);
    SelectFirstLocalMember();
    FreeSquadMemberTable();
    BuildSquadMemberTable();
}

}  // namespace w9
