// Messages between players: the bytes the builders lay out (worked out by hand), reading them
// back byte for byte and one after another, and what a reader drops: cut-off and damaged
// messages, unknown kinds, a relay inside a relay or to a side that does not exist.
#include <gtest/gtest.h>

#include <cstring>

#include "core/base/installed.h"
#include "core/files/byte_writer.h"
#include "core/settings/game_complexity.h"
#include "monster/actions/action_node.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "multiplayer/message_builders.h"
#include "multiplayer/message_outlet.h"
#include "multiplayer/network_game.h"
#include "multiplayer/side_manager.h"
#include "physics/ground_object.h"
#include "support/damaged_files.h"
#include "support/network_messages.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::CapturingOutlet;

using test::FloatBytes;
using test::Join;

std::optional<MessageNode> ReadOne(std::span<const std::uint8_t> bytes) {
    std::size_t offset = 0;
    std::optional<MessageNode> node = MessageNode::Unpack(bytes, offset);
    if (node) {
        EXPECT_EQ(offset, bytes.size());
    }
    return node;
}

TEST(MessageNode, BuildersLayOutTheirPayloadsAndReadBackByteForByte) {
    struct Case {
        const char* Name;
        MessageNode Node;
        Bytes Expected;
    };
    std::array<std::uint8_t, 28> knife{};
    knife[0] = 0xAB;
    knife[27] = 0xCD;
    ItemLocation inBag{62, 3, 9, 0, 0, 0};
    ItemLocation inVest{18, 1, 2, 4, 0, 15};
    Bytes explosion = Join({Bytes(24, 0), {1, 5, 9, 0, 0, 0, 2}});
    Case cases[] = {
        {"blocker", BuildBlockerMessage(7, 300, 2.5f),
         Join({{13, 64, 7, 0, 0, 0, 0x2C, 1, 0, 0}, FloatBytes(2.5f)})},
        {"blocker end",
         BuildBlockerEndMessage(7, -1, true, false),
         {14, 64, 7, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0}},
        {"action timing", BuildActionTimeSyncMessage(2, 513, 0.5f),
         Join({{19, 64, 2, 0, 0, 0, 1, 2, 0, 0}, FloatBytes(0.5f)})},
        {"action finished",
         BuildActionStepMessage(MessageKind::ActionFinished, 4, -1),
         {26, 64, 4, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"health",
         BuildBodyStatusMessage(1, 10, 20, 1),
         {32, 64, 1, 0, 0, 0, 0, 0, 0xA0, 0x41, 0, 0, 0x20, 0x41, 1, 0, 0, 0}},
        {"knife hit", BuildCharacterRecordMessage(MessageKind::ObjectPushed, 5, knife),
         Join({{38, 64, 5, 0, 0, 0, 0xAB}, Bytes(26, 0), {0xCD}})},
        {"throw request", BuildItemInHandMessage(9), {40, 64, 9, 0, 0, 0, 0}},
        {"effort", BuildAdrenalineMessage(3, 2, -1.0f),
         Join({{42, 64, 3, 0, 0, 0, 2}, FloatBytes(-1.0f)})},
        {"spotter", BuildCharacterLinkMessage(-1, 6), {47, 64, 0xFF, 0xFF, 0xFF, 0xFF, 6, 0, 0, 0}},
        {"death",
         BuildDeathMessage(8, 0x01020304u, -1, 12),
         {49, 64, 8, 0, 0, 0, 4, 3, 2, 1, 0xFF, 0xFF, 0xFF, 0xFF, 12, 0, 0, 0}},
        {"move mode", BuildMoveModeMessage(3, 6), {50, 64, 3, 0, 0, 0, 6, 0, 0, 0}},
        {"item command",
         BuildItemCommandMessage(2, 1, inBag),
         {51, 64, 2, 0, 0, 0, 62, 0x39, 0, 1, 0, 0, 0}},
        {"item use", BuildItemUseMessage(2, inVest), {52, 64, 2, 0, 0, 0, 18, 0x12, 15, 0x40}},
        {"pause request", BuildPauseRequestMessage(PauseKind::Hard, true), {23, 64, 2, 1}},
        {"effect gone", BuildEffectMessage(MessageKind::EffectRemoved, 258), {30, 64, 2, 1, 0, 0}},
        {"command", *BuildCharacterCommandMessage(6, Bytes{9, 8, 7}), {12, 64, 6, 3, 9, 8, 7}},
        {"blast hit",
         BuildBlastHitMessage(MessageKind::BlastHitCharacter, 7, 258, 0x01020304u),
         {35, 64, 7, 0, 0, 0, 2, 1, 0, 0, 4, 3, 2, 1}},
        {"lamp hit", BuildEffectMessage(MessageKind::LevelObjectHit, 3), {37, 64, 3, 0, 0, 0}},
        // One hit: a fragment byte, a character id and a body part byte behind the 25 bytes.
        {"explosion", BuildExplosionMessage(explosion),
         Join({{34, 64}, Bytes(24, 0), {1, 5, 9, 0, 0, 0, 2}})},
    };
    for (Case& test : cases) {
        SCOPED_TRACE(test.Name);
        Bytes packed = test.Node.Packed();
        EXPECT_EQ(packed, test.Expected);
        std::optional<MessageNode> back = ReadOne(packed);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->Kind, test.Node.Kind);
        EXPECT_EQ(back->Sender, 64);
        EXPECT_EQ(back->Packed(), packed);
        EXPECT_EQ(back->Guaranteed, test.Node.Kind != MessageKind::ActionTiming);
    }
    EXPECT_FALSE(BuildActionTimeSyncMessage(2, 513, 0.5f).Guaranteed);
    EXPECT_TRUE(BuildDeathMessage(8, 1, 2, 3).Guaranteed);
}

