#include "monster/files/character_loading.h"

#include <algorithm>

#include "ai/ai_group.h"
#include "ai/squad_ai_state.h"
#include "core/base/installed.h"
#include "core/base/log.h"
#include "core/files/text_reader.h"
#include "core/math/angles.h"
#include "core/settings/game_complexity.h"
#include "items/container.h"
#include "items/item_database.h"
#include "items/item_ini.h"
#include "items/pocket_layouts.h"
#include "model/model_instance.h"
#include "monster/files/placed_groups.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/world_facts.h"
#include "multiplayer/side_manager.h"
#include "quest/quest_events.h"
#include "quest/quest_state.h"
#include "world/game_mode.h"

namespace w9 {

namespace {

constexpr std::string_view LevelProgressEvent = "GetCurrentLevelProgress";
// The draw flags of a squad member that nobody has seen yet.
constexpr int HiddenUntilSeen = 8;

void Report(const std::vector<FileError>& errors) {
    for (const FileError& error : errors) {
        LogMessage(LogLevel::Serious, "Character file: {}", error.Text());
    }
}

void FaceTarget(Monster& character, const Vector3& target) {
    character.SetOrientation({0, HeadingTo(character.Position(), target), 0});
}

void ApplyPictures(Monster& character, const CharacterRecord& record, bool groupDefaults) {
    if (!record.Name.empty()) character.SetName(record.Name, false);
    if (!groupDefaults) {
        character.LoadFacePictures(record.Face.empty() ? record.ActorFile : record.Face);
        character.LoadLargeFace(record.LargeFace.empty() ? record.ActorFile : record.LargeFace);
        character.LoadDummyPictures(record.Body.empty() ? record.ActorFile : record.Body);
        return;
    }
    // A group member without a large face or a body picture takes its face, and without a face
    // shows none of them.
    character.LoadFacePictures(record.Face.empty() ? record.ActorFile : record.Face);
    const std::string& large = record.LargeFace.empty() ? record.Face : record.LargeFace;
    const std::string& body = record.Body.empty() ? record.Face : record.Body;
    if (!large.empty()) character.LoadLargeFace(large);
    if (!body.empty()) character.LoadDummyPictures(body);
}

PocketKind PocketOf(InventorySlot slot) {
    switch (slot) {
        case InventorySlot::Weapon: return PocketKind::Hands;
        case InventorySlot::BodyArmour: return PocketKind::BodyPic;
        case InventorySlot::HeadArmour: return PocketKind::Head;
        case InventorySlot::NightVision: return PocketKind::Face;
        case InventorySlot::Anywhere: break;
    }
    return PocketKind::None;
}

std::unique_ptr<Item> MakeItem(const InventoryPick& pick) {
    TextReader line = TextReader::OverMemory(pick.Item.Text(), pick.File);
    std::vector<FileError> errors;
    std::unique_ptr<Item> item = ReadItemIni(line, ItemTypes(), &errors);
    if (!item) {
        LogMessage(LogLevel::Important, "{} line {}: no item type \"{}\"", pick.File, pick.Line,
                   pick.Item.Type);
        return nullptr;
    }
    if (pick.Condition) {
        item->Durability = pick.Condition->first * item->Type().Resource;
        item->Cleanliness = pick.Condition->second * item->Type().DirtResource;
    }
    return item;
}

}  // namespace

void ApplyBodyValues(Monster& character) {
    SkillSet& skills = character.Skills();
    MonsterBody& body = character.Body();
    body.MaxHealth = static_cast<float>(skills.Initial(Skill::HP));
    body.MaxEnergy = body.Energy = body.StrategicEnergy =
        static_cast<float>(skills.Initial(Skill::EN));
    body.Health = static_cast<float>(skills[Skill::HP]);
    body.ShownEnergy = body.Energy;
    skills.GetSpeedFactor();  // raises a low agility to its floor, as the speed uses it
}

CharacterReadContext GameCharacterContext(bool skipInventory) {
    CharacterReadContext context;
    context.GameLevel = Quests().Variables().CurrentGameLevel;
    context.SkipInventory = skipInventory;
    context.Inventory.GameLevel = context.GameLevel;
    context.Inventory.Multiplayer = IsMultiplayerGame();
    context.Inventory.LevelProgress = [] {
        PostQuestEvent(LevelProgressEvent);
        return Quests().Variables().Progress();
    };
    return context;
}

void GiveInventory(Monster& character, std::span<const InventoryPick> picks) {
    if (!character.Inventory()) character.SetInventory(MakeDollInventory());
    ItemContainer* inventory = character.Inventory();
    for (const InventoryPick& pick : picks) {
        std::unique_ptr<Item> item = MakeItem(pick);
        if (!item) continue;
        if (PocketKind kind = PocketOf(pick.Slot); kind != PocketKind::None) {
            Pocket* pocket = inventory->FindPocket(kind);
            if (pocket && pocket->Put(item, 0, 0)) continue;
        } else if (pick.IntoPocket >= 0) {
            Pocket* pocket = inventory->FindPocket(static_cast<PocketKind>(pick.IntoPocket));
            if (pocket && pocket->PutAnywhere(item)) continue;
        }
        // What fits nowhere is dropped from the character's kit.
        if (!inventory->Put(item)) {
            LogMessage(LogLevel::Note, "{} line {}: \"{}\" has no room", pick.File, pick.Line,
                       pick.Item.Type);
        }
    }
    character.AttachHandModel(character.ItemInHand());
}

bool LoadInventory(Monster& character, TextReader& reader) {
    std::vector<FileError> errors;
    std::vector<InventoryPick> picks =
        ReadInventory(reader, GameCharacterContext(false).Inventory, errors);
    Report(errors);
    GiveInventory(character, picks);
    return errors.empty();
}

void ApplyCharacterDetails(Monster& character, CharacterRecord& record) {
    character.Skills() = record.Skills;
    ApplyBodyValues(character);
    GiveInventory(character, record.Inventory);
    if (record.Death) character.SetDeathEvent(*record.Death);
    if (record.Room) character.SetRoomName(*record.Room);
    if (!record.Biography.empty()) character.SetBiography(std::move(record.Biography));
}

Monster* LoadActorFromIni(TextReader& reader, int side, bool nameOnly) {
    MonsterRegistry* registry = Characters();
    if (!registry) return nullptr;
    std::vector<FileError> errors;
    std::optional<CharacterRecord> record =
        ReadCharacterRecord(reader, GameCharacterContext(nameOnly), errors);
    Report(errors);
    if (!record) return nullptr;

    Monster& character = registry->Create(record->Position, record->ActorFile, nameOnly);
    character.SetSideIndex(side);
    // Without a target the character faces the origin.
    FaceTarget(character, record->Target.value_or(Vector3{}));
    ApplyPictures(character, *record, false);
    ApplyCharacterDetails(character, *record);
    if (SquadAi()) AiOf(character).CombatRating = RateCombatStrength(character);
    return &character;
}

void LoadBiography(Monster& character) {
    std::optional<std::string> path = CharacterFilePath(character.IniName());
    if (!path) return;
    TextReader reader(GamePath(*path), true);
    std::string biography = ReadBiography(reader);
    if (!biography.empty()) character.SetBiography(std::move(biography));
}

namespace {

// The squad becomes one AI group of its side, rated for the roles; a patrol walks its route.
void MakeSquadAiGroup(int side, const LoadedGroup& loaded) {
    if (!SquadAi() || loaded.Members.empty()) return;
    std::vector<Monster*> rated;
    for (MonsterId id : loaded.Members)
        if (Monster* member = FindMonsterById(id, true)) rated.push_back(member);
    NormalizeTeamRatings(rated);
    std::vector<MonsterId> members = loaded.Members;
    int index = CreateAiGroup(side, members, loaded.Behaviour, loaded.AiLevel);
    AiGroup* group = SquadAi()->Group(side, index);
    if (!group || loaded.Route.empty()) return;
    BehaviourInfo route{GroupBehaviour::Patrol, {}};
    for (const Vector3& point : loaded.Route) {
        auto owned = std::make_unique<CheckPoint>();
        owned->Position = point;
        route.Route.push_back(CheckPointRef{nullptr, std::move(owned)});
    }
    group->SetBehaviourInfo(std::move(route));
    if (SideManager* sides = Sides()) sides->SetSideType(side, 1);
}

}  // namespace

std::optional<LoadedGroup> LoadSquadGroup(int side, TextReader& reader, int questGroup) {
    MonsterRegistry* registry = Characters();
    if (!registry) return std::nullopt;
    std::vector<FileError> errors;
    std::optional<GroupRecord> group = ReadGroupRecord(reader, GameCharacterContext(false), errors);
    Report(errors);
    if (!group) return std::nullopt;

    LoadedGroup loaded;
    loaded.Behaviour = group->Behaviour;
    loaded.Route.assign(group->Route.rbegin(), group->Route.rend());
    int difficulty = 0;
    if (GameComplexity* complexity = Installed<GameComplexity>::Find()) {
        difficulty = complexity->Level();
    }
    loaded.AiLevel = group->AiLevel.value_or(AiLevelForDifficulty(difficulty));
    for (CharacterRecord& member : group->Members) {
        Monster& character = registry->Create(member.Position, member.ActorFile, false);
        if (member.Target) FaceTarget(character, *member.Target);
        character.SetSideIndex(side);
        ApplyPictures(character, member, true);
        ApplyCharacterDetails(character, member);
        // Hidden until the sight code finds that someone sees it.
        if (ModelInstance* model = character.Model()) model->SetDrawFlags(HiddenUntilSeen);
        character.SetVisible(false);
        if (questGroup >= 0) AddToQuestGroup(questGroup, character.Id().Value);
        loaded.Members.push_back(character.Id());
    }
    if (const GameMode* mode = FindGameMode(); mode && mode->Type() == GameType(2))
        PlaceGroupOnRoute(loaded.Members, true);
    MakeSquadAiGroup(side, loaded);
    return loaded;
}

}  // namespace w9
