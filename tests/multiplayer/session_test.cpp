// The sessions of a network game on the loop-back address: the server with test programs that
// speak the protocol as clients, a client session with a test host. What a session takes in is
// read back from the incoming queue.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/base/installed.h"
#include "core/base/log.h"
#include "core/files/byte_reader.h"
#include "core/math/random.h"
#include "core/settings/config.h"
#include "core/settings/required_files.h"
#include "items/item_database.h"
#include "multiplayer/message_builders.h"
#include "multiplayer/network_game.h"
#include "multiplayer/player_record.h"
#include "multiplayer/session/client_session.h"
#include "multiplayer/session/server_session.h"
#include "multiplayer/side_manager.h"
#include "multiplayer/wire/batches.h"
#include "platform/net/net_client.h"
#include "platform/net/net_host.h"
#include "support/temp_folder.h"

namespace w9 {
namespace {

template <class Event>
const Event* FindEvent(const std::vector<NetEvent>& events) {
    for (const NetEvent& event : events) {
        if (const auto* found = std::get_if<Event>(&event)) return found;
    }
    return nullptr;
}

std::vector<std::vector<std::uint8_t>> Packets(const std::vector<NetEvent>& events) {
    std::vector<std::vector<std::uint8_t>> packets;
    for (const NetEvent& event : events) {
        if (const auto* packet = std::get_if<PacketReceived>(&event))
            packets.push_back(packet->Bytes);
    }
    return packets;
}

std::vector<MessageNode> Drain(SideManager& sides, WireEnd end) {
    std::vector<MessageNode> read;
    while (std::optional<ReceivedMessage> message = sides.Incoming().Next(end)) {
        read.push_back(std::move(message->Node));
    }
    return read;
}

// A client of the test: the transport alone, as a hostile program would use it.
struct RawClient {
    RawClient() {
        NetResult result = NetResult::Failed;
        Link = NetClient::Create(static_cast<std::uint32_t>(Config{}.NetApplicationId), result);
    }
    std::unique_ptr<NetClient> Link;
    std::vector<NetEvent> Events;
};

class ServerSessionTest : public ::testing::Test {
protected:
    ServerSessionTest() {
        m_Sides->SetGameState(NetworkGameState::None);
        HostSettings settings;
        settings.SessionName = "Ashgrove";
        settings.Password = "secret";
        settings.LoopbackOnly = true;
        settings.Port = 0;
        // With no port in the settings nor a default one, the system chooses a free port.
        EXPECT_EQ(HostNetworkGame(settings), 0);
    }

    ServerSession* Session() { return FindServerSession(); }
    NetAddress Address() { return {"127.0.0.1", Session()->Port()}; }

    bool PumpUntil(std::vector<RawClient*> clients, const std::function<bool()>& done) {
        for (int pass = 0; pass < 200000; ++pass) {
            Session()->Flush();
            LockWorld();
            UnlockWorld();  // the session takes in what came
            for (RawClient* client : clients) client->Link->Poll(client->Events);
            if (done()) return true;
        }
        return false;
    }

    const ConnectEnded* Join(RawClient& client, std::string_view name, std::string_view password) {
        EXPECT_EQ(client.Link->Connect(Address(), name, password, 0), NetResult::Ok);
        PumpUntil({&client}, [&] { return FindEvent<ConnectEnded>(client.Events) != nullptr; });
        return FindEvent<ConnectEnded>(client.Events);
    }

