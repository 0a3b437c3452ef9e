// A full batch of the network game: 255 messages of a running match (actions, shots, hits, body
// states, pauses, chat) packed behind their count, then read back one by one as a client reads
// what the server sent.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/base/installed.h"
#include "fuzz/support/small_items.h"
#include "monster/actions/action_node.h"
#include "monster/combat/shot_record.h"
#include "multiplayer/message_builders.h"
#include "multiplayer/network_game.h"
#include "multiplayer/side_manager.h"
#include "multiplayer/wire/batches.h"
#include "multiplayer/wire/incoming_queue.h"
#include "physics/body_state.h"
#include "world/pause_state.h"

namespace w9 {
namespace {

std::vector<MessageNode> MatchTraffic(const ItemDatabase& items) {
    ShotRecord shot;
    shot.AmmoType = items.Find("Rounds")->Index;
    shot.Pellets.resize(3);
    ActionNode pose{action::SetPose{Pose::Sit, MoveMode::Run, PoseCheck::TestFirst}};
    pose.NetworkId = 7;
    std::vector<std::uint8_t> body(BodyStateMessageSize, 0);
    std::vector<std::uint8_t> pause(PauseState::BlockSize, 0);
    std::vector<MessageNode> kinds;
    kinds.push_back(*BuildActionNodeMessage(MessageKind::ActionConfirmed, 3, pose));
    kinds.push_back(BuildActionStepMessage(MessageKind::ActionFinished, 3, 7));
    kinds.push_back(BuildActionTimeSyncMessage(3, 7, 1.5f));
    kinds.push_back(BuildShotMessage(3, shot, false, false, 4, 90));
    kinds.push_back(BuildEffectMessage(MessageKind::EffectRemoved, 90));
    kinds.push_back(BuildBodyStateMessage(body));
    kinds.push_back(BuildScoreMessage(pause));
    kinds.push_back(BuildMoveModeMessage(3, 6));
    kinds.push_back(BuildDeathMessage(4, 11, 3, 1));
    kinds.push_back(BuildChatMessage("cover the left flank", true));
    std::vector<MessageNode> traffic;
    for (int i = 0; i < MaxBatchMessages; ++i) traffic.push_back(kinds[i % kinds.size()].Clone());
    return traffic;
}

void NetBatch(benchmark::State& state) {
    Installed<ItemDatabase> items(fuzz::SmallItemList());
    Installed<SideManager> sides;
    sides->SetRole(NetworkRole::Client);
    std::vector<MessageNode> traffic = MatchTraffic(*items);
    std::size_t bytes = 0;
    for (auto _ : state) {
        OutgoingBatch batch;
        for (const MessageNode& node : traffic) batch.Add(node);
        bytes = batch.Bytes().size();
        QueueReceivedBatch(batch.Take(), FromServer);
        int read = 0;
        while (sides->Incoming().Next(WireEnd::Client)) ++read;
        if (read != MaxBatchMessages) state.SkipWithError("the batch did not read back whole");
    }
    state.counters["batch_bytes"] = double(bytes);
}

BENCHMARK(NetBatch)->Name("Net/Batch")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace w9
