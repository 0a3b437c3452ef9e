#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/faulty_link.h"
#include "platform/net/net_client.h"
#include "platform/net/net_host.h"

namespace w9 {
namespace {

constexpr std::uint32_t TestApplication = 0x54534554u;

std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<std::uint8_t> bytes;
    for (int value : values) bytes.push_back(static_cast<std::uint8_t>(value));
    return bytes;
}

// A host on the loop-back address and a client, pumped until what a test waits for has happened.
// Delivery on the loop-back address takes a few passes, so a pump is bounded by its passes, not
// by time.
struct LoopbackPair {
    explicit LoopbackPair(std::string password = {}) {
        NetResult result = NetResult::Failed;
        HostOptions options;
        options.ApplicationId = TestApplication;
        options.SessionName = "Ashgrove";
        options.Password = std::move(password);
        options.BindAddress = "127.0.0.1";
        Host = NetHost::Open(options, result);
        EXPECT_EQ(result, NetResult::Ok);
        Client = NetClient::Create(TestApplication, result);
        EXPECT_EQ(result, NetResult::Ok);
    }

    NetAddress Address() const { return {"127.0.0.1", Host->Port()}; }

    // Polls both until the condition holds; false when it never did.
    bool PumpUntil(const std::function<bool()>& done, int passes = 200000) {
        for (int pass = 0; pass < passes; ++pass) {
            Host->Poll(HostEvents);
            Client->Poll(ClientEvents);
            if (done()) return true;
        }
        return false;
    }

    template <class Event>
    const Event* FindHost() const {
        for (const NetEvent& event : HostEvents) {
            if (const auto* found = std::get_if<Event>(&event)) return found;
        }
        return nullptr;
    }
    template <class Event>
    const Event* FindClient() const {
        for (const NetEvent& event : ClientEvents) {
            if (const auto* found = std::get_if<Event>(&event)) return found;
        }
        return nullptr;
    }
    std::vector<std::vector<std::uint8_t>> ClientPackets() const {
        std::vector<std::vector<std::uint8_t>> packets;
        for (const NetEvent& event : ClientEvents) {
            if (const auto* packet = std::get_if<PacketReceived>(&event)) {
                packets.push_back(packet->Bytes);
            }
        }
        return packets;
    }

    // Connects, and admits with the reply when the host is asked.
    const ConnectEnded* Join(std::string_view password, std::uint32_t reply) {
        EXPECT_EQ(Client->Connect(Address(), "Vasquez", password, 7), NetResult::Ok);
        EXPECT_TRUE(
            PumpUntil([&] { return FindHost<JoinRequested>() || FindClient<ConnectEnded>(); }));
        if (const auto* asked = FindHost<JoinRequested>()) Host->Admit(asked->Peer, reply);
        EXPECT_TRUE(PumpUntil([&] { return FindClient<ConnectEnded>() != nullptr; }));
        return FindClient<ConnectEnded>();
    }