    Installed<Config> m_Config{[] {
        Config config;
        config.NetDefaultPort = 0;
        return config;
    }()};
    Installed<SideManager> m_Sides;
};

TEST_F(ServerSessionTest, SearchAnswersTellTheGameButNeverThePassword) {
    RawClient client;
    ASSERT_EQ(client.Link->Search(Address(), 0), NetResult::Ok);
    ASSERT_TRUE(PumpUntil({&client}, [&] { return FindEvent<HostAnswered>(client.Events); }));
    const HostAnswered& answer = *FindEvent<HostAnswered>(client.Events);
    EXPECT_EQ(answer.SessionName, "Ashgrove");
    EXPECT_TRUE(answer.PasswordRequired);
    const std::optional<HostInfo> info = HostInfo::Unpack(answer.Data);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->HostName, SideName(0));
    EXPECT_EQ(info->Version, "1.13");
    EXPECT_EQ(info->GameState, 0);
    const std::string data(answer.Data.begin(), answer.Data.end());
    EXPECT_EQ(data.find("secret"), std::string::npos);
}

TEST_F(ServerSessionTest, AdmittedPlayersAreQueuedAsJoinedAndTheirBatchesCarryTheirKey) {
    RawClient client;
    const ConnectEnded* ended = Join(client, "Vasquez", "secret");
    ASSERT_NE(ended, nullptr);
    ASSERT_EQ(ended->Result, 0);
    const int key = static_cast<int>(ended->Reply);
    EXPECT_NE(key, 0);
    EXPECT_NE(key, PlayerRecord::NoPlayer);

    std::vector<MessageNode> read = Drain(*m_Sides, WireEnd::Server);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].Kind, MessageKind::PlayerJoined);
    PlayerRecord joined;
    ASSERT_TRUE(joined.SetFromJoin(read[0].Payload));
    EXPECT_EQ(joined.PlayerName, "Vasquez");
    EXPECT_EQ(joined.ManID, key);

    // Once the player has a side, what it sends arrives as that side's, whatever it claims.
    const int side = m_Sides->AddPlayerSide(key, "Vasquez");
    MessageNode ready = MessageNode::Make(MessageKind::SideReady);
    ready.Sender = 0;
    std::vector<std::uint8_t> batch{1};
    const auto packed = ready.Packed();
    batch.insert(batch.end(), packed.begin(), packed.end());
    client.Link->Send(NoPeer, batch, Delivery::Reliable);
    std::vector<MessageNode> arrived;
    ASSERT_TRUE(PumpUntil({&client}, [&] {
        for (MessageNode& node : Drain(*m_Sides, WireEnd::Server))
            arrived.push_back(std::move(node));
        return !arrived.empty();
    }));
    EXPECT_EQ(arrived[0].Kind, MessageKind::SideReady);
    EXPECT_EQ(arrived[0].Sender, side);

    client.Link.reset();  // the player leaves
    std::vector<MessageNode> left;
    ASSERT_TRUE(PumpUntil({}, [&] {
        for (MessageNode& node : Drain(*m_Sides, WireEnd::Server)) left.push_back(std::move(node));
        return !left.empty();
    }));
    EXPECT_EQ(left[0].Kind, MessageKind::PlayerLeft);
    EXPECT_TRUE(Session()->Players().empty());
}

TEST_F(ServerSessionTest, AdmissionCountsPlayersWhoseSidesAreNotMadeYet) {
    // Seven connect at once: none of them has a side yet, and all seven fit beside the host.
    std::vector<std::unique_ptr<RawClient>> clients;
    std::vector<RawClient*> all;
    for (int i = 0; i < 8; ++i) {
        clients.push_back(std::make_unique<RawClient>());
        all.push_back(clients.back().get());
        ASSERT_EQ(all.back()->Link->Connect(Address(), "P" + std::to_string(i), "secret", 0),
                  NetResult::Ok);
    }
    ASSERT_TRUE(PumpUntil(all, [&] {
        for (RawClient* client : all) {
            if (!FindEvent<ConnectEnded>(client->Events)) return false;
        }
        return true;
    }));
    int admitted = 0, full = 0;
    std::vector<std::uint32_t> keys;
    for (RawClient* client : all) {
        const ConnectEnded& ended = *FindEvent<ConnectEnded>(client->Events);
        if (ended.Result == 0) {
            ++admitted;
            keys.push_back(ended.Reply);
        }
        full += ended.Result == Code(NetResult::SessionFull);
    }
    EXPECT_EQ(admitted, 7);
    EXPECT_EQ(full, 1);
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end()) << "every key differs";
    EXPECT_EQ(Session()->Players().size(), 7u);
}

