// Batches between the server and its clients: how an outgoing batch fills and splits, and what
// the incoming queue lets through: senders taken from the connection, kinds that never travel
// that way, the rest of a batch after a message that does not read, and damaged batches.
#include <gtest/gtest.h>

#include "core/base/installed.h"
#include "multiplayer/message_builders.h"
#include "multiplayer/network_game.h"
#include "multiplayer/side_manager.h"
#include "multiplayer/wire/batches.h"
#include "multiplayer/wire/incoming_queue.h"
#include "support/damaged_files.h"
#include "support/network_messages.h"

namespace w9 {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::FromSide;

Bytes BatchOf(std::initializer_list<const MessageNode*> nodes) {
    OutgoingBatch batch;
    for (const MessageNode* node : nodes) EXPECT_TRUE(batch.Add(*node));
    return batch.Take();
}

TEST(OutgoingBatch, SplitsAt255MessagesAndAtItsRoomAndLetsALargeMessageGoAlone) {
    OutgoingBatch batch;
    MessageNode ready = FromSide(MessageKind::SideReady, 1);
    std::vector<Bytes> sent;
    for (int i = 0; i < 300; ++i) {
        if (!batch.Add(ready)) {
            sent.push_back(batch.Take());
            ASSERT_TRUE(batch.Add(ready));
        }
    }
    sent.push_back(batch.Take());
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].size(), 1u + 255 * 2);
    EXPECT_EQ(sent[0][0], 255);
    EXPECT_EQ(sent[1][0], 45);
    EXPECT_TRUE(batch.Empty());
    EXPECT_EQ(batch.Bytes().size(), 1u);

    // A chat line of 10000 bytes fits with a small message before it only alone.
    MessageNode chat = BuildChatMessage(std::string(10000, 'a'), false);
    MessageNode second = BuildChatMessage(std::string(7000, 'b'), false);
    EXPECT_TRUE(batch.Add(chat));
    EXPECT_FALSE(batch.Add(second));
    EXPECT_EQ(batch.Count(), 1);
    Bytes first = batch.Take();
    EXPECT_TRUE(batch.Add(second));
    MessageNode huge = BuildChatMessage(std::string(20000, 'c'), false);
    EXPECT_FALSE(batch.Add(huge));
    batch.Clear();
    EXPECT_TRUE(batch.Add(huge)) << "an empty batch takes a message larger than its room";
    EXPECT_EQ(batch.Bytes().size(), 1u + 2 + 20000 + 2);
}

class IncomingQueueTest : public ::testing::Test {
protected:
    IncomingQueueTest() {
        // Side 0 is the server's own.
        m_Sides->AddSide(true);                // side 1, the computer's, number 1
        m_Sides->AddPlayerSide(1, "Visitor");  // side 2, player key 1
        m_Sides->AddPlayerSide(7, "Other");    // side 3
        m_Sides->SetRole(NetworkRole::Server);
    }

    std::vector<MessageNode> Drain(WireEnd end) {
        std::vector<MessageNode> out;
        while (std::optional<ReceivedMessage> message = m_Sides->Incoming().Next(end))
            out.push_back(std::move(message->Node));
        return out;
    }

    Installed<SideManager> m_Sides;
};

TEST_F(IncomingQueueTest, TheServerTakesTheSenderFromTheConnectionInnerMessagesToo) {
    MessageNode ready = FromSide(MessageKind::SideReady, 0);  // forged: the server's side
    MessageNode relayed = BuildForwardMessage(FromSide(MessageKind::SideReady, 3), 3);
    m_Sides->Incoming().PushBatch(BatchOf({&ready, &relayed}), 1);
    std::vector<MessageNode> read = Drain(WireEnd::Server);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].Sender, 2);
    EXPECT_EQ(read[1].Sender, 2);
    ASSERT_TRUE(read[1].Inner);
    EXPECT_EQ(read[1].Inner->Sender, 2);

    // Player key 1 is also the computer side's number, which a connection never speaks for; an
    // unknown key and the server's own name are not players either.
    for (int player : {99, FromServer}) {
        m_Sides->Incoming().PushBatch(BatchOf({&ready}), player);
        EXPECT_TRUE(Drain(WireEnd::Server).empty()) << player;
    }

    // A client believes the server about the senders.
    m_Sides->Incoming().PushBatch(BatchOf({&ready}), FromServer);
    std::vector<MessageNode> atClient = Drain(WireEnd::Client);
    ASSERT_EQ(atClient.size(), 1u);
    EXPECT_EQ(atClient[0].Sender, 0);
}

