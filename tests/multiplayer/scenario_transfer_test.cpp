// A scenario that a player lacks comes from the host: every starter scenario packs and reads back
// whole, damaged copies are refused, and a player keeps under the received folder only the file it
// asked for, by a plain name; the host answers a request with the file and the side table.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "core/files/byte_reader.h"
#include "core/files/byte_writer.h"
#include "core/files/file_checks.h"
#include "items/item_packing.h"
#include "monster/files/soldier_models.h"
#include "multiplayer/message_outlet.h"
#include "multiplayer/network_game.h"
#include "multiplayer/scenario/scenario.h"
#include "multiplayer/scenario/scenario_list.h"
#include "multiplayer/scenario/scenario_packing.h"
#include "multiplayer/scenario/scenario_summary.h"
#include "multiplayer/session/client_session.h"
#include "multiplayer/session/network_session.h"
#include "multiplayer/side_manager.h"
#include "multiplayer/wire/message_processing.h"
#include "multiplayer/wire/scenario_transfer.h"
#include "support/damaged_files.h"
#include "support/harness.h"
#include "support/network_messages.h"
#include "support/village_campaign.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

using test::CapturingOutlet;

constexpr const char* StarterScenarios[] = {"Scenarios\\VillageFight.w9s",
                                            "Scenarios\\CrossroadsCheckpoint.w9s",
                                            "Scenarios\\FarmTrophy.w9s"};

class ScenarioTransfer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.Start());
        models.LoadGameFile();
    }

    std::vector<std::uint8_t> Packed(const Scenario& scenario) {
        ByteWriter out;
        PackScenario(out, scenario, ScenarioPackingContext{GameItemTypes(), models});
        return out.Take();
    }

    std::optional<Scenario> Unpacked(std::span<const std::uint8_t> bytes) {
        ByteReader in(bytes, "packed scenario");
        return UnpackScenario(in, ScenarioPackingContext{GameItemTypes(), models});
    }

    GameHarness game{BakedGameOptions()};
    SoldierModelList models;
};

// The item's type: an item comes back as it was made, with what its text asked for cut to what
// it holds.
std::string TypeOf(const std::string& text) { return text.substr(0, text.find('"', 1) + 1); }

std::vector<std::string> GroundTexts(const Scenario& scenario) {
    std::vector<std::string> texts;
    for (const ScenarioGroundObject& object : scenario.GroundItems)
        texts.push_back(TypeOf(object.Item) + " at " + std::to_string(object.Pos.X) + "," +
                        std::to_string(object.Pos.Z));
    std::sort(texts.begin(), texts.end());
    return texts;
}

TEST_F(ScenarioTransfer, EveryStarterScenarioPacksAndReadsBackWhole) {
    for (const char* file : StarterScenarios) {
        SCOPED_TRACE(file);
        std::optional<Scenario> sent = LoadScenarioFile(file);
        ASSERT_TRUE(sent);
        std::optional<Scenario> got = Unpacked(Packed(*sent));
        ASSERT_TRUE(got);
        EXPECT_EQ(got->GUID, sent->GUID);
        EXPECT_EQ(got->Desc, sent->Desc);
        EXPECT_EQ(got->Sector, sent->Sector);
        EXPECT_EQ(got->StartHour, sent->StartHour);
        EXPECT_EQ(got->StartMinute, sent->StartMinute);
        EXPECT_EQ(got->Rules.GameType, sent->Rules.GameType);
        EXPECT_EQ(got->Rules.TimeLimit, sent->Rules.TimeLimit);
        EXPECT_EQ(got->Rules.PauseTime, sent->Rules.PauseTime);
        EXPECT_EQ(got->Rules.DefenderColor, sent->Rules.DefenderColor);
        EXPECT_EQ(got->Rules.CheckPlaceRadius, sent->Rules.CheckPlaceRadius);
        EXPECT_EQ(got->Rules.InitialPlaces.size(), sent->Rules.InitialPlaces.size());
        EXPECT_EQ(got->ObjectiveItemType, sent->ObjectiveItemType);
        EXPECT_EQ(GroundTexts(*got), GroundTexts(*sent));
        ASSERT_EQ(got->Roles.size(), sent->Roles.size());
        for (std::size_t r = 0; r < sent->Roles.size(); ++r) {
            const ScenarioRole& a = got->Roles[r];
            const ScenarioRole& b = sent->Roles[r];
            EXPECT_EQ(a.Name, b.Name);
            EXPECT_EQ(a.Color, b.Color);
            EXPECT_EQ(a.AIType, b.AIType);
            ASSERT_EQ(a.Soldiers.size(), b.Soldiers.size());
            for (std::size_t s = 0; s < b.Soldiers.size(); ++s) {
                const ScenarioSoldier& x = a.Soldiers[s];
                const ScenarioSoldier& y = b.Soldiers[s];
                EXPECT_EQ(x.Name, y.Name);
                EXPECT_EQ(x.Actor, y.Actor);
                EXPECT_EQ(x.Pos.X, y.Pos.X);
                EXPECT_EQ(x.Target.Z, y.Target.Z);
                EXPECT_EQ(x.Skills.Values, y.Skills.Values);
                ASSERT_EQ(x.Items.size(), y.Items.size());
                for (std::size_t i = 0; i < y.Items.size(); ++i) {
                    EXPECT_EQ(x.Items[i].Into, y.Items[i].Into);
                    EXPECT_EQ(TypeOf(x.Items[i].Item), TypeOf(y.Items[i].Item));
                }
            }
        }
    }
}

