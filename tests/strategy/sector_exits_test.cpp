// Where characters may leave a sector's level, and whether a squad may go.
#include <gtest/gtest.h>

#include <vector>

#include "core/base/installed.h"
#include "strategy/sector.h"
#include "strategy/strat_squad.h"
#include "strategy/strategic_prompts.h"
#include "strategy/strategic_time.h"
#include "strategy/strategic_world.h"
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

class DepartureTest : public ::testing::Test {
protected:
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

TEST_F(DepartureTest, ASquadLeavesAFreeSectorAndIsToldWhenItMayNot) {
    StratSector* sector = StrategicWorld()->CreateSector("Farm");
    ASSERT_NE(sector, nullptr);
    StratSquad& squad = AddStratSquad(std::make_unique<StratSquad>(false, 100, 100));
    squad.SectorId = sector->Id();
    EXPECT_FALSE(squad.CanDepart());  // nobody to go
    EXPECT_TRUE(m_Told.empty());

    squad.AddMember(7);
    EXPECT_TRUE(sector->IsFreeOfEnemies());
    EXPECT_TRUE(squad.CanDepart());
    EXPECT_TRUE(m_Told.empty());

    sector->Leavable = false;  // away from the loaded level, no member stands in an exit area
    EXPECT_FALSE(sector->IsFreeOfEnemies());
    EXPECT_FALSE(squad.CanDepart());
    EXPECT_EQ(m_Told, std::vector<int>{1002});
}

}  // namespace
}  // namespace w9::test
