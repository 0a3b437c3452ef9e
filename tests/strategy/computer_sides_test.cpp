// The computer sides of the strategic map: how their orders score squads, how a side earns, makes,
// merges and disbands its squads, how squads of hostile sides fight by numbers, what a destroyed
// squad leaves behind, and the side files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "ai/squad_ai.h"
#include "core/base/installed.h"
#include "core/files/scrambler.h"
#include "core/files/text_reader.h"
#include "quest/global_sides.h"
#include "save/load_fixups.h"
#include "strategy/ai/ai_squads.h"
#include "strategy/ai/strat_orders.h"
#include "strategy/ai_manager.h"
#include "strategy/sector.h"
#include "strategy/strat_squad.h"
#include "strategy/strategic_game.h"
#include "strategy/strategic_prompts.h"
#include "strategy/strategic_time.h"
#include "strategy/strategic_world.h"
#include "strategy/terrain_layers.h"
#include "support/quest_records.h"
#include "support/temp_folder.h"

namespace w9::test {
namespace {

constexpr int Militia = 1;
constexpr int General = 2;

// An empty map of even ground with a sector nobody holds at (100, 100), the militia's sector at
// (400, 100) and a second one of the militia far away, and the militia at war with the General.
class ComputerSidesTest : public ::testing::Test {
protected:
    QuestRecords m_Quests;
    Installed<StrategicGame> m_Strategy;
    Installed<LoadFixupList> m_Fixups;

    void SetUp() override {
        CreateStrategicWorld();
        CreateAiManager();
        StratWorld& world = *StrategicWorld();
        for (int x = 0; x < TerrainCells; ++x)
            for (int y = 0; y < TerrainCells; ++y) world.Terrain().SetCell(x, y, 100, 100);
        open = world.CreateSector("Open");
        open->X = open->Y = 100;
        open->Income = 10;
        own = world.CreateSector("Own");
        own->X = 400, own->Y = 100;
        own->OwnerSide = Militia;
        own->DefenceFactor = 2;
        own->Income = 20;
        far = world.CreateSector("Far");
        far->X = 900, far->Y = 900;
        far->OwnerSide = Militia;
        far->Income = 10;
        TextReader coefficients = TextReader::OverMemory(
            "ORDER_COEF AttackLocation MaxPriority 2 Urgency 200 MinMercs 4 MaxMercs 10 "
            "MinChangeTime 1\n"
            "ORDER_COEF Defend MaxPriority 3 Urgency 300 MinChangeTime 2\n"
            "ORDER_COEF Chase Urgency 40\n");
        StrategicAi()->LoadOrderCoefficients(coefficients);
        SetGlobalRelation(1005, 1006, Relation::Enemy);
        // The sides' own orders and money stay out of the way of each test.
        for (int i = 0; i < StratSideSlots; ++i) {
            StratSide& side = *StrategicAi()->Side(i);
            side.Orders.clear();
            side.Money = 0;
            side.ProductionCenter = -1;
        }
    }
    void TearDown() override {
        ClearStratSquads();
        DeleteAiManager();
        DeleteStrategicWorld();
    }

    StratSide& Side(int index) { return *StrategicAi()->Side(index); }

