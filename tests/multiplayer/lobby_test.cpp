// The lobby's rules: the host's settings as every machine applies them (and refuses when out of
// range), the scenario summary on the wire, who takes which role next, when the sides may not
// start, and the slow-motion slider both ways.
#include <gtest/gtest.h>

#include <cmath>

#include "core/base/installed.h"
#include "core/files/byte_reader.h"
#include "core/files/byte_writer.h"
#include "multiplayer/network_game.h"
#include "multiplayer/scenario/scenario_summary.h"
#include "multiplayer/side_manager.h"
#include "multiplayer/wire/lobby_settings.h"
#include "support/network_messages.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

using Bytes = std::vector<std::uint8_t>;

Scenario ThreeRoles() {
    Scenario scenario;
    scenario.GUID = "1111111111-22222-3333-444444-55";
    scenario.Roles.resize(3);
    for (std::size_t role = 0; role < 3; ++role) {
        scenario.Roles[role].Soldiers.resize(2);
        scenario.Roles[role].Color = int(role);
    }
    return scenario;
}

class LobbyTest : public ::testing::Test {
protected:
    void SetUp() override {
        mode->SetType(GameType::Multiplayer);
        sides->CurrentScenario() = ThreeRoles();
        sides->AddPlayerSide(5, "Guest");
        sides->AddPlayerSide(6, "Other");
    }
    bool Apply(Bytes setting) {
        return ApplyLobbySetting(*sides, test::FromSide(MessageKind::SettingChanged, 0, setting));
    }

    Installed<GameMode> mode;
    Installed<SideManager> sides;
};

