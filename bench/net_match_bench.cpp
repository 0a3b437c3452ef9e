// A host with seven clients on the loop-back address, all in this process: the host's CPU for
// one second of match traffic, 60 frames in which it sends every client the state of eight
// moving bodies (which may be lost) and two guaranteed messages, and each client sends two
// messages of its own. The host's frame is its sends, its flush, its poll and its share of the
// incoming queue; the clients are the load and are not timed.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <vector>

#include "core/base/installed.h"
#include "core/settings/config.h"
#include "multiplayer/message_builders.h"
#include "multiplayer/network_game.h"
#include "multiplayer/session/server_session.h"
#include "multiplayer/side_manager.h"
#include "multiplayer/wire/batches.h"
#include "platform/net/net_client.h"

namespace w9 {
namespace {

constexpr int Clients = 7;
constexpr int FramesPerSecond = 60;
constexpr int BodiesPerFrame = 8;
constexpr std::size_t BodyStateBytes = 60;

struct Match {
    Match() {
        Config settings;
        settings.NetDefaultPort = 0;
        config.emplace(settings);
        sides->SetGameState(NetworkGameState::None);
        HostSettings host;
        host.SessionName = "Bench";
        host.LoopbackOnly = true;
        HostNetworkGame(host);
        const NetAddress address{"127.0.0.1", FindServerSession()->Port()};
        for (int i = 0; i < Clients; ++i) {
            NetResult result = NetResult::Failed;
            clients.push_back(
                NetClient::Create(static_cast<std::uint32_t>(settings.NetApplicationId), result));
            clients.back()->Connect(address, "Player", "", 0);
        }
        for (int pass = 0; pass < 100000 && !AllJoined(); ++pass) {
            Frame(false);
            RunClients(false);
        }
        ProcessIncomingMessages();  // the players' sides
    }

    bool AllJoined() const {
        for (const auto& client : clients) {
            if (!client->Connected()) return false;
        }
        return true;
    }

    // The clients' share of a frame: they take in what came and answer.
    void RunClients(bool traffic) {
        for (const auto& client : clients) {
            events.clear();
            client->Poll(events);
            if (traffic) client->Send(NoPeer, clientBatch, Delivery::Reliable);
        }
    }

    void Frame(bool traffic) {
        ServerSession& server = *FindServerSession();
        if (traffic) {
            std::vector<std::uint8_t> body(BodyStateBytes, 7);
            for (int i = 0; i < BodiesPerFrame; ++i) {
                MessageNode state = BuildBodyStateMessage(body);
                state.Guaranteed = false;
                server.SendTo(state, ServerSession::AllPlayers, false);
            }
            server.SendTo(BuildActionTimeSyncMessage(1, 2, 0.5f), ServerSession::AllPlayers, false);
            server.SendTo(MessageNode::Make(MessageKind::GameClock), ServerSession::AllPlayers,
                          false);
        }
        server.Flush();
        LockWorld();
        UnlockWorld();
        ProcessIncomingMessages();
    }

    std::optional<Installed<Config>> config;
    Installed<SideManager> sides;
    std::vector<std::unique_ptr<NetClient>> clients;
    std::vector<NetEvent> events;
    std::vector<std::uint8_t> clientBatch = [] {
        std::vector<std::uint8_t> batch{2};
        for (const MessageNode& node :
             {BuildActionTimeSyncMessage(3, 4, 0.25f), BuildActionTimeSyncMessage(5, 6, 0.75f)}) {
            const auto packed = node.Packed();
            batch.insert(batch.end(), packed.begin(), packed.end());
        }
        return batch;
    }();
};

void NetMatch8(benchmark::State& state) {
    Match match;
    if (!match.AllJoined()) {
        state.SkipWithError("the clients did not join");
        return;
    }
    for (auto _ : state) {
        for (int frame = 0; frame < FramesPerSecond; ++frame) {
            match.Frame(true);
            state.PauseTiming();
            match.RunClients(true);
            state.ResumeTiming();
        }
    }
    state.counters["clients"] = Clients;
}

}  // namespace
}  // namespace w9

BENCHMARK(w9::NetMatch8)->Name("Net/Match8")->Unit(benchmark::kMillisecond);