    StratSector* open = nullptr;
    StratSector* own = nullptr;
    StratSector* far = nullptr;
};

TEST_F(ComputerSidesTest, OrdersScoreSquadsByWhatTheyStillNeedAndHowFarTheSquadIs) {
    StratSide& militia = Side(Militia);
    struct Case {
        const char* What;
        int Assigned;
        int Strength;
        float Distance;  // from the sector on the x axis
        bool Quest;
        float Urgency;
        float Value;  // ValueForStrength(Strength)
        float Score;
    };
    // Worked by hand: priority P = 2 (3 for a quest), min 4, max 10, near full 8; the score is
    // ((U - d) / U + 1) x value x strength, with no distance factor for an urgency of 500 or more
    // or of 0.
    const Case cases[] = {
        {"still below the least", 0, 3, 100, false, 200, 0, 0},
        {"reaches the least", 0, 5, 100, false, 200, 2, 15},
        {"on the target", 0, 5, 0, false, 200, 2, 20},
        {"beyond the urgency", 0, 5, 250, false, 200, 2, 0},
        {"a quest's", 0, 5, 100, true, 200, 3, 22.5f},
        {"filling up", 5, 2, 100, false, 200, 2, 6},
        {"to near full", 5, 3, 100, false, 200, 1.6f, 7.2f},
        {"past the most", 5, 6, 100, false, 200, 0, 0},
        {"near full already", 8, 2, 100, false, 200, 0.6f, 1.8f},
        {"near full, past the most", 8, 3, 100, false, 200, 0, 0},
        {"urgency without distance", 0, 5, 100, false, 600, 2, 10},
        {"urgency 0, off the point", 0, 5, 5, false, 0, 2, 0},
        {"urgency 0, on the point", 0, 5, 0, false, 0, 2, 10},
    };
    for (const Case& c : cases) {
        militia.Orders.clear();
        StratOrder& order = militia.GetOrCreateOrder(OrderKind::AttackLocation, open->Id());
        order.AssignedStrength = c.Assigned;
        order.Quest = c.Quest;
        order.Values.Urgency = c.Urgency;
        StratAISquad squad;
        squad.Side = Militia;
        squad.Strength = c.Strength;
        squad.X = 100 + c.Distance;
        squad.Y = 100;
        EXPECT_FLOAT_EQ(ValueForStrength(militia, order, c.Strength, squad), c.Value) << c.What;
        float score = ScoreSquad(militia, order, squad);
        EXPECT_TRUE(std::isfinite(score)) << c.What;
        EXPECT_FLOAT_EQ(score, c.Score) << c.What;
        // The hand-out picks by the same score wherever it is above 0, and never elsewhere.
        HandOutMemo memo;
        float handOut = ScoreSquadForHandOut(militia, order, squad, OrderTargetSquad(order),
                                             CurrentOrder(militia, squad), memo);
        if (c.Score > 0) {
            EXPECT_EQ(handOut, score) << c.What;
        } else {
            EXPECT_LE(handOut, 0) << c.What;
        }
    }

    // Taking members away: worth the priority only while it leaves fewer than the least.
    militia.Orders.clear();
    StratOrder& attack = militia.GetOrCreateOrder(OrderKind::AttackLocation, open->Id());
    StratAISquad squad;
    squad.Side = Militia;
    attack.AssignedStrength = 5;
    EXPECT_FLOAT_EQ(ValueForStrength(militia, attack, -2, squad), 2);
    EXPECT_FLOAT_EQ(ValueForStrength(militia, attack, -1, squad), 0);
    attack.AssignedStrength = 0;
    EXPECT_FLOAT_EQ(ValueForStrength(militia, attack, -1, squad), 2);
    attack.Closed = true;
    EXPECT_FLOAT_EQ(ScoreSquad(militia, attack, squad), -1);
    // A side does not attack what it holds.
    StratOrder& mine = militia.GetOrCreateOrder(OrderKind::AttackLocation, own->Id());
    EXPECT_FLOAT_EQ(ValueForStrength(militia, mine, 5, squad), 0);
    EXPECT_FALSE(CanAccept(militia, mine, squad));
}

TEST_F(ComputerSidesTest, ASquadChangesOrdersOnlyForAHigherPriorityUntilItHasHeldItsOwn) {
    StratSide& militia = Side(Militia);
    StratAISquad& squad = militia.AddSquad(300, 100, 5);
    // Defend: priority 3, least trunc(2) = 2, most 6, near full 4; the squad holds it.
    int defend = militia.GetOrCreateOrder(OrderKind::Defend, own->Id()).Id;
    EXPECT_FLOAT_EQ(militia.FindOrder(defend)->Values.MaxMercs, 6);
    SetSquadOrder(militia, squad, defend);
    EXPECT_EQ(militia.FindOrder(defend)->AssignedStrength, 5);
    StratOrder& attack = militia.GetOrCreateOrder(OrderKind::AttackLocation, open->Id());
    squad.TimeOnOrder = 0.5f;  // less than the defence's 2, and the attack's priority is lower
    EXPECT_FLOAT_EQ(ScoreSquad(militia, attack, squad), -1);
    // Held long enough: the attack's 2 less the 3 that leaving would cost the defence, at 200.
    squad.TimeOnOrder = 5;
    EXPECT_FLOAT_EQ(ScoreSquad(militia, attack, squad), (0 + 1) * (2 - 3) * 5.0f);
    squad.DeferredOrder = defend;
    EXPECT_FLOAT_EQ(ScoreSquad(militia, attack, squad), -1);
}

TEST_F(ComputerSidesTest, ASideEarnsPaysAndMakesSquadsAtItsCentre) {
    StratSide& militia = Side(Militia);
    militia.Money = 100;
    militia.ProductionCenter = own->Id();
    const float s = 0.05f;
    const float days = s * 10000 / 86400;
    StrategicAi()->Update(s);
    ASSERT_EQ(militia.Squads.size(), 1u);
    const StratAISquad& made = *militia.Squads.front();
    EXPECT_GE(made.Strength, 6);
    EXPECT_LE(made.Strength, 11);
    EXPECT_FLOAT_EQ(made.X, 400);
    EXPECT_NEAR(militia.Money, 100 + 30 * days - 6 * made.Strength, 1e-4);
    EXPECT_EQ(militia.NextProducedSize, -1);

    // A centre the side no longer holds is drawn again among those it holds.
    own->OwnerSide = General;
    StrategicAi()->Update(s);
    EXPECT_EQ(militia.ProductionCenter, far->Id());
}

TEST_F(ComputerSidesTest, SquadsOnOneTaskMergeWhileTheyStayBelowItsMost) {
    StratSide& militia = Side(Militia);
    int attack = militia.GetOrCreateOrder(OrderKind::AttackLocation, open->Id()).Id;
    StratAISquad& p = militia.AddSquad(300.5f, 300, 2);
    StratAISquad& q = militia.AddSquad(300, 300, 3);  // earlier in the list: it takes the other
    p.Morale = 1;
    SetSquadOrder(militia, q, attack);
    SetSquadOrder(militia, p, attack);
    StrategicAi()->Update(0.001f);
    ASSERT_EQ(militia.Squads.size(), 1u);
    EXPECT_EQ(militia.Squads.front()->Id, q.Id);
    EXPECT_EQ(q.Strength, 5);
    // Merged: morale (2 x 1 + 5 x 3) / 7 and smoothed strength (2 x 2 + 5 x 3) / 7; then the
    // step smooths 0.05 x 5 + 0.95 x 19/7 and keeps 0.95 x trunc(17/7) + 0.05 x that.
    float smoothed = 0.05f * 5 + 0.95f * (19.0f / 7);
    EXPECT_NEAR(q.SmoothedStrength, smoothed, 1e-5);
    EXPECT_NEAR(q.Morale, 0.95f * 2 + 0.05f * smoothed, 1e-5);

    // 5 + 5 is not below the attack's most of 10.
    StratAISquad& r = militia.AddSquad(300, 300.5f, 5);
    SetSquadOrder(militia, r, attack);
    StrategicAi()->Update(0.001f);
    EXPECT_EQ(militia.Squads.size(), 2u);
}

TEST_F(ComputerSidesTest, ASideOfOneSectorLosesItsMoneyAndItsSquadsWhileThePlayerHasASquad) {
    StratSide& militia = Side(Militia);
    far->OwnerSide = -1;
    militia.Money = 500;
    militia.AddSquad(200, 200, 6);
    militia.AddSquad(600, 600, 6);
    StrategicAi()->Update(0.001f);
    EXPECT_EQ(militia.Money, 0);
    EXPECT_EQ(militia.Squads.size(), 2u);  // without a squad of the player nobody is sent home
    AddStratSquad(std::make_unique<StratSquad>(false, 100, 100));
    StrategicAi()->Update(0.001f);
    EXPECT_TRUE(militia.Squads.empty());
}

TEST_F(ComputerSidesTest, HostileSquadsThatMeetFightByNumbersUntilOneIsGone) {
    StratSide& militia = Side(Militia);
    StratSide& general = Side(General);
    // No urgency for the chase: two squads on one point weigh each other by nothing.
    TextReader chase = TextReader::OverMemory("ORDER_COEF Chase Urgency 0\n");
    StrategicAi()->LoadOrderCoefficients(chase);
    StratAISquad& strong = militia.AddSquad(300, 300, 10);
    StratAISquad& weak = general.AddSquad(300, 300, 1);
    const int weakCode = weak.Code();
    StrategicAi()->Update(0.05f);
    EXPECT_EQ(strong.State, ai_squad::Fighting);
    EXPECT_EQ(strong.Enemy, weakCode);
    EXPECT_EQ(weak.Enemy, strong.Code());
    EXPECT_TRUE(std::isfinite(strong.Morale));
    EXPECT_TRUE(std::isfinite(weak.Morale));
    // The militia saw a weaker enemy and chases it; the General's man flees.
    ASSERT_FALSE(militia.Orders.empty());
    EXPECT_EQ(militia.Orders.front().Kind, OrderKind::Chase);
    EXPECT_EQ(general.Orders.front().Kind, OrderKind::Retreat);

    // Losses grow by s x 2 x 10 / 3 in most steps: past 4 the one man is lost.
    for (int step = 0; step < 200 && general.FindSquad(0); ++step) StrategicAi()->Update(0.05f);
    EXPECT_EQ(general.FindSquad(0), nullptr);
    EXPECT_EQ(strong.Strength, 10);
    EXPECT_EQ(strong.Enemy, -1);
    EXPECT_EQ(strong.State, ai_squad::Free);
    // The chase of the dead squad is closed and gone.
    for (const StratOrder& order : militia.Orders) EXPECT_NE(order.TargetSquad, weakCode);
}

TEST_F(ComputerSidesTest, ADestroyedSquadLeavesNoOrderEnemyOrWaypointNamingIt) {
    StratSide& militia = Side(Militia);
    StratSide& general = Side(General);
    StratAISquad& gone = general.AddSquad(500, 500, 1);
    StratAISquad& hunter = militia.AddSquad(500, 500, 5);
    const int code = gone.Code();
    StartSquadFight(hunter, gone);
    int chase = militia.GetOrCreateOrder(OrderKind::Chase, code).Id;
    StratSquad& player = AddStratSquad(std::make_unique<StratSquad>(false, 400, 400));
    player.Waypoints = {StratWaypoint{500, 500, true, code}, StratWaypoint{510, 500, true, -1}};
    gone.Removed = true;
    StrategicAi()->Update(0.001f);
    EXPECT_EQ(general.FindSquad(0), nullptr);
    EXPECT_EQ(militia.FindOrder(chase), nullptr);
    EXPECT_EQ(hunter.Enemy, -1);
    EXPECT_EQ(hunter.State, ai_squad::Free);
    ASSERT_EQ(player.Waypoints.size(), 2u);
    EXPECT_EQ(player.Waypoints[0].FollowedSquad, -1);
}

// The fault of a chase that caught the player's squad where the squad stands: it strikes.
TEST_F(ComputerSidesTest, AChaseThatCatchesThePlayersSquadStrikesAtIt) {
    StratSide& general = Side(General);
    int asked = 0;
    SetStrategicPromptHandler([&](const StrategicPrompt& prompt) {
        if (prompt.TextId == 502) ++asked;
        return true;
    });
    open->Visible = true;
    StratSquad& player = AddStratSquad(std::make_unique<StratSquad>(true, 100, 100));
    StratAISquad* mirror = PlayerStratSide()->FindSquad(player.MirrorSquad);
    ASSERT_NE(mirror, nullptr);
    mirror->SeenBy[General] = true;
    StratAISquad& hunter = general.AddSquad(100, 100, 6);
    int chase = general.GetOrCreateOrder(OrderKind::Chase, mirror->Code()).Id;
    SetSquadOrder(general, hunter, chase);
    hunter.Route.clear();
    StartSquadOnOrder(general, chase, hunter);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(hunter.AttackedByPlayer);
    EXPECT_EQ(hunter.Order, -1);
    EXPECT_EQ(hunter.SectorId, open->Id());
    EXPECT_EQ(player.SectorId, open->Id());
}

TEST_F(ComputerSidesTest, SideFilesGiveMoneyCentreBaseAndOrdersOnKnownSectors) {
    TempFolder folder;
    std::filesystem::path file =
        folder.Write("WorldINI/Militia.ini",
                     "Money 250 ProductionCenterName \"Own\" BaseName \"Far\"\n"
                     "ORDER Type Defend Target \"Own\" OuterPriority 2\n"
                     "ORDER Type Attack Target \"Open\" OuterUrgency 7\n"
                     "ORDER Type Chase Target \"Open\"\n"
                     "ORDER Type Assist Target \"Open\"\n"
                     "ORDER Type Patrol Target \"Nowhere\"\n"
                     "END\n");
    ASSERT_FALSE(ScrambleFile(file).has_value());
    folder.InstallGameFolder();
    StratSide side(Militia, "Militia");
    side.ReadSideFile("WorldINI\\Militia.ini", false);
    EXPECT_EQ(side.Money, 250);
    EXPECT_EQ(side.ProductionCenter, own->Id());
    EXPECT_EQ(side.Base, far->Id());
    ASSERT_EQ(side.Orders.size(), 2u);
    const StratOrder& attack = side.Orders[0];  // newest first
    EXPECT_EQ(attack.Kind, OrderKind::AttackLocation);
    EXPECT_EQ(attack.TargetSector, open->Id());  // looked up, not the line before's
    EXPECT_FLOAT_EQ(attack.OuterPriority, 2);    // kept from the line before
    EXPECT_FLOAT_EQ(attack.OuterUrgency, 7);
    EXPECT_EQ(side.Orders[1].Kind, OrderKind::Defend);

    // Refreshed, the side keeps its money and finds its orders again.
    side.Money = 3;
    side.ReadSideFile("WorldINI\\Militia.ini", true);
    EXPECT_EQ(side.Money, 3);
    EXPECT_EQ(side.Orders.size(), 2u);
}

}  // namespace
}  // namespace w9::test