TEST_F(LobbyTest, TheHostsSettingsChangeTheScenarioAndOutOfRangeOnesChangeNothing) {
    Scenario& scenario = sides->CurrentScenario();
    struct Case {
        const char* Name;
        Bytes Setting;
        bool Applied;
    };
    const Case cases[] = {
        {"side 1 plays role 2", {0, 1, 2, 0, 0, 0}, true},
        {"a role past the eighth", {0, 1, 8, 0, 0, 0}, false},
        {"a side that is not there", {0, 7, 1, 0, 0, 0}, false},
        {"start at 7:30", test::Join({{1}, test::FloatBytes(7.5f)}), true},
        {"a start time past midnight", test::Join({{1}, test::FloatBytes(25.0f)}), false},
        {"a pause budget of 90 s", test::Join({{2}, test::FloatBytes(90.0f)}), true},
        {"a time limit that is no number", test::Join({{3}, test::FloatBytes(NAN)}), false},
        {"slot 1 of role 0 left out", {4, 0, 1, 0}, true},
        {"slot 6 of a role", {4, 0, 6, 0}, false},
        {"role 2 turns colour 4", {5, 2, 4}, true},
        {"colour 8", {5, 2, 8}, false},
        {"a role the scenario lacks", {5, 3, 1}, false},
        {"pause rules", {7, 1, 0}, true},
        {"slow motion at half", test::Join({{8, 1}, test::FloatBytes(0.5f)}), true},
        {"slow motion past real time", test::Join({{8, 1}, test::FloatBytes(2.0f)}), false},
        {"a setting cut short", {0, 1}, false},
        {"an unknown setting", {9}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(Apply(c.Setting), c.Applied) << c.Name;
    EXPECT_EQ(sides->Side(1)->Player.AssignedToRole, 2);
    EXPECT_EQ(scenario.StartHour, 7);
    EXPECT_EQ(scenario.StartMinute, 30);
    EXPECT_EQ(scenario.Rules.PauseTime, 90);
    EXPECT_FALSE(scenario.Roles[0].SoldierEnabled[1]);
    EXPECT_EQ(scenario.Roles[2].Color, 4);
    EXPECT_TRUE(scenario.Rules.PauseOutPenalty);
    EXPECT_FALSE(scenario.Rules.PauseTimeByTeam);
    EXPECT_TRUE(scenario.Rules.SlowMotion);
    EXPECT_EQ(scenario.Rules.SlowMotionScale, 0.5f);
}

TEST_F(LobbyTest, TheSummaryTravelsWholeAndADamagedOneIsRefused) {
    Scenario& scenario = sides->CurrentScenario();
    scenario.Roles[1].SoldierEnabled[0] = false;
    scenario.Rules.TimeLimit = 600;
    scenario.StartHour = 21;
    ScenarioSummary summary = ScenarioSummary::From(scenario);
    ByteWriter out;
    summary.Pack(out);
    Bytes packed = out.Take();
    ASSERT_EQ(packed.size(), ScenarioSummary::PackedBytes);
    // The identifier in its 32 bytes, then the start hour: 21 in four bytes.
    EXPECT_EQ(packed[0], '1');
    EXPECT_EQ(packed[31], 0);
    EXPECT_EQ((Bytes{packed.begin() + 32, packed.begin() + 36}), (Bytes{21, 0, 0, 0}));
    ByteReader in(packed, "summary");
    std::optional<ScenarioSummary> read = ScenarioSummary::Read(in);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->GUID, scenario.GUID);
    EXPECT_EQ(read->TimeLimit, 600);
    EXPECT_FALSE(read->SoldierEnabled[1][0]);
    EXPECT_EQ(read->Colors[2], 2);

    for (auto [name, at, value] : {std::tuple{"hour 24", 32, 24}, {"colour 8", 110, 8}}) {
        Bytes damaged = packed;
        damaged[std::size_t(at)] = std::uint8_t(value);
        ByteReader bad(damaged, "summary");
        EXPECT_FALSE(ScenarioSummary::Read(bad)) << name;
    }
    Bytes cut(packed.begin(), packed.end() - 1);
    ByteReader shortIn(cut, "summary");
    EXPECT_FALSE(ScenarioSummary::Read(shortIn));
}

TEST_F(LobbyTest, APlayerTakesTheNextRoleNoOtherSideHolds) {
    sides->Side(1)->Player.AssignedToRole = 1;
    struct Case {
        int Side, Holds, Step, Takes;
    };
    for (Case c : {Case{0, -1, 1, 0}, Case{0, 0, 1, 2}, Case{0, 2, 1, -1}, Case{0, -1, -1, 2},
                   Case{0, 2, -1, 0}, Case{1, 1, 1, 2}}) {
        sides->Side(c.Side)->Player.AssignedToRole = c.Holds;
        EXPECT_EQ(NextFreeRole(*sides, c.Side, 3, c.Step), c.Takes)
            << c.Side << " " << c.Holds << " " << c.Step;
        sides->Side(c.Side)->Player.AssignedToRole = c.Side == 1 ? 1 : -1;
    }
}

TEST_F(LobbyTest, SidesOfOneColourCannotStartAndTwoColoursAmongThreeCan) {
    Scenario& scenario = sides->CurrentScenario();
    for (int side = 0; side < 3; ++side) sides->Side(side)->Player.AssignedToRole = side;
    for (ScenarioRole& role : scenario.Roles) role.Color = 5;
    EXPECT_TRUE(EverySideShareOneColour(*sides, scenario));
    scenario.Roles[2].Color = 1;
    EXPECT_FALSE(EverySideShareOneColour(*sides, scenario));
}

TEST(SlowMotionSlider, ItsEndsAreRealTimeAndNoneAndAPositionComesBackAsItWas) {
    EXPECT_EQ(SlowMotionScaleAt(0), 0);
    EXPECT_EQ(SlowMotionScaleAt(0.005f), 0);
    EXPECT_NEAR(SlowMotionScaleAt(1), 1.0f, 1e-5);
    EXPECT_EQ(SliderPositionFor(false, 0.4f), 0);
    for (float s : {0.05f, 0.25f, 0.5f, 0.75f, 1.0f})
        EXPECT_NEAR(SliderPositionFor(true, SlowMotionScaleAt(s)), s, 1e-3) << s;
}

}  // namespace
}  // namespace w9
