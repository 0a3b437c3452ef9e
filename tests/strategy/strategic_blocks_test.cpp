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

    // A computer side with two squads, one fighting a squad of another side, an attack on a
    // sector with one squad on it, a chase, and a quest order; and two player squads with their
    // mirrors on the player's side.
    void MakeAiState() {
        AIManager& manager = *StrategicAi();
        StratSide& militia = *manager.Side(1);
        StratSide& general = *manager.Side(2);
        militia.Money = 1250;
        militia.ProductionCenter = 1;
        militia.NotDistributedFor = 0.125f;
        StratAISquad& prey = general.AddSquad(500, 500, 4);
        StratAISquad& hunter = militia.AddSquad(480, 510, 7);
        hunter.State = ai_squad::Fighting;
        hunter.Enemy = prey.Code();
        hunter.Fatigue = 12.5f;
        hunter.SeenBy[0] = true;
        hunter.AttackedByPlayer = true;
        StratAISquad& guard = militia.AddSquad(200, 220, 9);
        StratOrder& attack = militia.GetOrCreateOrder(OrderKind::AttackLocation, 2, 0.5f, 3);
        attack.AssignedSquads = {guard.Id};
        attack.AssignedStrength = guard.Strength;
        attack.TimeAssigned = 2.25f;
        StratOrder& chase = militia.GetOrCreateOrder(OrderKind::Chase, -1);
        chase.TargetSquad = prey.Code();
        StratOrder& quest = militia.GetOrCreateOrder(OrderKind::Defend, 1);
        quest.Quest = true;
        quest.QuestCounter = 3;
        quest.QuestText = "Hold the \"mill\"";
        quest.Unbreakable = true;
        quest.RouteBlend = 0.9f;

        Member(3);
        Member(4);
        AddStratSquad(std::make_unique<StratSquad>(true, 120, 80)).AddMember(3);
        AddStratSquad(std::make_unique<StratSquad>(true, 300, 310)).AddMember(4);
    }
    static std::string SaveAi() {
        TextStream out = TextStream::Deferred();
        WriteStratAIBlock(out);
        SaveStrategicMapHud(out);
        return std::string(out.Text());
    }
    static std::optional<std::string> LoadAi(std::string_view text) {
        TextReader in = TextReader::OverMemory(text, "Saves\\Test.nsv");
        if (std::optional<std::string> damaged = ReadStratAIBlock(in)) return damaged;
        return LoadStrategicMapHud(in);
    }
    // A new game: the player's squads gone and a manager made anew from its file.
    static void ForgetAiState() {
        ForgetMapState();
        DeleteAiManager();
        CreateAiManager();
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
        {"StratAI", [this] { MakeAiState(); }, SaveAi, LoadAi, ForgetAiState},
    };
    for (const Block& block : blocks) {
        SCOPED_TRACE(block.Name);
        block.Make();
        const std::string text = block.Save();
        block.Forget();
        ASSERT_NE(block.Save(), text);
        ASSERT_EQ(block.Load(text), std::nullopt);
        const std::string once = block.Save();
        EXPECT_EQ(once, text);
        block.Forget();
        ASSERT_EQ(block.Load(once), std::nullopt);
        EXPECT_EQ(block.Save(), text);
        block.Forget();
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

TEST_F(StrategicBlocksTest, TheAiBlockKeepsSidesSquadsOrdersAndTheirReferences) {
    MakeAiState();
    const std::string text = SaveAi();
    ForgetAiState();
    ASSERT_EQ(LoadAi(text), std::nullopt);

    AIManager& manager = *StrategicAi();
    StratSide& militia = *manager.Side(1);
    EXPECT_FLOAT_EQ(militia.Money, 1250);
    EXPECT_EQ(militia.ProductionCenter, 1);
    EXPECT_EQ(militia.NextSquadId, 2);
    ASSERT_EQ(militia.Squads.size(), 2u);
    // Newest first, as written: the guard, then the hunter.
    const StratAISquad& hunter = *militia.Squads[1];
    EXPECT_EQ(hunter.Strength, 7);
    EXPECT_EQ(hunter.State, ai_squad::Fighting);
    EXPECT_EQ(hunter.Enemy, manager.Side(2)->Squads[0]->Code());
    EXPECT_FLOAT_EQ(hunter.Fatigue, 12.5f);
    EXPECT_TRUE(hunter.SeenBy[0]);
    EXPECT_TRUE(hunter.AttackedByPlayer);
    ASSERT_EQ(militia.Orders.size(), 3u);
    const StratOrder& quest = militia.Orders[0];  // newest first, as written
    EXPECT_TRUE(quest.Quest && quest.Unbreakable);
    EXPECT_EQ(quest.QuestText, "Hold the 'mill'");  // a quote would end the text
    EXPECT_FLOAT_EQ(quest.RouteBlend, 0.9f);
    const StratOrder& chase = militia.Orders[1];
    EXPECT_FALSE(chase.Closed);
    const StratOrder& attack = militia.Orders[2];
    EXPECT_EQ(attack.TargetSector, 2);
    EXPECT_EQ(attack.AssignedSquads, std::vector<int>{1});
    EXPECT_EQ(attack.AssignedStrength, 9);  // counted again from the squads
    EXPECT_FLOAT_EQ(attack.OuterUrgency, 3);

    // The player's squads keep their mirrors, and the next mirror takes a free id.
    StratSide& player = *manager.Side(0);
    ASSERT_EQ(StratSquads().size(), 2u);
    for (const auto& squad : StratSquads())
        EXPECT_NE(player.FindSquad(squad->MirrorSquad), nullptr);
    EXPECT_EQ(player.AddSquad(0, 0, 1).Id, 2);
}

TEST_F(StrategicBlocksTest, TheAiBlockDropsWhatNamesNothingAndRefusesWhatIsOutOfRange) {
    MakeAiState();
    const std::string good = SaveAi();
    auto with = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    };
    // A chase of a squad that is gone is closed; an attack on a sector that does not exist is
    // dropped.
    const std::string chase = "TargetID  " + std::to_string(2000);
    ForgetAiState();
    ASSERT_EQ(LoadAi(with(chase, "TargetID  2999")), std::nullopt);
    ASSERT_EQ(StrategicAi()->Side(1)->Orders.size(), 3u);
    EXPECT_TRUE(StrategicAi()->Side(1)->Orders[1].Closed);
    ForgetAiState();
    ASSERT_EQ(LoadAi(with("TargetID  2 ", "TargetID  77 ")), std::nullopt);
    EXPECT_EQ(StrategicAi()->Side(1)->Orders.size(), 2u);

    const std::pair<std::string, std::string> refused[] = {
        {"ID  1 \nMoney", "ID  2 \nMoney"},
        {"SQUAD  \nID  1 ", "SQUAD  \nID  1000 "},
        {"ProductionCenterID  1", "ProductionCenterID  100"},
        {"LastSquadID  2", "LastSquadID  1"},
        {"DeferredSquadIDs  0", "DeferredSquadIDs  -3"},
    };
    for (const auto& [from, to] : refused) {
        SCOPED_TRACE(to);
        ForgetAiState();
        AIManager& manager = *StrategicAi();
        StratSide* before = manager.Side(1);
        EXPECT_NE(LoadAi(with(from, to)), std::nullopt);
        EXPECT_EQ(manager.Side(1), before);  // the sides stay as they were
    }
}

TEST_F(StrategicBlocksTest, DamagedAiBlocksAreRefusedOrRead) {
    MakeAiState();
    const std::string good = SaveAi();
    DamageOptions options;
    options.FlippedCopies = 500;
    FeedDamagedCopies(
        std::span(reinterpret_cast<const std::uint8_t*>(good.data()), good.size()),
        [](std::span<const std::uint8_t> bytes) {
            ForgetAiState();
            return !LoadAi(
                std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        },
        options);
}

}  // namespace
}  // namespace w9::test
