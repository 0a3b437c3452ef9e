// Where characters may leave a sector's level, and whether a squad may go.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

#include "ai/orders/approach_orders.h"
#include "ai/orders/character_order.h"
#include "core/base/installed.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "level/loaded_levels.h"
#include "strategy/sector.h"
#include "strategy/strat_squad.h"
#include "strategy/strategic_game.h"
#include "strategy/strategic_prompts.h"
#include "strategy/strategic_time.h"
#include "strategy/strategic_world.h"
#include "support/baked_level.h"
#include "support/quest_records.h"
#include "support/temp_folder.h"
#include "world/game_mode.h"

namespace w9::test {
namespace {

ExitPoint Area(float minX, float minZ, float maxX, float maxZ) {
    ExitPoint exit;
    exit.Corners = {Vector3{minX, 0, minZ}, Vector3{minX, 0, maxZ}, Vector3{maxX, 0, maxZ},
                    Vector3{maxX, 0, minZ}};
    return exit;
}

TEST(ExitAreas, APositionCountsOnlyStrictlyInsideTheBoxSeenFromAbove) {
    StratSector sector(4, "Ford");
    sector.ExitPoints = {Area(0, 0, 6, 4), Area(5, 3, 9, 8)};
    struct Case {
        Vector3 Position;
        int Area;  // -1 none
    };
    const Case cases[] = {
        {{3, 50, 2}, 0},       // height does not matter
        {{0, 0, 2}, -1},       // on the edge
        {{6, 0, 2}, -1},       // on the far edge
        {{5.5f, 0, 3.5f}, 0},  // in both: the first area
        {{7, 0, 5}, 1},       {{10, 0, 5}, -1},
    };
    for (const Case& c : cases) {
        const ExitPoint* found = FindExitArea(sector, c.Position);
        int index = found ? static_cast<int>(found - sector.ExitPoints.data()) : -1;
        EXPECT_EQ(index, c.Area) << c.Position.X << " " << c.Position.Z;
    }
    StratSector none(5, "Hill");
    EXPECT_EQ(FindExitArea(none, {3, 0, 2}), nullptr);
}

TEST(ExitAreas, ASquadComesInAtTheExitFacingWhereItCameFromOnTheMap) {
    // Map y runs south, level z runs north: a squad from the north-east of the sector comes in
    // at the north-east exit, not at the one nearest by x alone.
    StratSector sector(4, "Cross");
    sector.X = 278;
    sector.Y = 352;
    sector.ExitPoints = {Area(38, 42, 42, 46), Area(-46, -42, -42, -38), Area(48, -32, 52, -28)};
    struct Case {
        Vector2 From;
        int Exit;
    };
    const Case cases[] = {
        {{320, 300}, 0},  // north-east
        {{230, 400}, 1},  // south-west
        {{330, 400}, 2},  // south-east
    };
    for (const Case& c : cases) {
        const ExitPoint* exit = FindNearestExitPoint(sector, EntryPointFrom(sector, c.From), false);
        ASSERT_NE(exit, nullptr);
        EXPECT_EQ(exit - sector.ExitPoints.data(), c.Exit) << c.From.X << " " << c.From.Y;
        EXPECT_EQ(EntryPointFrom(sector, c.From).Y, 0.0f) << "the entry point lies on the ground";
    }
}

class DepartureTest : public ::testing::Test {
protected:
    QuestRecords m_QuestRecords;
    Installed<StrategicGame> m_Strategy;
    void SetUp() override {
        CreateStrategicWorld();
        SetStrategicPromptHandler([this](const StrategicPrompt& prompt) {
            m_Told.push_back(prompt.TextId);
            return true;
        });
    }
    void TearDown() override {
        SetStrategicPromptHandler({});
        ClearStratSquads();
        DeleteStrategicWorld();
    }

