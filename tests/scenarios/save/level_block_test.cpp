// The loaded level as the village keeps it in a save and in the file of the sectors left: the
// doors, the items on the ground, the mines, the time of day and the level's objects come back,
// and only a level that is left loses items (never a key) and its mines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "ai/ai_group.h"
#include "ai/squad_ai_state.h"
#include "app/application.h"
#include "app/new_game.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "items/item.h"
#include "items/item_database.h"
#include "level/level.h"
#include "level/level_frame.h"
#include "level/loaded_levels.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "physics/ground_object.h"
#include "physics/ground_object_records.h"
#include "save/game/temporary_files.h"
#include "save/game_entry.h"
#include "save/other_worlds.h"
#include "save/records/level_block.h"
#include "support/damaged_files.h"
#include "support/harness.h"
#include "support/village_campaign.h"
#include "world/game_timer.h"

namespace w9 {
namespace {

// What of the level a player would see come back, in a form that compares.
struct LevelPicture {
    std::vector<DoorState> Doors;
    std::vector<std::string> GroundItems;  // type, id and place to the centimetre
    std::vector<std::string> Mines;
    std::vector<std::string> SceneObjects;
    // The dead where they lie, and the squad AI's groups with their members.
    std::vector<std::string> Dead;
    std::vector<std::string> Groups;
    int Hour = 0;
    int Minute = 0;

    bool operator==(const LevelPicture&) const = default;
};

std::string Describe(const PhysicsBody& body) {
    const auto& object = static_cast<const GroundObject&>(body);
    auto cm = [](float v) { return std::lround(v * 100); };
    return (object.GetItem() ? object.GetItem()->Type().Name : std::string("-")) + " " +
           std::to_string(object.Id()) + " " + std::to_string(cm(object.Position.X)) + " " +
           std::to_string(cm(object.Position.Y)) + " " + std::to_string(cm(object.Position.Z));
}

std::vector<std::string> Describe(const GroundObjectList& list) {
    std::vector<std::string> lines;
    for (const auto& body : list.Bodies())
        if (!body->RemoveMark) lines.push_back(Describe(*body));
    std::sort(lines.begin(), lines.end());
    return lines;
}

LevelPicture Picture() {
    LevelPicture picture;
    const Level& level = *CurrentLevel();
    picture.Doors = level.SaveDoorStates();
    BodyLists& lists = *FindBodyLists();
    picture.GroundItems = Describe(lists.GroundObjects);
    picture.Mines = Describe(lists.PlacedCharges);
    for (const auto& object : level.SceneObjectList())
        picture.SceneObjects.push_back(std::to_string(object->Id()) + " " + object->File() + " " +
                                       std::to_string(object->State));
    for (MonsterId id : Characters()->Corpses()) {
        const Monster* dead = FindMonsterById(id, true);
        if (!dead) continue;
        auto dm = [](float v) { return std::to_string(std::lround(v * 10)); };
        Vector3 at = dead->Position();
        picture.Dead.push_back(std::to_string(id.Value) + " " + dm(at.X) + " " + dm(at.Y) + " " +
                               dm(at.Z));
    }
    std::sort(picture.Dead.begin(), picture.Dead.end());
    if (const SquadAiState* ai = SquadAi()) {
        for (std::size_t side = 0; side < ai->Sides.size(); ++side)
            for (const auto& group : ai->Sides[side].Groups) {
                if (!group) continue;
                std::vector<int> members;
                for (const GroupMember& member : group->Members())
                    members.push_back(member.Character.Value);
                std::sort(members.begin(), members.end());
                std::string line = std::to_string(side) + ":" + std::to_string(group->Index());
                for (int member : members) line += " " + std::to_string(member);
                picture.Groups.push_back(line);
            }
    }
    Calendar date = FindGameTimer()->Date();
    picture.Hour = date.Hour;
    picture.Minute = date.Minute;
    return picture;
}

class LevelBlockTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game)); }

    // Items lying where the player's hero stands, and the doors moved from their start.
    void ChangeTheLevel() {
        Level& level = *CurrentLevel();
        ASSERT_GE(level.DoorCount(), 2) << "the village has doors";
        level.ToggleSwitch(0, false, true);
        level.SetDoorLocked(1, true);
        Vector3 at = PlayerParty().front()->Position();
        for (const char* name : {"Field Medikit", "P-9 Pistol", "Light Vest"}) {
            const ItemType* type = FindItemTypeByName(name);
            ASSERT_NE(type, nullptr) << name;
            ASSERT_NE(
                DropItemToGround({}, std::make_unique<Item>(*type), at + Vector3{1, 1, 0}, true),
                nullptr);
        }
        const ItemType* mine = FindItemTypeByName("M-3 Mine");
        ASSERT_NE(mine, nullptr);
        auto placed = std::make_unique<GroundObject>(at + Vector3{2, 0, 2}, "",
                                                     std::make_unique<Item>(*mine), true);
        PlaceGroundObject({}, FindBodyLists()->PlacedCharges, std::move(placed),
                          at + Vector3{2, 0, 2}, true);
        FindGameTimer()->SetTimeOfDay(17, 40, 0);
        // The items come to rest before the level is kept.
        PlayUnpaused(game, 60);
    }

    GameHarness game{BakedGameOptions()};
};

