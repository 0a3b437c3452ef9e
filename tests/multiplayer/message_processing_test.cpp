// What received messages do, and what a player of another machine cannot make them do: the side
// table, ready and start, the lobby's settings, pause time given away, another side's characters,
// and how a remote action catches up with the server's time.
#include <gtest/gtest.h>

#include <cmath>

#include "core/base/installed.h"
#include "core/files/byte_reader.h"
#include "core/files/byte_writer.h"
#include "core/math/random.h"
#include "fuzz/support/small_items.h"
#include "items/container.h"
#include "items/health_state.h"
#include "items/item.h"
#include "items/item_database.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/records/network_state.h"
#include "multiplayer/message_builders.h"
#include "multiplayer/message_outlet.h"
#include "multiplayer/network_game.h"
#include "multiplayer/side_manager.h"
#include "multiplayer/wire/batches.h"
#include "multiplayer/wire/message_processing.h"
#include "multiplayer/wire/side_table.h"
#include "physics/body_state.h"
#include "physics/ground_object.h"
#include "support/damaged_files.h"
#include "support/network_messages.h"
#include "world/command_queue.h"
#include "world/game_mode.h"
#include "world/pause_state.h"

namespace w9 {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::CapturingOutlet;
using test::FromSide;

// A server with its own side 0, a computer side 1 and the players of keys 5 (side 2) and 6
// (side 3) in the lobby of a network game.
class ServerTest : public ::testing::Test {
protected:
    ServerTest() {
        m_Previous = InstallMessageOutlet(&m_Outlet);
        m_Mode->SetType(GameType::Multiplayer);
        m_Sides->SetRole(NetworkRole::Server);
        m_Sides->SetGameState(NetworkGameState::None);
        m_Sides->AddSide(true);
        m_Sides->AddPlayerSide(5, "Ann");
        m_Sides->AddPlayerSide(6, "Bob");
    }
    ~ServerTest() override { InstallMessageOutlet(m_Previous); }

    int Role(int side) { return m_Sides->Side(side)->Player.AssignedToRole; }