    std::unique_ptr<NetHost> Host;
    std::unique_ptr<NetClient> Client;
    std::vector<NetEvent> HostEvents;
    std::vector<NetEvent> ClientEvents;
};

TEST(NetAddress, ParsesHostAndPort) {
    struct Case {
        std::string_view Text;
        std::optional<NetAddress> Expected;
    };
    const Case cases[] = {
        {"127.0.0.1", NetAddress{"127.0.0.1", 4000}},
        {" example.lan:1234 ", NetAddress{"example.lan", 1234}},
        {"10.1.2.3:65535", NetAddress{"10.1.2.3", 65535}},
        {"host:0", std::nullopt},
        {"host:65536", std::nullopt},
        {"host:12x", std::nullopt},
        {"host:", std::nullopt},
        {":1234", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        const auto parsed = ParseNetAddress(c.Text, 4000);
        ASSERT_EQ(parsed.has_value(), c.Expected.has_value());
        if (!parsed) continue;
        EXPECT_EQ(parsed->Host, c.Expected->Host);
        EXPECT_EQ(parsed->Port, c.Expected->Port);
    }
}

TEST(NetResult, CodesMapToTheirTexts) {
    struct Case {
        std::uint32_t Code;
        int Text;
    };
    const Case cases[] = {
        {0, 606},           {0x80004005u, 633}, {0x8007000Eu, 641}, {0x80158030u, 607},
        {0x80158175u, 615}, {0x80158270u, 620}, {0x80158330u, 621}, {0x80158610u, 642},
        {0x80158640u, 630}, {0x80158650u, 645}, {0x80158020u, 645}, {0x80168030u, 645},
        {1, 645},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NetResultTextId(static_cast<std::int32_t>(c.Code)), c.Text) << std::hex << c.Code;
    }
}

TEST(NetTransport, SearchFindsTheHostAtItsAddress) {
    LoopbackPair pair("secret");
    pair.Host->SetAnswerData(Bytes({1, 2, 3, 4, 5}));
    ASSERT_EQ(pair.Client->Search(pair.Address(), 0), NetResult::Ok);
    ASSERT_TRUE(pair.PumpUntil([&] { return pair.FindClient<HostAnswered>() != nullptr; }));
    const HostAnswered& answer = *pair.FindClient<HostAnswered>();
    EXPECT_EQ(answer.SessionName, "Ashgrove");
    EXPECT_TRUE(answer.PasswordRequired);
    EXPECT_EQ(answer.Data, Bytes({1, 2, 3, 4, 5}));
    EXPECT_EQ(answer.From.ToText(), pair.Address().ToText());
    EXPECT_LT(answer.RoundTripMs, 10000u);
    pair.Client->StopSearch();
    EXPECT_FALSE(pair.Client->Searching());
}

TEST(NetTransport, AdmittedClientGetsTheReplyAndPacketsKeepTheirOrder) {
    LoopbackPair pair("secret");
    const ConnectEnded* ended = pair.Join("secret", 0x0A0B0C0Du);
    ASSERT_NE(ended, nullptr);
    EXPECT_EQ(ended->Result, 0);
    EXPECT_EQ(ended->Reply, 0x0A0B0C0Du);
    EXPECT_EQ(pair.FindHost<JoinRequested>()->Name, "Vasquez");
    EXPECT_TRUE(pair.Client->Connected());
    EXPECT_EQ(pair.Host->AdmittedCount(), 1);

    // Reliable and unreliable packets share one ordered channel.
    for (int i = 0; i < 20; ++i) {
        pair.Host->Send(EveryPeer, Bytes({i, i * 3}),
                        i % 3 ? Delivery::Unreliable : Delivery::Reliable);
    }
    ASSERT_TRUE(pair.PumpUntil([&] { return pair.ClientPackets().size() == 20; }));
    const auto packets = pair.ClientPackets();
    for (int i = 0; i < 20; ++i) EXPECT_EQ(packets[i], Bytes({i, i * 3}));

    pair.Client->Send(NoPeer, Bytes({9, 8, 7}), Delivery::Reliable);
    ASSERT_TRUE(pair.PumpUntil([&] { return pair.FindHost<PacketReceived>() != nullptr; }));
    EXPECT_EQ(pair.FindHost<PacketReceived>()->Bytes, Bytes({9, 8, 7}));
    EXPECT_EQ(pair.FindHost<PacketReceived>()->Peer, pair.FindHost<JoinRequested>()->Peer);
}

TEST(NetTransport, ConnectsThatFailCarryTheirReason) {
    {
        SCOPED_TRACE("a wrong password is turned away before the session hears of it");
        LoopbackPair pair("secret");
        const ConnectEnded* ended = pair.Join("guess", 1);
        ASSERT_NE(ended, nullptr);
        EXPECT_EQ(ended->Result, Code(NetResult::WrongPassword));
        EXPECT_EQ(pair.FindHost<JoinRequested>(), nullptr);
        EXPECT_FALSE(pair.Client->Connected());
    }
    {
        SCOPED_TRACE("the session refuses");
        LoopbackPair pair;
        ASSERT_EQ(pair.Client->Connect(pair.Address(), "Vasquez", "", 0), NetResult::Ok);
        ASSERT_TRUE(pair.PumpUntil([&] { return pair.FindHost<JoinRequested>() != nullptr; }));
        pair.Host->Refuse(pair.FindHost<JoinRequested>()->Peer, NetResult::SessionFull);
        ASSERT_TRUE(pair.PumpUntil([&] { return pair.FindClient<ConnectEnded>() != nullptr; }));
        EXPECT_EQ(pair.FindClient<ConnectEnded>()->Result, Code(NetResult::SessionFull));
        EXPECT_EQ(pair.Host->AdmittedCount(), 0);
    }
    {
        SCOPED_TRACE("the player cancels");
        LoopbackPair pair;
        ASSERT_EQ(pair.Client->Connect(pair.Address(), "Vasquez", "", 0), NetResult::Ok);
        pair.Client->CancelConnect();
        ASSERT_TRUE(pair.PumpUntil([&] { return pair.FindClient<ConnectEnded>() != nullptr; }));
        EXPECT_EQ(pair.FindClient<ConnectEnded>()->Result, Code(NetResult::Cancelled));
        EXPECT_FALSE(pair.Client->Connecting());
    }
}

TEST(NetTransport, KickedClientLosesItsSession) {
    LoopbackPair pair;
    ASSERT_NE(pair.Join("", 5), nullptr);
    const PeerId peer = pair.FindHost<JoinRequested>()->Peer;
    pair.Host->Kick(peer);
    ASSERT_TRUE(pair.PumpUntil(
        [&] { return pair.FindClient<SessionEnded>() && pair.FindHost<PeerLeft>(); }));
    EXPECT_EQ(pair.FindHost<PeerLeft>()->Peer, peer);
    EXPECT_EQ(pair.FindClient<SessionEnded>()->Result, Code(NetResult::HostEndedSession));
    EXPECT_FALSE(pair.Client->Connected());
}

// Records what the wrapper passes on.
class RecordingLink final : public NetTransport {
public:
    struct Sent {
        PeerId To;
        std::vector<std::uint8_t> Bytes;
        Delivery Kind;
    };
    explicit RecordingLink(std::vector<Sent>& sent) : m_Sent(sent) {}
    void Send(PeerId to, std::span<const std::uint8_t> bytes, Delivery delivery) override {
        m_Sent.push_back({to, {bytes.begin(), bytes.end()}, delivery});
    }
    void Kick(PeerId) override {}
    void Poll(std::vector<NetEvent>&) override {}

private:
    std::vector<Sent>& m_Sent;
};

TEST(FaultyLink, DelaysLosesAndReordersOnlyUnreliablePackets) {
    std::vector<RecordingLink::Sent> sent;
    std::uint32_t now = 1000;
    FaultPlan plan;
    plan.UnreliableLoss = 0.25f;
    plan.DelayMs = 100;
    plan.UnreliableJitterMs = 50;
    plan.Seed = 7;
    plan.Clock = [&] { return now; };
    FaultyLink link(std::make_unique<RecordingLink>(sent), plan);
    std::vector<NetEvent> events;

    constexpr int Count = 400;
    for (int i = 0; i < Count; ++i) {
        link.Send(3, Bytes({i & 0xFF, i >> 8}), i % 2 ? Delivery::Unreliable : Delivery::Reliable);
    }
    now += 99;
    link.Poll(events);
    EXPECT_TRUE(sent.empty()) << "nothing leaves before its delay";
    now += 1;
    link.Poll(events);
    // The reliable ones, and the few unreliable ones whose jitter came out 0.
    EXPECT_GE(int(sent.size()), Count / 2);
    EXPECT_LT(int(sent.size()), Count / 2 + 20);
    now += 50;
    link.Poll(events);
    EXPECT_EQ(link.Waiting(), 0);

    int reliable = 0, unreliable = 0, lastReliable = -1, overtaken = 0, lastUnreliable = -1;
    for (const auto& packet : sent) {
        EXPECT_EQ(packet.To, 3u);
        const int index = packet.Bytes[0] | packet.Bytes[1] << 8;
        if (packet.Kind == Delivery::Reliable) {
            ++reliable;
            EXPECT_GT(index, lastReliable);
            lastReliable = index;
        } else {
            ++unreliable;
            if (index < lastUnreliable) ++overtaken;
            lastUnreliable = std::max(lastUnreliable, index);
        }
    }
    EXPECT_EQ(reliable, Count / 2);
    EXPECT_EQ(unreliable + link.Lost(), Count / 2);
    EXPECT_GT(link.Lost(), Count / 2 / 8);
    EXPECT_LT(link.Lost(), Count / 2 / 2);
    EXPECT_GT(overtaken, 0);
}

}  // namespace
}  // namespace w9
