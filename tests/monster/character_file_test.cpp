#include "monster/files/character_file.h"

#include <gtest/gtest.h>

#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "core/math/random.h"

namespace w9 {
namespace {

CharacterReadContext Plain() {
    CharacterReadContext context;
    context.Inventory.Multiplayer = true;  // no damage drawn: the picks are what the file says
    return context;
}

std::optional<CharacterRecord> Read(std::string_view text, std::vector<FileError>& errors,
                                    const CharacterReadContext& context = Plain()) {
    TextReader reader = TextReader::OverMemory(text, "ActorsINI/Vera.ini");
    DefineActorIniSymbols(reader);
    return ReadCharacterRecord(reader, context, errors);
}

CharacterRecord Sample() {
    CharacterRecord record;
    record.Sector = "Greyhaven";
    record.Position = {4.5f, 0.25f, -12};
    record.Target = Vector3{0, 0, 1};
    record.ActorFile = "Mercs\\vera.act";
    record.Name = "Vera \"Quill\" Halloran";
    record.Face = "vera";
    record.LargeFace = "vera";
    record.Body = "woman";
    record.Skills[Skill::HP] = record.Skills.InitialValues[0] = 70;
    record.Skills[Skill::EN] = record.Skills.InitialValues[1] = 65;
    record.Skills[Skill::SHT] = record.Skills.InitialValues[13] = 58;
    record.Skills.Specialty = static_cast<int>(Skill::SNP);
    InventoryPick weapon;
    weapon.Slot = InventorySlot::Weapon;
    weapon.Item = {"AR-7 Rifle", "5.6mm Rounds", 30, {"Scope x4", "Suppressor"}};
    weapon.NotDamaged = true;
    InventoryPick vest;
    vest.Slot = InventorySlot::BodyArmour;
    vest.Item.Type = "Light Vest";
    vest.NotDamaged = true;
    InventoryPick kit;
    kit.Item.Type = "Field Medikit";
    kit.NotDamaged = true;
    kit.IntoPocket = 12;
    record.Inventory = {weapon, vest, kit};
    record.Death = "Vera died";
    record.Room = "Harbour";
    record.Biography = "Grew up on the ferries; shoots as well as she lies.";
    return record;
}

TEST(CharacterFile, AWrittenRecordReadsBackAsItWas) {
    CharacterRecord written = Sample();
    TextStream stream = TextStream::Deferred();
    WriteCharacterRecord(stream, written);
    std::vector<FileError> errors;
    std::optional<CharacterRecord> read = Read(stream.Text(), errors);
    ASSERT_TRUE(read) << (errors.empty() ? "" : errors[0].Text());
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(read->Sector, written.Sector);
    EXPECT_EQ(read->Position, written.Position);
    EXPECT_EQ(read->Target, written.Target);
    EXPECT_EQ(read->ActorFile, written.ActorFile);
    EXPECT_EQ(read->Name, "Vera 'Quill' Halloran");  // a quote cannot stand in a quoted name
    EXPECT_EQ(read->Face, written.Face);
    EXPECT_EQ(read->Body, written.Body);
    EXPECT_EQ(read->Skills.Values, written.Skills.Values);
    EXPECT_EQ(read->Skills.InitialValues, written.Skills.Values);
    EXPECT_EQ(read->Skills.Specialty, written.Skills.Specialty);
    EXPECT_EQ(read->Inventory, written.Inventory);
    EXPECT_EQ(read->Death, written.Death);
    EXPECT_EQ(read->Room, written.Room);
    EXPECT_EQ(read->Biography, written.Biography);
}

TEST(CharacterFile, DamagedFilesAreRefusedWithTheirFileAndLine) {
    struct Case {
        const char* text;
        int line;
    };
    const Case cases[] = {
        {"Position 1 2 3\nName \"Nobody\"\nHP 50", 1},   // no ActorFile after the first line
        {"ActorFile \"..\\\\..\\\\secret\"", 1},         // leaves the folder
        {"ActorFile \"a.act\"\nFace \"/etc/face\"", 2},  // absolute picture
        {"ActorFile \"a.act\"\nHP 50\nSHT plenty", 3},   // no number
        {"ActorFile \"a.act\"\nInventory 1 VARIANT\nWeapon AR-7 END_VARIANT", 3},  // unquoted
        {"ActorFile \"a.act\"\nInventory 1\nVARIANT END_VARIANT", 3},              // no end
        {"ActorFile \"a.act\"\nInventory 1 VARIANT Random 2 val 1 1 var\nEndOfInventory", 2},
    };
    for (const Case& c : cases) {
        std::vector<FileError> errors;
        EXPECT_FALSE(Read(c.text, errors)) << c.text;
        ASSERT_FALSE(errors.empty()) << c.text;
        EXPECT_EQ(errors[0].File, "ActorsINI/Vera.ini");
        EXPECT_NE(errors[0].What.find("line " + std::to_string(c.line)), std::string::npos)
            << c.text << " -> " << errors[0].What;
    }
}

std::vector<std::string> ItemsOf(std::string_view inventory, int gameLevel = 0) {
    std::vector<FileError> errors;
    CharacterReadContext context = Plain();
    context.GameLevel = gameLevel;
    context.Inventory.GameLevel = gameLevel;
    context.Inventory.LevelProgress = [] { return 100; };
    std::string text = "ActorFile \"a.act\"\n" + std::string(inventory);
    std::optional<CharacterRecord> record = Read(text, errors, context);
    EXPECT_TRUE(record) << (errors.empty() ? "" : errors[0].Text());
    std::vector<std::string> names;
    if (record) {
        for (const InventoryPick& pick : record->Inventory) names.push_back(pick.Item.Type);
    }
    return names;
}

TEST(InventoryBlock, LevelBlocksAreChosenByTheGameLevel) {
    const char* levels = R"(Inventory 1 VARIANT
        LEVEL 5 Item "Five"
        LEVEL 2 Item "Two"
        LEVEL 0 Item "Zero"
        END_VARIANT EndOfInventory)";
    EXPECT_EQ(ItemsOf(levels, 3), std::vector<std::string>{"Two"});
    EXPECT_EQ(ItemsOf(levels, 0), std::vector<std::string>{"Zero"});
    EXPECT_EQ(ItemsOf(levels, 9), std::vector<std::string>{"Five"});
}

TEST(InventoryBlock, VariantsOfCountZeroOrOneReadTheFirst) {
    for (const char* count : {"0", "1"}) {
        std::string text = std::string("Inventory ") + count +
                           " VARIANT Weapon \"P-9 Pistol\" Item \"Field Medikit\" END_VARIANT "
                           "VARIANT Item \"Other\" END_VARIANT EndOfInventory";
        EXPECT_EQ(ItemsOf(text), (std::vector<std::string>{"P-9 Pistol", "Field Medikit"}));
    }
}

TEST(InventoryBlock, ItemsWithNoChanceAreNotTakenAndTheBlockEndsAtItsEnd) {
    SeedRandom(7);
    EXPECT_EQ(ItemsOf("Inventory 1 VARIANT Item rnd 0 \"Never\" Item rnd 1 \"Always\" "
                      "END_VARIANT EndOfInventory Room \"Kitchen\""),
              std::vector<std::string>{"Always"});
}

TEST(InventoryBlock, WeightedSectionsByTheirShareOfTheDraws) {
    const int even[] = {1, 1, 1};
    for (int draw = 0; draw < 3; ++draw) EXPECT_EQ(PickWeightedSection(even, draw), draw);
    const int skipped[] = {2, 0, 1};
    EXPECT_EQ(PickWeightedSection(skipped, 0), 0);
    EXPECT_EQ(PickWeightedSection(skipped, 1), 0);
    EXPECT_EQ(PickWeightedSection(skipped, 2), 2);
    EXPECT_FLOAT_EQ(LevelQuality(250), 1.0f);
    EXPECT_FLOAT_EQ(LevelQuality(50), 0.55f);
}

TEST(InventoryBlock, TheWeaponIsWornOrDrawnDamagedOutsideMultiplayer) {
    std::vector<FileError> errors;
    CharacterReadContext context;  // not multiplayer
    std::optional<CharacterRecord> record = Read(
        "ActorFile \"a.act\" Inventory 1 VARIANT Weapon \"P-9 Pistol\" BodyArmour \"Light Vest\" "
        "Item \"Field Medikit\" NoDamaged END_VARIANT EndOfInventory",
        errors, context);
    ASSERT_TRUE(record);
    ASSERT_EQ(record->Inventory.size(), 3u);
    ASSERT_TRUE(record->Inventory[0].Condition);
    EXPECT_GE(record->Inventory[0].Condition->first, 0.5f);
    EXPECT_LT(record->Inventory[0].Condition->first, 0.9f);
    EXPECT_FALSE(record->Inventory[1].Condition);
    EXPECT_FALSE(record->Inventory[2].Condition);
}

TEST(GroupFile, RoutePointsOnlyForPatrolsAndTheAiLevelClamped) {
    GroupRecord written;
    written.Behaviour = GroupBehaviour::Patrol;
    written.Route = {{1, 0, 1}, {5, 0, 1}, {5, 0, 9}};
    written.AiLevel = 2;
    for (const char* name : {"Lutz", "Marek"}) {
        CharacterRecord member;
        member.ActorFile = "soldier.act";
        member.Name = name;
        member.Position = {2, 0, 3};
        member.Death = "";
        written.Members.push_back(member);
    }
    TextStream stream = TextStream::Deferred();
    WriteGroupRecord(stream, written);

    TextReader reader = TextReader::OverMemory(stream.Text(), "group");
    DefineActorIniSymbols(reader);
    std::vector<FileError> errors;
    std::optional<GroupRecord> read = ReadGroupRecord(reader, Plain(), errors);
    ASSERT_TRUE(read) << (errors.empty() ? "" : errors[0].Text());
    EXPECT_EQ(read->Route, written.Route);
    ASSERT_EQ(read->Members.size(), 2u);
    EXPECT_EQ(read->Members[1].Name, "Marek");
    EXPECT_EQ(read->Members[0].Death, std::string(CharacterRecord::GroupDeathEvent));

    TextReader guards = TextReader::OverMemory(
        "PlayersInGroup 0 DefaultBehaviour Defend Point 1 2 3 AILevel 5", "guards");
    DefineActorIniSymbols(guards);
    read = ReadGroupRecord(guards, Plain(), errors);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Behaviour, GroupBehaviour::Defend);
    EXPECT_TRUE(read->Route.empty());
    EXPECT_EQ(read->AiLevel, std::optional<int>(AiLevel::Smart));
    EXPECT_EQ(AiLevelForDifficulty(3), AiLevel::Smart);
}

}  // namespace
}  // namespace w9