TEST_F(LevelBlockTest, AQuickSavedVillageLoadsWithItsLevelAsItWas) {
    ASSERT_NO_FATAL_FAILURE(ChangeTheLevel());
    LevelPicture saved = Picture();
    ASSERT_EQ(saved.GroundItems.size(), 3u);
    ASSERT_TRUE(SaveGame("Quick", SaveKind::Quick));

    // Whatever happens after the save is undone by the load.
    CurrentLevel()->ToggleSwitch(0, false, true);
    FindBodyLists()->GroundObjects.Clear();
    FindGameTimer()->SetTimeOfDay(6, 0, 0);
    ASSERT_TRUE(game.App().PostLoadGame("FastSave1.nsv"));
    game.RunFrames(2);
    ASSERT_TRUE(IsLevelLoaded());
    EXPECT_EQ(Picture(), saved);
    EXPECT_TRUE(game.ErrorLines().empty());
}

TEST_F(LevelBlockTest, ALeftSectorIsEnteredAgainAsItWasLeft) {
    std::vector<Monster*> patrol = NorthPatrol();
    ASSERT_GE(patrol.size(), 2u);
    patrol.front()->Die();
    ASSERT_NO_FATAL_FAILURE(ChangeTheLevel());
    LevelPicture left = Picture();
    ASSERT_EQ(left.Dead.size(), 1u);
    ASSERT_FALSE(left.Groups.empty());
    const int sector = CurrentLevel()->SectorIndex();

    StoreLoadedSector();
    ASSERT_TRUE(OtherWorldsBlock(sector));
    game.App().FreeLevel(false);
    EnterSector(sector, 0);
    ASSERT_TRUE(IsLevelLoaded());
    LevelPicture entered = Picture();

    EXPECT_EQ(entered.Doors, left.Doors);
    EXPECT_EQ(entered.SceneObjects, left.SceneObjects);
    EXPECT_EQ(entered.Dead, left.Dead);
    EXPECT_EQ(entered.Groups, left.Groups);
    // Some of the items may be carried off, and every mine goes; what stays lies where it lay.
    EXPECT_TRUE(entered.Mines.empty());
    for (const std::string& item : entered.GroundItems)
        EXPECT_NE(std::find(left.GroundItems.begin(), left.GroundItems.end(), item),
                  left.GroundItems.end())
            << item;
    // The file never holds the block of the loaded level.
    EXPECT_FALSE(OtherWorldsBlock(sector));
}

TEST_F(LevelBlockTest, ALevelLeftKeepsItsKeysAndAboutTwoThirdsOfItsOtherItems) {
    ItemType key;
    key.Name = "Cellar Key";
    key.Kind = ItemKind::Key;
    const ItemType* rock = FindItemTypeByName("Camo Paint");
    ASSERT_NE(rock, nullptr);
    FindBodyLists()->GroundObjects.Clear();
    constexpr int Others = 200;
    for (int i = 0; i < Others; ++i)
        DropItemToGround({}, std::make_unique<Item>(*rock), {0, 1, 0}, true);
    for (int i = 0; i < 5; ++i) DropItemToGround({}, std::make_unique<Item>(key), {0, 1, 0}, true);

    auto count = [](std::string_view text, std::string_view word) {
        int n = 0;
        for (std::size_t at = text.find(word); at != std::string_view::npos;
             at = text.find(word, at + 1))
            ++n;
        return n;
    };
    TextStream full = TextStream::Deferred();
    WriteGroundObjects(full, false);
    EXPECT_EQ(count(full.Text(), "\"Camo Paint\""), Others);
    TextStream left = TextStream::Deferred();
    WriteGroundObjects(left, true);
    EXPECT_EQ(count(left.Text(), "\"Cellar Key\""), 5);
    int kept = count(left.Text(), "\"Camo Paint\"");
    // 65 in 100 are kept: 200 draws stay within 20 of 130 but once in many thousand runs.
    EXPECT_GT(kept, 110);
    EXPECT_LT(kept, 150);
}

TEST_F(LevelBlockTest, TheOtherWorldsFileFindsABlockByItsWholeKey) {
    // A key that another one begins with, and the words of the format inside a quoted name.
    std::string text =
        "\nWorldName  \"Media.pack\\Village12\"\nSectorID  12\nName  \"EndOfLevel\"\n"
        "EndOfLevel  \n"
        "\nWorldName  \"Media.pack\\Village1\"\nSectorID  1\nEndOfLevel  \n";
    std::optional<TextRange> one = FindLevelBlock(text, "Media.pack\\Village1");
    ASSERT_TRUE(one);
    EXPECT_EQ(text.substr(one->Begin),
              "WorldName  \"Media.pack\\Village1\"\nSectorID  1\nEndOfLevel  \n");
    std::optional<TextRange> twelve = FindLevelBlock(text, "Media.pack\\Village12");
    ASSERT_TRUE(twelve);
    EXPECT_NE(text.substr(twelve->Begin, twelve->End - twelve->Begin).find("SectorID  12"),
              std::string::npos);
    EXPECT_EQ(text.substr(twelve->End, 1), "\n");
    EXPECT_FALSE(FindLevelBlock(text, "Media.pack\\Village"));
}

TEST(DamagedLevelBlockTest, DamagedLevelBlocksAreRefusedOrRead) {
    // A flipped byte in a model's name asks for a model that the data lacks.
    HarnessOptions harness = BakedGameOptions();
    harness.ExpectedErrors = {"cannot be opened"};
    GameHarness game{harness};
    ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game));
    TextStream out = TextStream::Deferred();
    WriteLevelBlock(out, LevelBlockUse::FullSave);
    const std::string good(out.Text());
    test::DamageOptions options;
    options.ExpectGoodAccepted = false;
    options.MaxCuts = 40;
    options.FlippedCopies = 40;
    test::FeedDamagedCopies(
        good,
        [&](std::span<const std::uint8_t> bytes) {
            TextReader reader = TextReader::OverMemory(
                std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                "damaged");
            game.App().FreeLevel(false);
            return ReadLevelBlock(reader, nullptr, false);
        },
        options);
}

}  // namespace
}  // namespace w9
