// The strategic world's blocks of a save: the map's block with the player's squads, the screen's
// values and the sectors shown. Each is saved, read into a world made anew and saved again to the
// same text; damaged blocks are refused or read, never crash.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "ai/squad_ai.h"
#include "core/base/installed.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/roster/sector_roster.h"
#include "strategy/ai_manager.h"
#include "strategy/strat_squad.h"
#include "strategy/strategic_game.h"
#include "strategy/strategic_map_values.h"
#include "strategy/strategic_time.h"
#include "strategy/strategic_world.h"
#include "support/damaged_files.h"
#include "support/quest_records.h"
#include "world/game_mode.h"

namespace w9::test {
namespace {

class StrategicBlocksTest : public ::testing::Test {
protected:
    void SetUp() override {
        CreateStrategicWorld();
        CreateAiManager();
        StratWorld& world = *StrategicWorld();
        while (world.SectorCount() < 3)
            world.CreateSector("Test" + std::to_string(world.SectorCount()));
    }
    void TearDown() override {
        ClearStratSquads();
        FreeSectorActorList();
        DeleteAiManager();
        DeleteStrategicWorld();
    }

    void Member(int id) {
        m_Registry->SetNextId(MonsterId(id));
        Monster& character = m_Registry->Create({}, "Merc", true);
        character.SetQuestSide(GlobalSide::Player);
        SectorActorEntry entry;
        entry.Id = character.Id();
        entry.Sector = 1;
        SectorActors().Add(std::move(entry));
    }

    // Two squads on the map, the time stopped with the slider half way, the grid on, a random
    // location remembered, and the first sector hidden.
    void MakeMapState() {
        Member(3);
        Member(4);
        StratSquad& first = AddStratSquad(std::make_unique<StratSquad>(false, 120, 80, 10));
        first.AddMember(3);
        first.Waypoints = {StratWaypoint{130, 90, true}, StratWaypoint{150, 95, false}};
        StratSquad& second = AddStratSquad(std::make_unique<StratSquad>(false, 300, 310));
        second.AddMember(4);
        second.SectorId = 2;
        StrategicMapValues& values = *FindStrategicMapValues();
        values.TimeButtonState = 1;
        values.TimeFlowingRate = 0.5f;
        values.GridFilter = true;
        values.RememberedSector = 2;
        values.RememberedX = 41.5f;
        values.RememberedZ = -7;
        StratWorld& world = *StrategicWorld();
        world.Sector(0)->Visible = false;
        world.Sector(1)->Visible = true;
    }

    static std::string SaveMap() {
        TextStream out = TextStream::Deferred();
        SaveStrategicMapHud(out);
        return std::string(out.Text());
    }
    static std::optional<std::string> LoadMap(std::string_view text) {
        TextReader in = TextReader::OverMemory(text, "Saves\\Test.nsv");
        return LoadStrategicMapHud(in);
    }
    // What a new game leaves: no squads, the screen's values as at the start, sectors hidden.
    static void ForgetMapState() {
        ClearStrategicGame();
        StratWorld& world = *StrategicWorld();
        for (int id = 0; id < world.SectorCount(); ++id) world.Sector(id)->Visible = false;
    }

    QuestRecords m_QuestRecords;
    Installed<StrategicGame> m_Strategy;
    Installed<GameMode> m_Mode;
    Installed<SectorRoster> m_Roster;
    Installed<MonsterRegistry> m_Registry;
};

TEST_F(StrategicBlocksTest, EachBlockComesBackAndIsSavedAgainToTheSameText) {
    struct Block {
        const char* Name;
        std::function<void()> Make;
        std::function<std::string()> Save;
        std::function<std::optional<std::string>(std::string_view)> Load;
        std::function<void()> Forget;
    };
    const Block blocks[] = {
        {"StratMapHUD", [this] { MakeMapState(); }, SaveMap, LoadMap, ForgetMapState},
    };
    for (const Block& block : blocks) {
        SCOPED_TRACE(block.Name);
        block.Make();
        const std::string text = block.Save();
        block.Forget();
        ASSERT_NE(block.Save(), text);
        EXPECT_EQ(block.Load(text), std::nullopt);
        EXPECT_EQ(block.Save(), text);
    }
}

TEST_F(StrategicBlocksTest, TheMapBlockKeepsTheSquadsInOrderAndTheScreensValues) {
    MakeMapState();
    const std::string text = SaveMap();
    ForgetMapState();
    ASSERT_EQ(LoadMap(text), std::nullopt);

    auto& squads = StratSquads();
    ASSERT_EQ(squads.size(), 2u);
    EXPECT_EQ(squads[0]->Members(), std::vector<int>{3});
    ASSERT_EQ(squads[0]->Waypoints.size(), 2u);
    EXPECT_FLOAT_EQ(squads[0]->Waypoints[1].X, 150);
    EXPECT_TRUE(squads[0]->Waypoints[0].PlayerPlaced);
    EXPECT_EQ(squads[1]->Members(), std::vector<int>{4});
    EXPECT_EQ(squads[1]->SectorId, 2);
    const StrategicMapValues& values = *FindStrategicMapValues();
    EXPECT_EQ(values.TimeButtonState, 1);
    EXPECT_FLOAT_EQ(values.TimeFlowingRate, 0.5f);
    EXPECT_TRUE(values.GridFilter);
    EXPECT_FALSE(values.SchematicFilter);
    EXPECT_EQ(values.RememberedSector, 2);
    EXPECT_FLOAT_EQ(values.RememberedX, 41.5f);
    EXPECT_FALSE(StrategicWorld()->Sector(0)->Visible);
    EXPECT_TRUE(StrategicWorld()->Sector(1)->Visible);

    // Without the remembered place, none is remembered.
    std::string without = text;
    std::size_t from = without.find("RandomSectorInfo");
    without.erase(from, without.find("TimeButtonState") - from);
    ASSERT_EQ(LoadMap(without), std::nullopt);
    EXPECT_EQ(FindStrategicMapValues()->RememberedSector, -1);
}

TEST_F(StrategicBlocksTest, TheMapBlockRefusesValuesOutOfRange) {
    MakeMapState();
    const std::string good = SaveMap();
    std::string squad =
        good.substr(good.find("Squad  "), good.find("RandomSectorInfo") - good.find("Squad  "));
    std::string squads;
    for (int i = 0; i < MaxStratSquads + 1; ++i) squads += squad;
    const std::pair<std::string, std::string> cases[] = {
        {"TimeButtonState  1", "TimeButtonState  2"},
        {"TimeFlowingRate  0.5", "TimeFlowingRate  nan"},
        {"TimeFlowingRate  0.5", "TimeFlowingRate  3"},
        {"RandomSectorInfo  2", "RandomSectorInfo  100"},
        {"TimeButtonState", "Time"},
        {squad, squads},
    };
    for (const auto& [from, to] : cases) {
        SCOPED_TRACE(to.substr(0, 40));
        std::string text = good;
        std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, from.size(), to);
        EXPECT_NE(LoadMap(text), std::nullopt);
    }
}

TEST_F(StrategicBlocksTest, DamagedMapBlocksAreRefusedOrRead) {
    MakeMapState();
    const std::string good = SaveMap();
    DamageOptions options;
    options.FlippedCopies = 500;
    FeedDamagedCopies(
        std::span(reinterpret_cast<const std::uint8_t*>(good.data()), good.size()),
        [](std::span<const std::uint8_t> bytes) {
            return !LoadMap(
                std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        },
        options);
}

}  // namespace
}  // namespace w9::test