TEST(MessageNode, AnActionTravelsWholeBehindTheCharacterAndItsFlag) {
    ActionNode pose{action::SetPose{Pose::Sit, MoveMode::Run, PoseCheck::TestFirst}};
    pose.NetworkId = 3;
    pose.Total = pose.Remaining = 0;
    std::optional<MessageNode> message =
        BuildActionNodeMessage(MessageKind::ActionStarted, 6, pose);
    ASSERT_TRUE(message);
    Bytes packed = message->Packed();
    Bytes expected{24, 64, 6, 0, 0, 0, 1, 3, 3, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1};
    EXPECT_EQ(packed, expected);
    std::optional<MessageNode> back = ReadOne(packed);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Packed(), packed);
    // A node of a kind that does not exist makes the message unreadable.
    packed[7] = 41;
    EXPECT_FALSE(ReadOne(packed));
}

TEST(MessageNode, TheStartAndTheOptionsCarryTheirValuesFromTheStart) {
    Installed<BodyLists> bodies;  // which give the ground objects' ids
    SetNextGroundObjectId(0x0102);
    EXPECT_EQ(MessageNode::Make(MessageKind::GameStart).Packed(), (Bytes{10, 64, 2, 1, 0, 0}));
    EXPECT_EQ(NextGroundObjectId(), 0x0102);
    Installed<GameComplexity> complexity;
    complexity->SetFlag(ComplexityFlag::SimpleRepair, true);
    Bytes options = MessageNode::Make(MessageKind::GameOptions).Packed();
    EXPECT_EQ(options, Join({{8, 64}, Bytes(8, 0), {1, 0, 0}}));
    EXPECT_TRUE(ReadOne(options));
    // A session setting starts cleared, and reads back as one.
    Bytes setting = MessageNode::Make(MessageKind::SettingChanged).Packed();
    EXPECT_EQ(setting, Join({{18, 64}, Bytes(6, 0)}));
    EXPECT_TRUE(ReadOne(setting));
}

TEST(MessageNode, ALongRequestTextIsCutAndTerminated) {
    Bytes packed = BuildTextMessage(std::string(40, 'g')).Packed();
    ASSERT_EQ(packed.size(), 34u);
    EXPECT_EQ(packed[0], 20);
    EXPECT_EQ(packed[32], 'g');
    EXPECT_EQ(packed[33], 0);
    EXPECT_EQ(BuildTextMessage("ab").Packed(), Join({{20, 64, 'a', 'b'}, Bytes(30, 0)}));
}

TEST(MessageNode, AReaderStepsFromOneMessageToTheNext) {
    Bytes batch = Join({BuildMoveModeMessage(1, 2).Packed(),
                        MessageNode::Make(MessageKind::SideReady).Packed(),
                        BuildItemUseMessage(4, {18, 1, 2, 4, 0, 15}).Packed()});
    std::size_t offset = 0;
    std::vector<MessageKind> kinds;
    while (offset < batch.size()) {
        std::optional<MessageNode> node = MessageNode::Unpack(batch, offset);
        ASSERT_TRUE(node);
        kinds.push_back(node->Kind);
    }
    EXPECT_EQ(kinds, (std::vector<MessageKind>{MessageKind::MoveModeChanged, MessageKind::SideReady,
                                               MessageKind::MedikitUsed}));
    EXPECT_EQ(offset, 10u + 2u + 10u);
}