    Installed<GameMode> m_Mode;
    std::vector<int> m_Told;
};

// The exits of the loaded level's sector: where characters sent away go, and which of them a saved
// leave order finds again.
TEST_F(DepartureTest, TheLoadedSectorsExitsAreTheRoutesOutAndSavedOrdersFindTheirOwn) {
    StratSector* sector = StrategicWorld()->CreateSector("Ford");
    ASSERT_NE(sector, nullptr);
    sector->ExitPoints = {Area(-8, -8, -4, -4), Area(4, 4, 8, 8)};
    EXPECT_FALSE(CurrentSectorExit());  // no level loaded

    TempFolder folder;
    Installed<LoadedLevels> levels;
    AdoptBakedLevel(
        "level Field extent 20 height 10 lightmap 32 spacing 4\n"
        "ground size 30 cell 5 colour 7f7a4c\n",
        "Field", folder.Path(), *levels);
    CurrentLevel()->SetSectorIndex(sector->Id());
    std::optional<ExitRectangle> route = CurrentSectorExit();
    ASSERT_TRUE(route);
    EXPECT_EQ(route->Corners, sector->ExitPoints[0].Corners);
    ASSERT_EQ(CurrentSectorExits().size(), 2u);
    EXPECT_EQ(CurrentSectorExits()[1].Corners, sector->ExitPoints[1].Corners);

    // A leave order towards the second exit comes back with that exit, and with none once the
    // sector's exits have changed.
    OrderList list;
    MakeLeaveSectorOrder(list, ExitRectangle{sector->ExitPoints[1].Corners});
    TextStream stream = TextStream::Deferred();
    SaveOrderList(stream, list);
    std::string text(stream.Text());
    auto loadedExit = [&text]() -> std::optional<ExitRectangle> {
        TextReader reader = TextReader::OverMemory(text);
        OrderList loaded = LoadOrderList(reader);
        if (loaded.empty()) return std::nullopt;
        const ExitRectangle* exit = loaded.front().DataAs<ExitRectangle>();
        return exit ? std::optional(*exit) : std::nullopt;
    };
    std::optional<ExitRectangle> back = loadedExit();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Corners, sector->ExitPoints[1].Corners);
    sector->ExitPoints[1] = Area(4, 4, 9, 8);
    EXPECT_FALSE(loadedExit());

    sector->ExitPoints.clear();
    EXPECT_FALSE(CurrentSectorExit());
}

// Members that note the exit point each entry was given.
class EntryMembers : public SquadMembers {
public:
    void EnterSector(int member, int sector, const ExitPoint* exit) override {
        Entries.push_back({member, sector, exit ? std::optional<ExitPoint>(*exit) : std::nullopt});
    }
    struct Entry {
        int Member, Sector;
        std::optional<ExitPoint> Exit;
    };
    std::vector<Entry> Entries;
};

TEST_F(DepartureTest, AnAmbushedSquadComesInByTheSquareOfADefendPlace) {
    EntryMembers members;
    SetSquadMembers(&members);
    StratSector* sector = StrategicWorld()->CreateSector("Mill");
    ASSERT_NE(sector, nullptr);
    sector->DefendPlaces = {{{10, 2, -4}, 3}};
    sector->AttackPlaces = {{{-20, 0, 5}, 1}};
    StratSquad& squad = AddStratSquad(std::make_unique<StratSquad>(false, 100, 100));
    squad.AddMember(7);
    squad.AddMember(8);
    squad.State = SquadState::Travelling;
    ASSERT_EQ(squad.StartSectorEntry(sector, nullptr, 1), sector->Id());
    ASSERT_EQ(members.Entries.size(), 2u);
    const std::array<Vector3, 4> square{Vector3{7, 2, -7}, Vector3{7, 2, -1}, Vector3{13, 2, -1},
                                        Vector3{13, 2, -7}};
    for (const EntryMembers::Entry& entry : members.Entries) {
        EXPECT_EQ(entry.Sector, sector->Id());
        ASSERT_TRUE(entry.Exit);
        EXPECT_EQ(entry.Exit->Corners, square);
        EXPECT_FALSE(entry.Exit->Unsafe || entry.Exit->CarPoint);
    }
    // The corners keep the order of the exit points read from the sector's description.
    EXPECT_EQ(OrderExitCorners(square, std::nullopt), square);

    // An attack comes in at the attack place; a squad that chose to enter has no place.
    members.Entries.clear();
    squad.State = SquadState::Travelling;
    squad.JustLeftSectorId = -1;
    squad.StartSectorEntry(sector, nullptr, 2);
    ASSERT_EQ(members.Entries.size(), 2u);
    ASSERT_TRUE(members.Entries[0].Exit);
    EXPECT_EQ(members.Entries[0].Exit->Corners[2], (Vector3{-19, 0, 6}));
    members.Entries.clear();
    squad.State = SquadState::Travelling;
    squad.JustLeftSectorId = -1;
    squad.StartSectorEntry(sector, nullptr, 0);
    ASSERT_EQ(members.Entries.size(), 2u);
    EXPECT_FALSE(members.Entries[0].Exit);
    SetSquadMembers(nullptr);
}

}  // namespace
}  // namespace w9::test
