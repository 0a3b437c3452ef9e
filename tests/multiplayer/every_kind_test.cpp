// Every kind of message packs and reads back to the same message: kind, sender, payload and, for a
// relay, its target and inner message; the kinds that only a transport makes pack to their header,
// and the scenario file, which this machine cannot read yet, is dropped whole.
#include <gtest/gtest.h>

#include <set>

#include "core/base/installed.h"
#include "core/files/byte_writer.h"
#include "fuzz/support/small_items.h"
#include "items/item.h"
#include "monster/actions/action_node.h"
#include "monster/combat/shot_record.h"
#include "multiplayer/item_messages.h"
#include "multiplayer/message_builders.h"
#include "multiplayer/network_game.h"
#include "multiplayer/scenario/scenario_summary.h"
#include "multiplayer/side_manager.h"
#include "multiplayer/wire/batches.h"
#include "multiplayer/wire/lobby_settings.h"
#include "multiplayer/wire/side_table.h"
#include "physics/body_state.h"
#include "scene/effects/throw_record.h"
#include "support/network_messages.h"
#include "world/pause_state.h"

namespace w9 {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::FromSide;

Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes Encoded(const BodyState& state) {
    auto bytes = state.Encode();
    return {bytes.begin(), bytes.end()};
}

TEST(EveryKind, PacksAndReadsBackTheSameMessage) {
    Installed<ItemDatabase> items(fuzz::SmallItemList());
    Installed<SideManager> sides;
    sides->AddPlayerSide(4, "Two");

    ShotRecord shot;
    shot.AmmoType = items->Find("Rounds")->Index;
    ShotPellet pellet;
    pellet.CharacterHit = MonsterId{3};
    pellet.BodyPart = 2;
    pellet.End = {1, 2, 3};
    pellet.OnSurface = true;
    pellet.Triangle = 9;
    shot.Pellets = {pellet, ShotPellet{}};
    ImpactRecord hit;
    hit.Seed = 77;
    hit.Continuation = 5;
    hit.ContinuationHit = MonsterId{2};
    ByteWriter impact;
    hit.Pack(impact);
    ThrowRecord strike;
    strike.LandingPoint = {4, 5, 6};
    BodyState moving;
    moving.Position = {1, 2, 3};
    moving.Moving = true;
    moving.Velocity = {0, -9, 0};
    Bytes body = Concat({{7, 0, 0, 0}, Encoded(moving)});
    Bytes pauseBlock(PauseState::BlockSize, 0);
    pauseBlock[0] = 3;
    pauseBlock[1] = 1;
    ActionNode wait{action::SetPose{Pose::Lay, MoveMode::Walk, PoseCheck::TestFirst}};
    wait.NetworkId = 12;
    ItemLocation location{62, 3, 9, 2, 1, 15};

    std::vector<MessageNode> nodes;
    for (int kind : {1, 2, 3, 4, 9}) nodes.push_back(FromSide(MessageKind(kind), 1));
    nodes.push_back(BuildSideTableMessage(*sides));
    nodes.push_back(FromSide(MessageKind::ConnectResult, 1, Bytes(8, 2)));
    nodes.push_back(BuildTransportErrorMessage(-5));
    nodes.push_back(MessageNode::Make(MessageKind::GameOptions));
    nodes.push_back(MessageNode::Make(MessageKind::GameStart));
    nodes.push_back(BuildForwardMessage(BuildPauseRequestMessage(PauseKind::Pause, false), 1));
    nodes.push_back(*BuildCharacterCommandMessage(StunMessage, Bytes{1, 0, 0, 0, 0, 0, 0, 0, 1}));
    nodes.push_back(BuildBlockerMessage(1, 2, 3.0f));
    nodes.push_back(BuildBlockerEndMessage(1, 2, false, true));
    nodes.push_back(FromSide(MessageKind::GameResult, 1, {2}));
    nodes.push_back(FromSide(MessageKind::GameOver, 1, {9}));
    for (MessageKind kind : {MessageKind::SettingRequest, MessageKind::SettingChanged})
        for (Bytes setting :
             {Bytes{0, 1, 0xFF, 0xFF, 0xFF, 0xFF}, Bytes{3, 0, 0, 0x80, 0x3F}, Bytes{4, 2, 5, 1},
              Bytes{5, 2, 7}, Bytes{7, 1, 0}, Bytes{8, 1, 0, 0, 0, 0x3F}, Bytes{9}})
            nodes.push_back(FromSide(kind, 1, setting));
    ScenarioSummary summary;
    summary.GUID = "4417093826-58310-7724-190362-81";
    summary.Colors[1] = 3;
    nodes.push_back(BuildSummarySetting(MessageKind::SettingChanged, summary));
    nodes.push_back(BuildActionTimeSyncMessage(1, 2, 0.25f));
    nodes.push_back(BuildTextMessage("scenario-guid"));
    nodes.push_back(BuildSyncMessage(100, 20, 3));
    nodes.push_back(BuildPauseRequestMessage(PauseKind::Hard, true));
    for (MessageKind kind :
         {MessageKind::ActionStarted, MessageKind::ActionConfirmed, MessageKind::ActionCancelled})
        nodes.push_back(*BuildActionNodeMessage(kind, 1, wait));
    nodes.push_back(BuildActionStepMessage(MessageKind::ActionFinished, 1, 12));
    nodes.push_back(BuildBodyMotionMessage(1, {1, 2, 3}, {0, 1.5f, 0}));
    nodes.push_back(BuildSightingAlertMessage(1, 2, 5));
    nodes.push_back(BuildShotMessage(1, shot, true, false, 3, 40));
    nodes.push_back(BuildEffectMessage(MessageKind::EffectRemoved, 40));
    nodes.push_back(BuildImpactMessage(40, impact.Data()));
    nodes.push_back(BuildBodyStatusMessage(1, 50, 60, 1));
    nodes.push_back(BuildThrowMessage(1, PackThrowRecord(strike)));
    nodes.push_back(
        BuildExplosionMessage(Concat({Bytes(24, 0), {2, 1, 2, 3, 0, 0, 0, 4, 0, 0, 0, 5, 6}})));
    nodes.push_back(BuildBlastHitMessage(MessageKind::BlastHitCharacter, 1, 40, 5));
    nodes.push_back(BuildBlastHitMessage(MessageKind::BlastHitBody, 7, 40, 5));
    nodes.push_back(BuildEffectMessage(MessageKind::LevelObjectHit, 3));
    nodes.push_back(
        BuildCharacterRecordMessage(MessageKind::ObjectPushed, 1, std::array<std::uint8_t, 28>{}));
    nodes.push_back(BuildGrenadeThrowMessage(1, 8, Encoded(moving)));
    nodes.push_back(BuildItemInHandMessage(1));
    Item belonging(*items->Find("Rounds"));
    nodes.push_back(BuildBelongingThrowMessage(1, belonging));
    nodes.push_back(BuildBelongingLaunchMessage(1, belonging, 8, Encoded(moving)));
    nodes.push_back(BuildKnifeThrowMessage(1, Encoded(BodyState{}), 8));
    nodes.push_back(BuildAdrenalineMessage(1, 4, 2.5f));
    nodes.push_back(BuildBodyStateMessage(body));
    nodes.push_back(BuildScoreMessage(pauseBlock));
    nodes.push_back(BuildChatMessage("hello all", true));
    nodes.push_back(BuildCharacterLinkMessage(1, 2));
    nodes.push_back(BuildItemMovedMessage(1, location, nullptr));
    nodes.push_back(BuildDeathMessage(1, 3, 2, 1));
    nodes.push_back(BuildMoveModeMessage(1, 7));
    nodes.push_back(BuildItemCommandMessage(1, 5, location));
    nodes.push_back(BuildItemUseMessage(1, location));

    std::set<int> kinds;
    OutgoingBatch batch;
    for (const MessageNode& node : nodes) {
        SCOPED_TRACE(int(node.Kind));
        kinds.insert(int(node.Kind));
        Bytes packed = node.Packed();
        std::size_t offset = 0;
        std::optional<MessageNode> back = MessageNode::Unpack(packed, offset);
        ASSERT_TRUE(back);
        EXPECT_EQ(offset, packed.size());
        EXPECT_EQ(back->Kind, node.Kind);
        EXPECT_EQ(back->Sender, node.Sender);
        EXPECT_EQ(back->Payload, node.Payload);
        EXPECT_EQ(back->TargetSide, node.TargetSide);
        EXPECT_EQ(bool(back->Inner), bool(node.Inner));
        if (node.Inner) {
            EXPECT_EQ(back->Inner->Packed(), node.Inner->Packed());
        }
        EXPECT_EQ(back->Packed(), packed);
        if (int(node.Kind) <= 4) {
            EXPECT_EQ(packed.size(), 2u);
        }
        ASSERT_TRUE(batch.Add(node));
    }
    for (int kind = FirstMessageKind; kind <= LastMessageKind; ++kind)
        if (kind != int(MessageKind::ScenarioFile)) {
            EXPECT_TRUE(kinds.count(kind)) << kind;
        }

    // The whole batch reads back message by message at a client.
    sides->SetRole(NetworkRole::Client);
    QueueReceivedBatch(batch.Take(), FromServer);
    std::size_t read = 0;
    while (sides->Incoming().Next(WireEnd::Client)) ++read;
    // The transport's kinds, the result, the relay, the request, the scenario request and the
    // action's announcement never come from a server.
    EXPECT_EQ(read, nodes.size() - 6 - 1 - 1 - 7 - 1 - 1);

    Bytes file = {21, 0, 3, 'a', '.', 'x', 0};
    std::size_t offset = 0;
    EXPECT_FALSE(MessageNode::Unpack(file, offset));
}

}  // namespace
}  // namespace w9