TEST_F(ServerSessionTest, ConnectsAreRefusedWithAWrongPasswordAndOnceTheMatchStarts) {
    RawClient guesser;
    const ConnectEnded* wrong = Join(guesser, "Guesser", "Secret");
    ASSERT_NE(wrong, nullptr);
    EXPECT_EQ(wrong->Result, Code(NetResult::WrongPassword));

    m_Sides->SetGameState(NetworkGameState::Starting);
    RawClient late;
    const ConnectEnded* refused = Join(late, "Late", "secret");
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->Result, Code(NetResult::HostRefused));
    EXPECT_TRUE(Session()->Players().empty());
    EXPECT_TRUE(Drain(*m_Sides, WireEnd::Server).empty());
}

TEST_F(ServerSessionTest, NeitherTheRightNorAWrongPasswordReachesTheLog) {
    ResetLogForTests();
    test::TempFolder folder;
    std::filesystem::create_directories(folder.Path() / "Log");
    SetLogRoot(folder.Path());
    SetLogging(true);
    RawClient guesser, player;
    ASSERT_NE(Join(guesser, "Guesser", "secreT"), nullptr);
    ASSERT_EQ(Join(player, "Player", "secret")->Result, 0);
    player.Link.reset();
    PumpUntil({}, [&] { return Session()->Players().empty(); });

    std::ifstream file(GetLogFileName());
    const std::string log((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("joined"), std::string::npos) << "the session did log";
    EXPECT_EQ(log.find("secret"), std::string::npos);
    EXPECT_EQ(log.find("secreT"), std::string::npos);
    SetLogging(false);
    ResetLogForTests();
    SetLogRoot({});
}

TEST_F(ServerSessionTest, BatchesSplitByTargetDeliveryAndRoom) {
    RawClient first, second;
    ASSERT_EQ(Join(first, "First", "secret")->Result, 0);
    ASSERT_EQ(Join(second, "Second", "secret")->Result, 0);
    const int firstKey = static_cast<int>(FindEvent<ConnectEnded>(first.Events)->Reply);
    const int secondKey = static_cast<int>(FindEvent<ConnectEnded>(second.Events)->Reply);
    Drain(*m_Sides, WireEnd::Server);
    first.Events.clear();
    second.Events.clear();

    MessageNode ready = MessageNode::Make(MessageKind::SideReady);
    MessageNode timing = BuildActionTimeSyncMessage(3, 4, 0.5f);  // may be lost
    // 300 to everyone: 255, then 45.
    for (int i = 0; i < 300; ++i) Session()->SendTo(ready, ServerSession::AllPlayers, false);
    // One to each player, then a lossy one between two guaranteed ones to the first.
    Session()->SendTo(ready, firstKey, false);
    Session()->SendTo(ready, secondKey, false);
    Session()->SendTo(timing, firstKey, false);
    Session()->SendTo(ready, firstKey, false);
    // A large message goes alone.
    MessageNode chat = BuildChatMessage(std::string(20000, 'x'), false);
    Session()->SendTo(chat, firstKey, false);
    Session()->Flush();
    // The match's figures count what went out, once for each message sent.
    const TrafficStatistics& traffic = Session()->MatchTraffic();
    EXPECT_EQ(traffic.Sent[std::size_t(MessageKind::SideReady)].Messages, 303);
    EXPECT_EQ(traffic.BytesSent,
              303 * ready.Packed().size() + timing.Packed().size() + chat.Packed().size());

    ASSERT_TRUE(PumpUntil({&first, &second}, [&] {
        return Packets(first.Events).size() == 6 && Packets(second.Events).size() == 3;
    }));
    const auto toFirst = Packets(first.Events);
    const auto toSecond = Packets(second.Events);
    const std::vector<int> firstCounts{255, 45, 1, 1, 1, 1}, secondCounts{255, 45, 1};
    for (std::size_t i = 0; i < toFirst.size(); ++i) EXPECT_EQ(toFirst[i][0], firstCounts[i]) << i;
    for (std::size_t i = 0; i < toSecond.size(); ++i) EXPECT_EQ(toSecond[i][0], secondCounts[i]);
    EXPECT_GT(toFirst[5].size(), 20000u);
    // The sender of what the server sends is its own side.
    EXPECT_EQ(toSecond[2][2], 0);
}

TEST_F(ServerSessionTest, OverABadConnectionGuaranteedBatchesAllArriveInOrder) {
    RawClient client;
    ASSERT_EQ(Join(client, "Player", "secret")->Result, 0);
    client.Events.clear();
    std::uint32_t now = 0;
    FaultPlan plan;
    plan.UnreliableLoss = 0.1f;
    plan.DelayMs = 100;
    plan.UnreliableJitterMs = 30;
    plan.Clock = [&] { return now; };
    Session()->InjectFaults(plan);

    constexpr int Frames = 200;
    for (int frame = 0; frame < Frames; ++frame) {
        MessageNode clock = BuildSyncMessage(float(frame), 0, 0);
        Session()->SendTo(clock, ServerSession::AllPlayers, false);
        Session()->Flush();
        Session()->SendTo(BuildActionTimeSyncMessage(1, frame, 0.5f), ServerSession::AllPlayers,
                          false);
        Session()->Flush();
        now += 16;
        LockWorld();
        UnlockWorld();
        client.Link->Poll(client.Events);
    }
    now += 1000;
    const auto clockPackets = [&] {
        return std::count_if(client.Events.begin(), client.Events.end(), [](const NetEvent& e) {
            const auto* packet = std::get_if<PacketReceived>(&e);
            return packet && packet->Bytes[1] == static_cast<int>(MessageKind::GameClock);
        });
    };
    PumpUntil({&client}, [&] { return clockPackets() == Frames; });

    std::vector<float> clocks;
    int lossy = 0;
    for (const auto& packet : Packets(client.Events)) {
        ASSERT_EQ(packet[0], 1);
        if (packet[1] == static_cast<int>(MessageKind::GameClock)) {
            ByteReader in(std::span<const std::uint8_t>(packet).subspan(3), "clock");
            clocks.push_back(in.F32());
        } else {
            ++lossy;
        }
    }
    ASSERT_EQ(clocks.size(), std::size_t(Frames));
    for (int frame = 0; frame < Frames; ++frame) EXPECT_EQ(clocks[frame], float(frame));
    EXPECT_LT(lossy, Frames);
    EXPECT_GT(lossy, Frames * 7 / 10);
}

TEST_F(ServerSessionTest, LoopBackAndCopiesForTheLocalSideStayOnThisMachine) {
    Session()->SendTo(MessageNode::Make(MessageKind::SideReady), ServerSession::AllPlayers, true);
    const int computer = m_Sides->AddSide(true);
    Session()->SendToSide(computer, MessageNode::Make(MessageKind::GameStart));
    Session()->SendToSide(0, MessageNode::Make(MessageKind::GameClock));
    std::vector<MessageNode> read = Drain(*m_Sides, WireEnd::Server);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].Kind, MessageKind::SideReady);
    EXPECT_EQ(read[1].Kind, MessageKind::GameStart);
    EXPECT_EQ(read[2].Kind, MessageKind::GameClock);
    EXPECT_EQ(read[0].Sender, 0);
}