TEST(MessageNode, BadMessagesAreDroppedAndLeaveTheOffset) {
    Bytes good = BuildItemCommandMessage(2, 1, {18, 1, 2, 4, 0, 15}).Packed();
    for (std::size_t length = 0; length < good.size(); ++length) {
        Bytes cut(good.begin(), good.begin() + std::ptrdiff_t(length));
        std::size_t offset = 0;
        EXPECT_FALSE(MessageNode::Unpack(cut, offset)) << length;
        EXPECT_EQ(offset, 0u);
    }
    const Bytes dropped[] = {
        {0, 64},                  // no kind
        {53, 64},                 // beyond the last kind
        {12, 64, 6, 200, 1, 2},   // a command that claims more bytes than it has
        {45, 64, 'h', 'i'},       // a chat line without its terminator
        {25, 64, 1, 0, 0, 0, 1},  // an action node cut off after its flag
    };
    for (const Bytes& bytes : dropped) EXPECT_FALSE(ReadOne(bytes)) << int(bytes[0]);

    std::size_t offset = 1;  // past the end of a one-byte buffer
    EXPECT_FALSE(MessageNode::Unpack(Bytes{9}, offset));
    test::FeedDamagedCopies(good, [](std::span<const std::uint8_t> bytes) {
        std::size_t at = 0;
        std::optional<MessageNode> node = MessageNode::Unpack(bytes, at);
        return node && at <= bytes.size();
    });
}

TEST(MessageNode, ARelayCarriesItsInnerMessageOnceAndOnlyToASideThatExists) {
    Installed<SideManager> sides;  // the local side, 0
    ASSERT_EQ(sides->AddSide(true), 1);
    MessageNode inner = BuildMoveModeMessage(3, 1);
    EXPECT_EQ(inner.Sender, 0);
    MessageNode relay = BuildForwardMessage(inner, 1);
    Bytes packed = relay.Packed();
    EXPECT_EQ(packed, Join({{11, 0, 1}, inner.Packed()}));
    std::optional<MessageNode> back = ReadOne(packed);
    ASSERT_TRUE(back && back->Inner);
    EXPECT_EQ(back->TargetSide, 1);
    EXPECT_EQ(back->Inner->Packed(), inner.Packed());

    // The side a connection belongs to replaces the sender bytes of both.
    std::size_t offset = 0;
    back = MessageNode::Unpack(packed, offset, 1);
    ASSERT_TRUE(back && back->Inner);
    EXPECT_EQ(back->Sender, 1);
    EXPECT_EQ(back->Inner->Sender, 1);

    EXPECT_FALSE(ReadOne(BuildForwardMessage(inner, 5).Packed()));
    EXPECT_FALSE(ReadOne(BuildForwardMessage(relay, 1).Packed()));
}

class MessageSendingTest : public ::testing::Test {
protected:
    MessageSendingTest() { m_Previous = InstallMessageOutlet(&m_Outlet); }
    ~MessageSendingTest() override { InstallMessageOutlet(m_Previous); }

    CapturingOutlet m_Outlet;
    MessageOutlet* m_Previous = nullptr;
    Installed<GameMode> m_Mode;
    Installed<MonsterRegistry> m_Registry;
    Installed<SideManager> m_Sides;
};

TEST_F(MessageSendingTest, ANetworkGameSendsThroughTheOutletAndALocalGameSendsNothing) {
    ASSERT_EQ(m_Sides->AddSide(false), 1);
    Monster& walker = m_Registry->Create({}, "Merc", true);
    walker.SetSideIndex(1);

    SendDeathMessage(walker.Id().Value, Bytes{1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0});
    EXPECT_TRUE(m_Outlet.Sent.empty());

    m_Mode->SetType(GameType::Multiplayer);
    const int id = walker.Id().Value;
    SendDeathMessage(id, Bytes{1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0});
    SendDeathMessage(id, Bytes{1, 0, 0});  // a short record is not sent
    // A side named twice hears the message once; the wait's end carries its padding.
    SendToSidesAndRecord(BuildBlockerEndMessage(7, 300, true, true), 1, 1);
    SendToSidesAndRecord(BuildBlockerMessage(7, 300, 2.5f), NoSide, NoSide);
    SendStunMessage(id, 2.0f, true);
    walker.SetAltMoveMode(1, false);  // creeping
    walker.SetAltMoveMode(0, true);   // the network's own change is not sent back
    ASSERT_EQ(m_Outlet.Sent.size(), 4u);
    std::uint8_t low = std::uint8_t(id);
    EXPECT_EQ(
        m_Outlet.Sent[0],
        (std::pair<int, Bytes>{-1, {49, 0, low, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0}}));
    EXPECT_EQ(m_Outlet.Sent[1],
              (std::pair<int, Bytes>{1, {14, 0, 7, 0, 0, 0, 0x2C, 1, 0, 0, 1, 1, 0, 0}}));
    EXPECT_EQ(
        m_Outlet.Sent[2],
        (std::pair<int, Bytes>{1, Join({{12, 0, 0, 9, low, 0, 0, 0}, FloatBytes(2.0f), {1}})}));
    EXPECT_EQ(m_Outlet.Sent[3], (std::pair<int, Bytes>{-1, {50, 0, low, 0, 0, 0, 6, 0, 0, 0}}));
}

}  // namespace
}  // namespace w9