TEST_F(ScenarioTransfer, DamagedCopiesAreRefusedWithoutHarm) {
    std::optional<Scenario> sent = LoadScenarioFile(StarterScenarios[1]);
    ASSERT_TRUE(sent);
    std::vector<std::uint8_t> packed = Packed(*sent);
    test::DamageOptions options;
    options.FlippedCopies = 300;
    test::FeedDamagedCopies(
        packed, [&](std::span<const std::uint8_t> bytes) { return Unpacked(bytes).has_value(); },
        options);
    // Every cut-off copy is refused: the packed form has no optional tail.
    for (std::size_t length = 0; length < packed.size(); length += 7)
        EXPECT_FALSE(Unpacked(std::span(packed).first(length))) << length;
}

// A client that asked for the host's scenario by its identifier.
class ReceivingClient : public ScenarioTransfer {
protected:
    void SetUp() override {
        ScenarioTransfer::SetUp();
        ASSERT_EQ(BecomeNetworkClient(), 0);
        sent = LoadScenarioFile(StarterScenarios[2]);
        ASSERT_TRUE(sent);
        ScenarioSummary summary = ScenarioSummary::From(*sent);
        summary.StartHour = 6;
        FindClientSession()->AwaitedScenario = summary;
    }
    void TearDown() override { CloseNetworkTransport(); }

    bool Receive(std::string_view name, const Scenario& scenario) {
        MessageNode file = BuildScenarioFileMessage(name, scenario);
        file.Sender = 0;
        return ApplyMessage(file);
    }

    static bool Kept(std::string_view name) {
        return ResourceExists(fmt::format("{}\\{}", ReceivedScenarioFolder, name));
    }

    std::optional<Scenario> sent;
};

TEST_F(ReceivingClient, KeepsTheScenarioItAskedForUnderAPlainNameAndPlaysIt) {
    for (std::string_view name : {"..\\Evil.w9s", "Sub\\Farm.w9s", "Farm.txt", "C:Farm.w9s"}) {
        EXPECT_FALSE(Receive(name, *sent)) << name;
        EXPECT_FALSE(Kept(name)) << name;
    }
    Scenario other = *sent;
    other.GUID = "1111-2222-3333";
    EXPECT_FALSE(Receive("Other.w9s", other)) << "a scenario that was not asked for";
    EXPECT_FALSE(Kept("Other.w9s"));

    ASSERT_TRUE(Receive("Farm trophy.w9s", *sent));
    EXPECT_TRUE(Kept("Farm trophy.w9s"));
    const Scenario& current = Sides()->CurrentScenario();
    EXPECT_EQ(current.GUID, sent->GUID);
    EXPECT_EQ(current.Roles.size(), sent->Roles.size());
    EXPECT_EQ(current.StartHour, 6) << "the host's settings apply to the file that came";
    EXPECT_FALSE(FindClientSession()->AwaitedScenario);
    ScenarioList list;
    EXPECT_NE(list.FindByGuid(sent->GUID), nullptr);
    EXPECT_FALSE(Receive("Farm trophy.w9s", *sent)) << "asked for once, kept once";
}

TEST_F(ScenarioTransfer, TheHostAnswersARequestWithTheFileAndTheSides) {
    CapturingOutlet outlet;
    MessageOutlet* previous = InstallMessageOutlet(&outlet);
    FindGameMode()->SetType(GameType::Multiplayer);
    SetNetworkRole(NetworkRole::Server);
    SetNetworkGameState(NetworkGameState::None);
    int player = Sides()->AddPlayerSide(4, "Ann");
    std::optional<Scenario> wanted = LoadScenarioFile(StarterScenarios[0]);
    ASSERT_TRUE(wanted);
    MessageNode ask = test::FromSide(MessageKind::ScenarioRequest, std::uint8_t(player));
    ask.Payload.assign(wanted->GUID.begin(), wanted->GUID.end());
    ask.Payload.resize(ScenarioSummary::GuidBytes, 0);
    EXPECT_TRUE(ApplyMessage(ask));
    ASSERT_EQ(outlet.Sent.size(), 2u);
    EXPECT_EQ(outlet.Sent[0].first, player);
    EXPECT_EQ(outlet.Sent[0].second[0], std::uint8_t(MessageKind::ScenarioFile));
    EXPECT_EQ(outlet.Sent[1].second[0], std::uint8_t(MessageKind::SideTable));

    outlet.Sent.clear();
    std::fill(ask.Payload.begin(), ask.Payload.end(), std::uint8_t('7'));
    EXPECT_FALSE(ApplyMessage(ask)) << "a scenario the host lacks";
    EXPECT_TRUE(outlet.Sent.empty());
    SetNetworkRole(NetworkRole::None);
    InstallMessageOutlet(previous);
}

}  // namespace
}  // namespace w9