TEST_F(ServerSessionTest, ThousandsOfRandomBatchesLeaveTheHostAndTheHonestPlayerInTheGame) {
    Installed<ItemDatabase> itemTypes;  // none: every item a batch names is unknown
    RawClient honest, hostile;
    for (RawClient* client : {&honest, &hostile}) {
        const ConnectEnded* ended = Join(*client, "Player", "secret");
        ASSERT_EQ(ended->Result, 0);
        m_Sides->AddPlayerSide(static_cast<int>(ended->Reply), "Player");
    }
    Drain(*m_Sides, WireEnd::Server);

    Random random(2024);
    std::vector<std::uint8_t> batch;
    for (int i = 0; i < 10000; ++i) {
        batch.assign(1 + random.Int(48), 0);
        for (std::uint8_t& byte : batch) byte = static_cast<std::uint8_t>(random.Int(256));
        hostile.Link->Send(NoPeer, batch, i % 2 ? Delivery::Reliable : Delivery::Unreliable);
        if (i % 100 == 0) {
            hostile.Link->Poll(hostile.Events);
            LockWorld();
            UnlockWorld();
            for (int frame = 0; frame < 4; ++frame) ProcessIncomingMessages();
        }
    }
    for (int pass = 0; pass < 2000; ++pass) {
        hostile.Link->Poll(hostile.Events);
        honest.Link->Poll(honest.Events);
        LockWorld();
        UnlockWorld();
        ProcessIncomingMessages();
    }
    EXPECT_EQ(Session()->Players().size(), 2u);

    honest.Events.clear();
    Session()->SendTo(MessageNode::Make(MessageKind::GameClock), ServerSession::AllPlayers, false);
    ASSERT_TRUE(PumpUntil({&honest}, [&] { return !Packets(honest.Events).empty(); }));
    EXPECT_TRUE(honest.Link->Connected());
}