    CapturingOutlet m_Outlet;
    MessageOutlet* m_Previous = nullptr;
    Installed<GameMode> m_Mode;
    Installed<MonsterRegistry> m_Registry;
    Installed<SideManager> m_Sides;
};

TEST(SideTable, PacksRowsAsLaidOutAndAClientFollowsTheTable) {
    Installed<SideManager> sides;  // local side 0 with key 0
    sides->SetRole(NetworkRole::Client);
    sides->Side(0)->Player.ManID = 9;
    sides->Side(0)->Player.SetName("Me");
    sides->AddPlayerSide(3, "Gone");

    Installed<SideManager> server;
    server->Side(0)->Player.ManID = 0;
    server->Side(0)->Player.SetName("Host");
    server->Side(0)->Player.AssignedToRole = 2;
    server->AddSide(true);  // a computer side, number 1
    server->AddPlayerSide(9, "Me");
    MessageNode table = BuildSideTableMessage(*server);
    Bytes expected = {5, 0,   3,   0,    0,    0,  // kind, sender, three rows
                      0, 0,   1,   2,    0,    0,    0,
                      5, 'H', 'o', 's',  't',  0,  // key, AI, alive, role
                      1, 1,   1,   0xFF, 0xFF, 0xFF, 0xFF};
    Bytes packed = table.Packed();
    ASSERT_GT(packed.size(), expected.size());
    EXPECT_EQ(Bytes(packed.begin(), packed.begin() + long(expected.size())), expected);
    EXPECT_EQ(Bytes(packed.end() - 11, packed.end()),
              (Bytes{9, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 3, 'M', 'e', 0}));
    std::size_t offset = 0;
    ASSERT_TRUE(MessageNode::Unpack(packed, offset));
    EXPECT_EQ(offset, packed.size());

    ByteReader in(table.Payload, "table");
    std::optional<std::vector<SideTableRow>> rows = ReadSideTable(in);
    ASSERT_TRUE(rows);
    ApplySideTable(*sides, *rows);
    ASSERT_EQ(sides->Count(), 3);
    EXPECT_EQ(sides->LocalSide(), 2);
    EXPECT_EQ(sides->Side(0)->Player.PlayerName, "Host");
    EXPECT_EQ(sides->Side(0)->Player.AssignedToRole, 2);
    EXPECT_TRUE(sides->Side(1)->Player.AI);
    EXPECT_EQ(sides->Side(2)->Player.ManID, 9);

    // A table without this player's key changes nothing.
    server->RemoveSide(2);
    MessageNode shorter = BuildSideTableMessage(*server);
    ByteReader without(shorter.Payload, "table");
    ApplySideTable(*sides, *ReadSideTable(without));
    EXPECT_EQ(sides->Count(), 3);

    test::FeedDamagedCopies(table.Payload, [](std::span<const std::uint8_t> bytes) {
        ByteReader damaged(bytes, "table");
        std::optional<std::vector<SideTableRow>> read = ReadSideTable(damaged);
        return read && read->size() <= std::size_t(MaxSides);
    });
}

TEST_F(ServerTest, PlayersJoinAndLeaveAndTheClientsHearTheTable) {
    Bytes join(PlayerRecord::JoinRecordBytes, 0);
    join[0] = 'C';
    join.back() = 11;
    EXPECT_TRUE(ApplyMessage(FromSide(MessageKind::PlayerJoined, 64, join)));
    ASSERT_EQ(m_Sides->Count(), 5);
    EXPECT_EQ(m_Sides->FindSideOfRemotePlayer(11), 4);
    EXPECT_FALSE(ApplyMessage(FromSide(MessageKind::PlayerJoined, 64, join))) << "joined twice";
    join.back() = 5;
    EXPECT_TRUE(ApplyMessage(FromSide(MessageKind::PlayerLeft, 64, join)));
    EXPECT_EQ(m_Sides->Count(), 4);
    EXPECT_EQ(m_Sides->FindSideOfRemotePlayer(11), 3);
    ASSERT_EQ(m_Outlet.Sent.size(), 2u);
    EXPECT_EQ(m_Outlet.Sent[1].second[0], int(MessageKind::SideTable));
    EXPECT_EQ(m_Outlet.Sent[1].second[2], 4);
}

TEST_F(ServerTest, TheMatchStartsWhenEverySideIsReady) {
    // Sides that say they are ready in the lobby start nothing: only loaded levels do.
    EXPECT_TRUE(ApplyMessage(FromSide(MessageKind::SideReady, 2)));
    EXPECT_EQ(CurrentNetworkGameState(), NetworkGameState::None);
    m_Outlet.Sent.clear();
    SetNetworkGameState(NetworkGameState::Starting);
    for (int side : {2, 0, 3}) {
        EXPECT_NE(CurrentNetworkGameState(), NetworkGameState::Playing);
        EXPECT_TRUE(ApplyMessage(FromSide(MessageKind::SideReady, std::uint8_t(side))));
    }
    // Side 0's ready made the computer's side ready too.
    EXPECT_EQ(CurrentNetworkGameState(), NetworkGameState::Playing);
    Bytes last = m_Outlet.Sent.back().second;
    EXPECT_EQ(last[0], int(MessageKind::GameStart));
    EXPECT_EQ(m_Outlet.Sent.back().first, -1);
    // Each ready went on to the other players: side 2's to 3, side 0's to 2 and 3, side 3's to 2.
    ASSERT_EQ(m_Outlet.Sent.size(), 5u);
    EXPECT_EQ(m_Outlet.Sent[0], (std::pair<int, Bytes>{3, {9, 2}}));
}

TEST_F(ServerTest, APlayerAsksOnlyForItsOwnRoleAndSlotsAndOnlyInRange) {
    auto request = [&](int sender, Bytes setting) {
        m_Outlet.Sent.clear();
        ApplyMessage(FromSide(MessageKind::SettingRequest, std::uint8_t(sender), setting));
        return !m_Outlet.Sent.empty();
    };
    EXPECT_FALSE(request(2, {0, 3, 1, 0, 0, 0})) << "another side's role";
    EXPECT_FALSE(request(2, {0, 2, 8, 0, 0, 0})) << "a role out of range";
    EXPECT_FALSE(request(2, {0, 20, 1, 0, 0, 0})) << "a side out of range";
    EXPECT_FALSE(request(2, {3, 0, 0, 0xA0, 0x40})) << "the time limit";
    EXPECT_TRUE(request(2, {0, 2, 1, 0, 0, 0}));
    EXPECT_EQ(Role(2), 1);
    EXPECT_EQ(m_Outlet.Sent[0].second[0], int(MessageKind::SettingChanged));
    EXPECT_FALSE(request(3, {0, 3, 1, 0, 0, 0})) << "a role that side 2 holds";
    EXPECT_EQ(Role(3), -1);
    EXPECT_FALSE(request(3, {4, 1, 0, 1})) << "the slots of a role it does not play";
    EXPECT_FALSE(request(2, {4, 1, 6, 1})) << "a slot out of range";
    EXPECT_TRUE(request(2, {4, 1, 5, 1}));
    EXPECT_TRUE(request(0, {3, 0, 0, 0xA0, 0x40})) << "the host's own screens";

    // A client's setting only comes from the server.
    EXPECT_FALSE(ApplyMessage(FromSide(MessageKind::SettingChanged, 2, {0, 9, 1, 0, 0, 0})));
}

TEST_F(ServerTest, APlayerGivesOnlyItsOwnPauseTimeAndOnlyMoreThanNothing) {
    struct Pauses : PauseSurroundings {
        bool IsMultiplayer() override { return true; }
    } surroundings;
    Installed<PauseState> pause(surroundings);
    pause->InitBudgets({30.0f, false, false, 1.0f});
    m_Sides->SetGameState(NetworkGameState::Playing);
    auto share = [&](int sender, int giver, int taker, float seconds) {
        ByteWriter out;
        out.U8(std::uint8_t(giver));
        out.U8(std::uint8_t(taker));
        out.F32(seconds);
        MessageNode node = *BuildCharacterCommandMessage(PauseShareMessage, out.Data());
        node.Sender = std::uint8_t(sender);
        ApplyMessage(node);
    };
    share(2, 3, 2, 10.0f);  // from side 3's budget
    share(2, 2, 3, -10.0f);
    share(2, 2, 3, std::numeric_limits<float>::quiet_NaN());
    share(2, 2, 9, 10.0f);
    EXPECT_EQ(pause->RemainingBudget(2), 30.0f);
    EXPECT_EQ(pause->RemainingBudget(3), 30.0f);
    share(2, 2, 3, 10.0f);
    EXPECT_EQ(pause->RemainingBudget(2), 20.0f);
    EXPECT_EQ(pause->RemainingBudget(3), 40.0f);
}

TEST_F(ServerTest, APlayerCancelsOnlyTheActionsOfItsOwnCharacters) {
    m_Sides->SetGameState(NetworkGameState::Playing);
    Monster& own = m_Registry->Create({}, "Merc", true);
    own.SetSideIndex(2);
    Monster& other = m_Registry->Create({}, "Merc", true);
    other.SetSideIndex(3);
    for (Monster* character : {&own, &other}) character->MPTimeFactor = 0.5f;
    EXPECT_FALSE(ApplyMessage([&] {
        MessageNode node = BuildActionRefMessage(MessageKind::ActionCancelled, other.Id().Value, 4);
        node.Sender = 2;
        return node;
    }()));
    EXPECT_EQ(other.MPTimeFactor, 0.5f);
    MessageNode mine = BuildActionRefMessage(MessageKind::ActionCancelled, own.Id().Value, 4);
    mine.Sender = 2;
    EXPECT_TRUE(ApplyMessage(mine));
    EXPECT_EQ(own.MPTimeFactor, 1.0f);
    MessageNode unknown = BuildActionRefMessage(MessageKind::ActionCancelled, 999, 4);
    unknown.Sender = 2;
    EXPECT_FALSE(ApplyMessage(unknown));
}

TEST_F(ServerTest, APlayerReportsTheDeathAndTheWalkOnlyOfItsOwnCharacters) {
    Installed<CommandQueue> commands;
    m_Sides->SetGameState(NetworkGameState::Playing);
    Monster& own = m_Registry->Create({}, "Merc", true);
    own.SetSideIndex(2);
    Monster& other = m_Registry->Create({}, "Merc", true);
    other.SetSideIndex(3);
    auto from2 = [](MessageNode node) {
        node.Sender = 2;
        return node;
    };
    EXPECT_FALSE(ApplyMessage(from2(BuildDeathMessage(other.Id().Value, 7, -1, 0))));
    EXPECT_FALSE(ApplyMessage(from2(BuildMoveModeMessage(other.Id().Value, 6))));
    EXPECT_FALSE(ApplyMessage(from2(BuildItemInHandMessage(other.Id().Value))));
    auto still = BodyState{}.Encode();
    EXPECT_FALSE(ApplyMessage(from2(BuildKnifeThrowMessage(other.Id().Value, still, 9))));
    EXPECT_FALSE(ApplyMessage(from2(BuildBodyMotionMessage(other.Id().Value, {5, 0, 5}, {}))));
    EXPECT_EQ(other.Position().X, 0);
    EXPECT_TRUE(ApplyMessage(from2(BuildBodyMotionMessage(own.Id().Value, {5, 0, 6}, {}))));
    EXPECT_EQ(own.Position().Z, 6);
    EXPECT_TRUE(commands->Empty());
    EXPECT_EQ(other.CurWalkType(), MoveMode::Walk);
    EXPECT_TRUE(m_Outlet.Sent.empty());

    EXPECT_TRUE(ApplyMessage(from2(BuildDeathMessage(own.Id().Value, 7, other.Id().Value, 2))));
    ASSERT_EQ(commands->Commands().size(), 1u);
    const Command& death = commands->Commands()[0];
    EXPECT_EQ(death.Type, CommandType::CharacterDeath);
    EXPECT_EQ(death.Key, own.Id().Value);
    ASSERT_TRUE(std::holds_alternative<DeathRecord>(death.Payload));
    EXPECT_EQ(std::get<DeathRecord>(death.Payload).Seed, 7u);
    EXPECT_EQ(std::get<DeathRecord>(death.Payload).Killer, other.Id().Value);
    EXPECT_EQ(std::get<DeathRecord>(death.Payload).Kind, 2);

    EXPECT_TRUE(ApplyMessage(from2(BuildMoveModeMessage(own.Id().Value, 6))));
    EXPECT_EQ(own.CurWalkType(), MoveMode::Creep);
    // The server tells the other player, and does not send the change back as its own.
    ASSERT_EQ(m_Outlet.Sent.size(), 1u);
    EXPECT_EQ(m_Outlet.Sent[0].first, 3);
    EXPECT_EQ(m_Outlet.Sent[0].second[0], int(MessageKind::MoveModeChanged));
}

// What care left of a body comes from the machine that runs the man: a player tells only of its
// own side's men and only a living body's state, and the server passes it on to the others.
TEST_F(ServerTest, APlayerTellsTheHealthOnlyOfItsOwnMenAndOnlyOfALivingBody) {
    m_Sides->SetGameState(NetworkGameState::Playing);
    Monster& own = m_Registry->Create({}, "Merc", true);
    own.SetSideIndex(2);
    Monster& other = m_Registry->Create({}, "Merc", true);
    other.SetSideIndex(3);
    auto told = [](const Monster& man, float health, float maximum, std::uint8_t flags) {
        MessageNode node = BuildBodyStatusMessage(man.Id().Value, health, maximum, flags);
        node.Sender = 2;
        return node;
    };
    for (Monster* man : {&own, &other}) {
        man->Body().Health = 50;
        man->Body().Wounds = {Wound{BodyPart::Legs, 5, 5}};
    }
    struct Case {
        const char* What;
        float Health;
        float Maximum;
        std::uint8_t Flags;
    };
    const Case refused[] = {{"no health left", 0, 100, 0},
                            {"more than the maximum", 120, 100, 0},
                            {"not a number", std::nanf(""), 100, 0},
                            {"an endless maximum", 50, INFINITY, 0},
                            {"unknown flags", 70, 100, 0x40}};
    for (const Case& c : refused) {
        EXPECT_FALSE(ApplyMessage(told(own, c.Health, c.Maximum, c.Flags))) << c.What;
        EXPECT_EQ(own.Body().Health, 50) << c.What;
    }
    EXPECT_FALSE(ApplyMessage(told(other, 90, 100, health_flag::WoundsClosed)));
    EXPECT_EQ(other.Body().Health, 50);
    EXPECT_EQ(other.Body().Wounds.size(), 1u);
    EXPECT_TRUE(m_Outlet.Sent.empty());

    EXPECT_TRUE(ApplyMessage(told(own, 90, 110, health_flag::Head | health_flag::WoundsClosed)));
    EXPECT_EQ(own.Body().Health, 90);
    EXPECT_EQ(own.Body().MaxHealth, 110);
    EXPECT_TRUE(own.Body().HeadWounded);
    EXPECT_FALSE(own.Body().LegsWounded);
    EXPECT_TRUE(own.Body().Wounds.empty());
    ASSERT_EQ(m_Outlet.Sent.size(), 1u);
    EXPECT_EQ(m_Outlet.Sent[0].first, 3) << "passed on to the other player";
    EXPECT_EQ(m_Outlet.Sent[0].second[0], int(MessageKind::HealthChanged));
    // Open wounds stay open unless the state says they are closed.
    own.Body().Wounds = {Wound{BodyPart::Legs, 5, 5}};
    EXPECT_TRUE(ApplyMessage(told(own, 80, 110, health_flag::Legs)));
    EXPECT_EQ(own.Body().Wounds.size(), 1u);
    EXPECT_TRUE(own.Body().LegsWounded);
    // Nobody tells this machine about a man it runs itself.
    Monster& hosts = m_Registry->Create({}, "Merc", true);
    hosts.SetSideIndex(0);
    MessageNode aboutHosts = BuildBodyStatusMessage(hosts.Id().Value, 10, 100, 0);
    aboutHosts.Sender = 0;
    EXPECT_FALSE(ApplyMessage(aboutHosts));
    EXPECT_EQ(hosts.Body().Health, 100);
}

// A player asks the server to throw down what its dead man carried: only its own man's, and only
// what the server's copy of him carries, so that no player makes an item of its own.
TEST_F(ServerTest, APlayerThrowsDownOnlyWhatItsOwnDeadManCarries) {
    Installed<ItemDatabase> items(fuzz::SmallItemList());
    Installed<BodyLists> bodies;
    m_Sides->SetGameState(NetworkGameState::Playing);
    auto carrying = [&](int side, std::string_view type) -> Monster& {
        Monster& man = m_Registry->Create({}, "Merc", true);
        man.SetSideIndex(side);
        auto inventory = std::make_unique<ItemContainer>();
        inventory->AddPocket({PocketKind::Bag, 6, 6, false, {}});
        auto item = std::make_unique<Item>(*items->Find(type));
        inventory->Put(item);
        man.SetInventory(std::move(inventory));
        return man;
    };
    Monster& own = carrying(2, "Rounds");
    Monster& other = carrying(3, "Rounds");
    auto throwFrom2 = [](const Monster& man, std::string_view type) {
        MessageNode node =
            BuildBelongingThrowMessage(man.Id().Value, Item(*ItemTypes().Find(type)));
        node.Sender = 2;
        return ApplyMessage(node);
    };
    EXPECT_FALSE(throwFrom2(other, "Rounds")) << "another side's man";
    EXPECT_FALSE(throwFrom2(own, "Shells")) << "what he does not carry";
    EXPECT_TRUE(m_Outlet.Sent.empty());
    EXPECT_EQ(bodies->GroundObjects.Bodies().size(), 0u);

    EXPECT_TRUE(throwFrom2(own, "Rounds"));
    EXPECT_TRUE(own.Inventory()->FindPocket(PocketKind::Bag)->Empty());
    EXPECT_FALSE(other.Inventory()->FindPocket(PocketKind::Bag)->Empty());
    ASSERT_EQ(bodies->GroundObjects.Bodies().size(), 1u);
    // Every player hears where it flies, with the item in the message.
    ASSERT_EQ(m_Outlet.Sent.size(), 1u);
    EXPECT_EQ(m_Outlet.Sent[0].first, -1);
    const Bytes& launch = m_Outlet.Sent[0].second;
    ASSERT_GT(launch.size(), 7u);
    EXPECT_EQ(launch[0], int(MessageKind::ThrowLaunched));
    EXPECT_EQ(launch[6], 1) << "the item travels in the message";
}

TEST_F(ServerTest, APlayerCommandsNoStunOrBlowAndShowsOnlyItsOwnCharacters) {
    m_Sides->SetGameState(NetworkGameState::Playing);
    Monster& own = m_Registry->Create({}, "Merc", true);
    own.SetSideIndex(2);
    Monster& other = m_Registry->Create({}, "Merc", true);
    other.SetSideIndex(3);
    auto command = [](int subKind, Bytes bytes) {
        MessageNode node = *BuildCharacterCommandMessage(subKind, bytes);
        node.Sender = 2;
        return ApplyMessage(node);
    };
    auto id = [](const Monster& character) {
        ByteWriter out;
        out.I32(character.Id().Value);
        return out.Take();
    };
    auto with = [](Bytes bytes, Bytes more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return bytes;
    };
    EXPECT_FALSE(command(StunMessage, with(id(other), {0, 0, 0x80, 0x3F, 0})));
    EXPECT_FALSE(command(MeleeHitMessage, with(id(own), Bytes(13, 0))));
    EXPECT_TRUE(other.Actions().empty());
    EXPECT_FALSE(command(VisibilityMessage, with(id(other), {1})));
    EXPECT_TRUE(command(VisibilityMessage, with(id(own), {1})));

    // Energy: only of its own man, and the server tells the other player.
    EXPECT_FALSE(command(EnergyMessage, with(id(other), test::FloatBytes(12.5f))));
    EXPECT_FALSE(command(EnergyMessage, with(id(own), test::FloatBytes(NAN))));
    EXPECT_TRUE(m_Outlet.Sent.empty());
    EXPECT_TRUE(command(EnergyMessage, with(id(own), test::FloatBytes(12.5f))));
    EXPECT_EQ(own.Body().Energy, 12.5f);
    EXPECT_EQ(other.Body().Energy, 100.0f);
    ASSERT_EQ(m_Outlet.Sent.size(), 1u);
    EXPECT_EQ(m_Outlet.Sent[0].first, 3);
    // A meeting: the walker is the sender's own, the one to step aside is run on this machine.
    Bytes point = test::Join({test::FloatBytes(1), test::FloatBytes(0), test::FloatBytes(2)});
    EXPECT_FALSE(command(MeetingMessage, test::Join({id(other), id(own), point})));
    EXPECT_FALSE(command(MeetingMessage, test::Join({id(own), id(other), point})))
        << "the other player's man steps aside on his own machine";
    EXPECT_TRUE(other.Actions().empty());
}

TEST_F(ServerTest, ChatLinesReachThoseWhoMayReadThemAndCommandsOnlyWorkInTheLobby) {
    m_Sides->SetRelation(2, 3, Relation::Enemy);
    auto say = [&](std::string_view text, bool teamOnly) {
        m_Outlet.Sent.clear();
        MessageNode line = BuildChatMessage(text, teamOnly);
        line.Sender = 2;
        EXPECT_TRUE(ApplyMessage(line));
        std::vector<int> to;
        for (const auto& [side, bytes] : m_Outlet.Sent) to.push_back(side);
        return to;
    };
    EXPECT_EQ(say("hello", false), (std::vector<int>{2, 3}));
    EXPECT_EQ(say("plan", true), (std::vector<int>{2}));
    EXPECT_EQ(say("\\scenario ..\\..\\x", false), (std::vector<int>{}));
    EXPECT_EQ(say("\\READY", false), (std::vector<int>{-1}));
    Bytes expected = {45, 0, 'A', 'n', 'n', ' ', 'i', 's', ' ', 'r', 'e', 'a', 'd', 'y', '!', 0, 0};
    EXPECT_EQ(m_Outlet.Sent[0].second, expected);
    m_Sides->SetGameState(NetworkGameState::Playing);
    EXPECT_EQ(say("\\ready", false), (std::vector<int>{}));
}

TEST_F(ServerTest, ThousandsOfHostileBatchesActForNoOtherSide) {
    struct Pauses : PauseSurroundings {
        bool IsMultiplayer() override { return true; }
    } surroundings;
    Installed<PauseState> pause(surroundings);
    pause->InitBudgets({30.0f, false, false, 1.0f});
    Installed<ItemDatabase> items;  // a damaged kind may turn into one that carries items
    Monster& own = m_Registry->Create({}, "Merc", true);
    own.SetSideIndex(2);
    Monster& hosts = m_Registry->Create({}, "Merc", true);
    hosts.SetSideIndex(0);
    m_Sides->Side(3)->Player.AssignedToRole = 4;
    hosts.MPTimeFactor = 0.5f;

    // Messages a hostile player might send, of every sort: others' characters, forged sides, kinds
    // only the server sends, relays, settings and shares.
    ByteWriter share;
    share.U8(0);
    share.U8(2);
    share.F32(20.0f);
    std::vector<MessageNode> pool;
    pool.push_back(BuildActionRefMessage(MessageKind::ActionCancelled, hosts.Id().Value, 1));
    pool.push_back(BuildActionRefMessage(MessageKind::ActionFinished, hosts.Id().Value, 1));
    pool.push_back(BuildActionTimeSyncMessage(hosts.Id().Value, 1, 9.0f));
    pool.push_back(*BuildCharacterCommandMessage(PauseShareMessage, share.Data()));
    pool.push_back(FromSide(MessageKind::SettingRequest, 0, {0, 3, 1, 0, 0, 0}));
    pool.push_back(FromSide(MessageKind::SettingChanged, 0, {0, 3, 1, 0, 0, 0}));
    pool.push_back(FromSide(MessageKind::GameStart, 0, {1, 0, 0, 0}));
    pool.push_back(BuildSideTableMessage(*m_Sides));
    pool.push_back(BuildForwardMessage(pool[0], 0));
    pool.push_back(BuildForwardMessage(FromSide(MessageKind::SideReady, 0), 3));
    pool.push_back(BuildChatMessage("hello", true));
    pool.push_back(BuildActionRefMessage(MessageKind::ActionCancelled, own.Id().Value, 1));
    pool.push_back(BuildPauseRequestMessage(PauseKind::Hard, true));

    Random random(77);
    for (int round = 0; round < 10000; ++round) {
        m_Sides->SetGameState(round % 2 ? NetworkGameState::Playing : NetworkGameState::None);
        OutgoingBatch batch;
        int count = 1 + random.Draw() % 12;
        for (int i = 0; i < count; ++i) batch.Add(pool[random.Draw() % pool.size()]);
        Bytes bytes = batch.Take();
        for (int flips = random.Draw() % 4; flips > 0; --flips)
            bytes[random.Draw() % bytes.size()] ^= std::uint8_t(1 << (random.Draw() % 8));
        QueueReceivedBatch(std::move(bytes), 5);
        ProcessIncomingMessages();
        ProcessIncomingMessages();
        ASSERT_TRUE(m_Sides->Incoming().Empty());
    }
    EXPECT_EQ(m_Sides->Count(), 4);
    EXPECT_EQ(m_Sides->LocalSide(), 0);
    EXPECT_EQ(hosts.MPTimeFactor, 0.5f);
    EXPECT_EQ(Role(3), 4);
    EXPECT_EQ(Role(0), -1);
    EXPECT_EQ(pause->RemainingBudget(0), 30.0f);
    EXPECT_EQ(pause->RemainingBudget(3), 30.0f);
}

TEST(ClientTest, ALostSessionEndsTheMatchAndDropsWhatWaits) {
    Installed<SideManager> sides;
    sides->SetRole(NetworkRole::Client);
    sides->SetGameState(NetworkGameState::Playing);
    MessageNode ready = FromSide(MessageKind::PauseRequest, 0, {1, 1});
    OutgoingBatch batch;
    batch.Add(ready);
    QueueTransportMessage(MessageNode::Make(MessageKind::SessionLost));
    QueueReceivedBatch(batch.Take(), FromServer);
    ProcessIncomingMessages();
    EXPECT_EQ(CurrentNetworkGameState(), NetworkGameState::None);
    EXPECT_TRUE(sides->Incoming().Empty());
    EXPECT_FALSE(sides->Incoming().Applying());
}

TEST(CatchUp, ARemoteActionPlaysFasterOrSlowerUntilItMeetsTheServersTime) {
    struct Case {
        float Local, Server, Window, Factor;
    };
    const Case cases[] = {
        {3.0f, 2.0f, 3.0f, 4.0f / 3.0f},
        {2.0f, 3.0f, 2.0f, 0.5f},
        {0.5f, 4.0f, 1.0f, 0.0f},
        {10.0f, 10.0f, 5.0f, 1.0f},
    };
    for (const Case& c : cases) {
        CatchUp catchUp = CatchUpWith(c.Local, c.Server);
        EXPECT_FLOAT_EQ(catchUp.Window, c.Window) << c.Local << " " << c.Server;
        EXPECT_FLOAT_EQ(catchUp.Factor, c.Factor) << c.Local << " " << c.Server;
    }
}

}  // namespace
}  // namespace w9