TEST_F(IncomingQueueTest, KindsThatNeverTravelThatWayAreSkippedAndTheRestOfTheBatchIsRead) {
    struct Case {
        MessageKind Kind;
        bool AtServer;
        bool AtClient;
    };
    const Case cases[] = {
        {MessageKind::PlayerJoined, false, false},   {MessageKind::SessionLost, false, false},
        {MessageKind::ConnectResult, false, false},  {MessageKind::HostSearchFailed, false, false},
        {MessageKind::SideTable, false, true},       {MessageKind::GameOptions, false, true},
        {MessageKind::SideReady, true, true},        {MessageKind::GameStart, false, true},
        {MessageKind::Relay, true, false},           {MessageKind::GameResult, false, false},
        {MessageKind::GameOver, false, true},        {MessageKind::SettingRequest, true, false},
        {MessageKind::SettingChanged, false, true},  {MessageKind::ActionTiming, false, true},
        {MessageKind::ScenarioRequest, true, false}, {MessageKind::ScenarioFile, false, true},
        {MessageKind::GameClock, false, true},       {MessageKind::PauseRequest, true, true},
        {MessageKind::ActionStarted, true, false},   {MessageKind::ActionConfirmed, false, true},
        {MessageKind::ActionFinished, false, true},  {MessageKind::PauseStateSync, false, true},
        {MessageKind::ShotFired, false, true},       {MessageKind::ActionCancelled, true, true},
        {MessageKind::ThrowLaunched, false, true},   {MessageKind::EffortSpent, false, true},
        {MessageKind::SeenBySide, false, true},      {MessageKind::MedikitUsed, true, true},
        {MessageKind::Explosion, false, true},       {MessageKind::WaitForCharacter, false, true},
        {MessageKind::StopWaitingFor, false, true},  {MessageKind::SightingAlert, false, true},
        {MessageKind::ThrowRequest, true, true},     {MessageKind::CharacterCommand, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MayArriveAt(WireEnd::Server, c.Kind), c.AtServer) << int(c.Kind);
        EXPECT_EQ(MayArriveAt(WireEnd::Client, c.Kind), c.AtClient) << int(c.Kind);
    }

    // Kinds 1 to 4 have no payload, so they read; they are skipped and what follows still counts.
    MessageNode joined = FromSide(MessageKind::PlayerJoined, 2);
    MessageNode start = FromSide(MessageKind::GameStart, 2, Bytes(4, 0));
    MessageNode ready = FromSide(MessageKind::SideReady, 2);
    MessageNode forgedInner = BuildForwardMessage(start, 0);
    m_Sides->Incoming().PushBatch(BatchOf({&joined, &start, &forgedInner, &ready}), 1);
    std::vector<MessageNode> read = Drain(WireEnd::Server);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].Kind, MessageKind::SideReady);
}

TEST_F(IncomingQueueTest, AMessageThatDoesNotReadDropsTheRestOfItsBatchButNotTheNextBatch) {
    MessageNode ready = FromSide(MessageKind::SideReady, 2);
    Bytes bad = BatchOf({&ready, &ready, &ready});
    bad[3] = 200;  // the second message's kind
    m_Sides->Incoming().PushBatch(bad, 1);
    Bytes shortCount = BatchOf({&ready});
    shortCount[0] = 5;  // says five, holds one
    m_Sides->Incoming().PushBatch(shortCount, 1);
    m_Sides->Incoming().PushBatch(BatchOf({&ready, &ready}), 7);
    m_Sides->Incoming().PushBatch({}, 7);
    std::vector<MessageNode> read = Drain(WireEnd::Server);
    ASSERT_EQ(read.size(), 4u);
    EXPECT_EQ(read[0].Sender, 2);
    EXPECT_EQ(read[1].Sender, 2);
    EXPECT_EQ(read[2].Sender, 3);
    EXPECT_EQ(read[3].Sender, 3);
    EXPECT_TRUE(m_Sides->Incoming().Empty());
}

TEST_F(IncomingQueueTest, TransportMessagesWaitInTurnBetweenBatches) {
    MessageNode ready = FromSide(MessageKind::SideReady, 2);
    m_Sides->Incoming().PushBatch(BatchOf({&ready}), 1);
    m_Sides->Incoming().PushLocal(FromSide(MessageKind::PlayerLeft, 2));
    m_Sides->Incoming().PushBatch(BatchOf({&ready}), 7);
    std::vector<MessageNode> read = Drain(WireEnd::Server);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].Kind, MessageKind::SideReady);
    EXPECT_EQ(read[1].Kind, MessageKind::PlayerLeft);
    EXPECT_EQ(read[2].Sender, 3);
}

TEST_F(IncomingQueueTest, DamagedBatchesAreReadSafely) {
    MessageNode chat = BuildChatMessage("hello there", true);
    MessageNode timing = BuildActionTimeSyncMessage(5, 17, 1.5f);
    MessageNode relayed = BuildForwardMessage(BuildPauseRequestMessage(PauseKind::Pause, true), 3);
    MessageNode ready = FromSide(MessageKind::SideReady, 2);
    Bytes good = BatchOf({&chat, &timing, &relayed, &ready});
    test::FeedDamagedCopies(good, [&](std::span<const std::uint8_t> bytes) {
        m_Sides->Incoming().PushBatch(Bytes(bytes.begin(), bytes.end()), 1);
        std::size_t atServer = Drain(WireEnd::Server).size();
        m_Sides->Incoming().PushBatch(Bytes(bytes.begin(), bytes.end()), FromServer);
        std::size_t atClient = Drain(WireEnd::Client).size();
        // The server skips the timing, the client the relay.
        return atServer == 3 && atClient == 3;
    });
}

}  // namespace
}  // namespace w9