TEST(NetworkProviders, GamesTravelOverIpOnTheMachinesDevicesAndNoModem) {
    const NetworkProviders providers = DescribeNetworkProviders();
    EXPECT_TRUE(providers.TcpIp);
    EXPECT_FALSE(providers.Modem);
    EXPECT_FALSE(providers.ComputerName.empty());
    for (const NetDevice& device : providers.Devices) {
        EXPECT_FALSE(device.Name.empty());
        EXPECT_FALSE(device.Address.starts_with("127.")) << "the loop-back device is left out";
    }
}

class ClientSessionTest : public ::testing::Test {
protected:
    ClientSessionTest() {
        NetResult result = NetResult::Failed;
        HostOptions options;
        options.ApplicationId = static_cast<std::uint32_t>(Config{}.NetApplicationId);
        options.SessionName = "Ashgrove";
        options.Password = "secret";
        options.BindAddress = "127.0.0.1";
        m_Host = NetHost::Open(options, result);
        HostInfo info;
        info.HostName = "Host";
        info.ItemChecksum = static_cast<std::int32_t>(ChecksumItemInfoFiles());
        SetAnswer(info);
        EXPECT_EQ(BecomeNetworkClient(), 0);
    }

    void SetAnswer(const HostInfo& info) {
        std::vector<std::uint8_t> data(info.PackedSize());
        data.resize(info.Pack(data));
        m_Host->SetAnswerData(std::move(data));
    }

    ClientSession& Session() { return *FindClientSession(); }
    std::string HostText() { return "127.0.0.1:" + std::to_string(m_Host->Port()); }

    bool PumpUntil(const std::function<bool()>& done) {
        for (int pass = 0; pass < 200000; ++pass) {
            Session().Flush();
            LockWorld();
            UnlockWorld();
            m_Host->Poll(m_HostEvents);
            if (done()) return true;
        }
        return false;
    }

    std::vector<MessageNode> WaitFor(MessageKind kind) {
        std::vector<MessageNode> read;
        PumpUntil([&] {
            for (MessageNode& node : Drain(*m_Sides, WireEnd::Client))
                read.push_back(std::move(node));
            return std::any_of(read.begin(), read.end(),
                               [&](const MessageNode& node) { return node.Kind == kind; });
        });
        return read;
    }

    // Finds the host, connects and is admitted with the reply.
    void JoinWithReply(std::uint32_t reply) {
        ASSERT_EQ(Session().SearchHosts(HostText()), 0);
        WaitFor(MessageKind::HostFound);
        ASSERT_FALSE(Session().Hosts().empty());
        ASSERT_EQ(Session().Connect(Session().Hosts().front().Id, "secret"), 0);
        ASSERT_TRUE(PumpUntil([&] { return FindEvent<JoinRequested>(m_HostEvents) != nullptr; }));
        m_Host->Admit(FindEvent<JoinRequested>(m_HostEvents)->Peer, reply);
        std::vector<MessageNode> read = WaitFor(MessageKind::ConnectResult);
        ASSERT_FALSE(read.empty());
        m_Result = read.back().Clone();
    }

    Installed<Config> m_Config;
    Installed<SideManager> m_Sides;
    std::unique_ptr<NetHost> m_Host;
    std::vector<NetEvent> m_HostEvents;
    MessageNode m_Result;
};

TEST_F(ClientSessionTest, HostsAreListedOnceAndCheckedForVersionAndItemData) {
    ASSERT_EQ(Session().SearchHosts(HostText()), 0);
    EXPECT_TRUE(Session().Searching());
    std::vector<MessageNode> found = WaitFor(MessageKind::HostFound);
    ASSERT_EQ(Session().Hosts().size(), 1u);
    const HostEntry& entry = Session().Hosts().front();
    EXPECT_EQ(entry.Id, 1000);
    EXPECT_EQ(Session().CheckHost(1000), HostCheck::Compatible);
    EXPECT_EQ(Session().CheckHost(1234), HostCheck::Compatible);

    // A second answer refreshes the same entry.
    HostInfo other;
    other.HostName = "Host";
    other.Version = "1.12";
    SetAnswer(other);
    AdvanceNetClock(NetClient::QueryIntervalMs);  // the search asks again
    ASSERT_TRUE(PumpUntil([&] {
        return Session().Hosts().front().Info && Session().Hosts().front().Info->Version == "1.12";
    }));
    EXPECT_EQ(Session().Hosts().size(), 1u);
    EXPECT_EQ(Session().Hosts().front().Id, 1000);
    EXPECT_EQ(Session().CheckHost(1000), HostCheck::OtherVersion);
    other.Version = "1.13";
    other.ItemChecksum = static_cast<std::int32_t>(ChecksumItemInfoFiles() + 1);
    SetAnswer(other);
    AdvanceNetClock(NetClient::QueryIntervalMs);
    ASSERT_TRUE(PumpUntil([&] { return Session().CheckHost(1000) != HostCheck::OtherVersion; }));
    EXPECT_EQ(Session().CheckHost(1000), HostCheck::OtherItemData);

    Session().StopSearch();
    EXPECT_FALSE(Session().Searching());
    EXPECT_EQ(Session().SearchHosts("127.0.0.1:99999"), Code(NetResult::IncompleteAddress));
}

TEST_F(ClientSessionTest, ConnectGivesTheKeyAndMessagesReachTheHostInBatches) {
    JoinWithReply(0x2A);
    ByteReader in(m_Result.Payload, "result");
    EXPECT_EQ(in.I32(), 0);
    EXPECT_EQ(in.U32(), 0x2Au);
    EXPECT_TRUE(Session().Connected());
    EXPECT_EQ(FindEvent<JoinRequested>(m_HostEvents)->Name, SideName(0));

    Session().Send(MessageNode::Make(MessageKind::SideReady));
    Session().Send(BuildActionTimeSyncMessage(3, 4, 0.5f));
    Session().Send(MessageNode::Make(MessageKind::SideReady));
    EXPECT_EQ(Session().MatchTraffic().Sent[std::size_t(MessageKind::SideReady)].Messages, 2);
    const int other = m_Sides->AddPlayerSide(9, "Other");
    Session().SendToSide(other, MessageNode::Make(MessageKind::GameClock));
    // The server runs a computer side: what is meant for it goes there too.
    const int computer = m_Sides->AddSide(true);
    Session().SendToSide(computer, MessageNode::Make(MessageKind::GameClock));
    Session().Flush();
    ASSERT_TRUE(PumpUntil([&] { return Packets(m_HostEvents).size() == 3; }));
    const auto packets = Packets(m_HostEvents);
    EXPECT_EQ(packets[0][0], 1);
    EXPECT_EQ(packets[1][0], 1);
    EXPECT_EQ(packets[2][0], 3) << "a guaranteed one and the forwards for the other two sides";
    const std::size_t second = 1 + MessageNode::Make(MessageKind::SideReady).Packed().size();
    EXPECT_EQ(packets[2][second], static_cast<int>(MessageKind::Relay));

    m_Host->Kick(FindEvent<JoinRequested>(m_HostEvents)->Peer);
    std::vector<MessageNode> read = WaitFor(MessageKind::SessionLost);
    ASSERT_FALSE(read.empty());
    EXPECT_FALSE(Session().Connected());
}

TEST_F(ClientSessionTest, NothingIsTakenInWhileTheWorldIsLocked) {
    ASSERT_EQ(Session().SearchHosts(HostText()), 0);
    LockWorld();
    for (int pass = 0; pass < 2000; ++pass) {
        m_Host->Poll(m_HostEvents);
        LockWorld();
        UnlockWorld();  // still held once
    }
    EXPECT_TRUE(Session().Hosts().empty());
    UnlockWorld();
    EXPECT_EQ(WorldLockCount(), 0);
    WaitFor(MessageKind::HostFound);
    EXPECT_EQ(Session().Hosts().size(), 1u);
}

}  // namespace
}  // namespace w9
