#include "monster/records/network_state.h"

#include <gtest/gtest.h>

#include "core/base/installed.h"
#include "monster/character_fixture.h"
#include "monster/records/received_messages.h"
#include "multiplayer/message_builders.h"
#include "multiplayer/message_outlet.h"
#include "multiplayer/side_manager.h"
#include "world/game_mode.h"
#include "world/pause_state.h"

namespace w9 {
namespace {

// A network game decided on this machine: every action of a character is given its id and runs
// once the announcement is confirmed.
struct NetworkedActionsTest : CharacterTest {
    NetworkedActionsTest() : m_Pause(m_Surroundings) {
        m_Mode->SetType(GameType::Multiplayer);
        m_Local = m_Sides->CreateLocalSide();
    }

    Monster& Member() {
        Monster& member = Make();
        member.SetSideIndex(m_Local);
        return member;
    }

    Installed<GameMode> m_Mode;
    Installed<SideManager> m_Sides;
    PauseSurroundings m_Surroundings;
    Installed<PauseState> m_Pause;
    int m_Local = 0;
};

TEST_F(NetworkedActionsTest, AnActionWaitsOneStepForItsIdThenRunsAndEndsClearingTheAnnouncement) {
    Monster& member = Member();
    member.Actions().push_back(Move({0, 0, 0}, {1, 0, 0}, 1));
    member.Actions().push_back(Move({1, 0, 0}, {2, 0, 0}, 1));

    EXPECT_FALSE(NetworkAllowsHead(member));  // announced and confirmed in the same step
    EXPECT_EQ(member.Head()->NetworkId, 0);
    ASSERT_TRUE(member.SentAction);
    EXPECT_EQ(member.SentAction->NetworkId, 0);
    EXPECT_TRUE(NetworkAllowsHead(member));
    EXPECT_TRUE(NetworkAllowsHead(member));

    ReportFinishedHead(member);
    EXPECT_EQ(member.Actions().size(), 1u);
    EXPECT_FALSE(member.SentAction);
    EXPECT_FALSE(member.SentFlags[0] || member.SentFlags[1] || member.SentFlags[2]);

    EXPECT_FALSE(NetworkAllowsHead(member));
    EXPECT_EQ(member.Head()->NetworkId, 1);  // the next action takes the next id
}

TEST_F(NetworkedActionsTest, LocalKindsAndSmallTurnsRunAtOnceWithoutAnId) {
    struct Case {
        ActionNode Node;
        bool Announced;
    };
    constexpr float FiveDegrees = 0.0872665f;
    constexpr float TwentyDegrees = 0.3490659f;
    const Case cases[] = {
        {ActionNode{action::Wait{}}, false},  {ActionNode{action::WeaponCommand{1}}, false},
        {Turn(0, FiveDegrees, 0.5f), false},  {Turn(0, TwentyDegrees, 0.5f), true},
        {ActionNode{action::Reload{}}, true},
    };
    for (const Case& c : cases) {
        Monster& member = Member();
        member.Actions().push_back(c.Node);
        EXPECT_EQ(NetworkAllowsHead(member), !c.Announced) << int(c.Node.Kind());
        EXPECT_EQ(member.SentAction.has_value(), c.Announced) << int(c.Node.Kind());
    }
}

TEST_F(NetworkedActionsTest, ReplacingTheAnnouncedHeadCallsItOffBeforeTheNewOneIsAnnounced) {
    Monster& member = Member();
    member.Actions().push_back(Move({0, 0, 0}, {1, 0, 0}, 1));
    EXPECT_FALSE(NetworkAllowsHead(member));
    member.ReplaceActions(Move({0, 0, 0}, {0, 0, 3}, 1));

    EXPECT_FALSE(NetworkAllowsHead(member));  // the old announcement is called off
    EXPECT_FALSE(member.SentAction);
    EXPECT_EQ(member.Head()->NetworkId, -1);

    EXPECT_FALSE(NetworkAllowsHead(member));  // the new head is announced
    EXPECT_EQ(member.Head()->NetworkId, 1);
    EXPECT_TRUE(NetworkAllowsHead(member));
}

TEST_F(NetworkedActionsTest, NothingRunsWhilePausedAndAFinishedLocalKindIsSimplyPopped) {
    Monster& member = Member();
    member.Actions().push_back(ActionNode{action::Wait{}});
    m_Pause->SetPause(true);
    EXPECT_FALSE(NetworkAllowsHead(member));
    m_Pause->SetPause(false);
    ReportFinishedHead(member);
    EXPECT_FALSE(member.HasActions());
}

TEST_F(CharacterTest, TheRecorderKeepsEachActionOnceWithTheIdsOfWhatItWillMake) {
    Monster& thrower = Make();
    thrower.Actions().push_back(ActionNode{action::ThrowKnife{}});
    RecordHeadAction(thrower, 0);
    ASSERT_TRUE(thrower.RecordedAction);
    std::int32_t object = thrower.Head()->As<action::ThrowKnife>()->GroundObject;
    EXPECT_NE(object, -1);
    EXPECT_EQ(thrower.RecordedAction->As<action::ThrowKnife>()->GroundObject, object);

    RecordHeadAction(thrower, 0);  // the same action: nothing new
    EXPECT_EQ(thrower.Head()->As<action::ThrowKnife>()->GroundObject, object);

    RecordActionEnd(thrower);
    EXPECT_FALSE(thrower.RecordedAction);
    thrower.PopHeadAction();
    thrower.Actions().push_back(ActionNode{action::Wait{}});
    RecordHeadAction(thrower, 0);  // a replay runs no squad AI: every head is kept
    ASSERT_TRUE(thrower.RecordedAction);
    std::int32_t wait = thrower.Head()->NetworkId;
    EXPECT_NE(wait, -1);
    thrower.PopHeadAction();
    thrower.Actions().push_back(ActionNode{action::Wait{}});
    RecordHeadAction(thrower, 0);  // another wait in its place is another action
    ASSERT_TRUE(thrower.RecordedAction);
    EXPECT_NE(thrower.RecordedAction->NetworkId, wait);
    thrower.PopHeadAction();
    RecordHeadAction(thrower, 0);  // nothing after it: the action has ended
    EXPECT_FALSE(thrower.RecordedAction);
}

class SentMessages : public MessageOutlet {
public:
    void Send(const MessageNode& node) override { Sent.push_back({-1, node.Kind}); }
    void SendToSide(int side, const MessageNode& node) override {
        Sent.push_back({side, node.Kind});
    }
    std::vector<std::pair<int, MessageKind>> Sent;
};

TEST_F(NetworkedActionsTest, AnAnnouncementFromTheCharactersOwnSideIsConfirmedWithItsObjectIds) {
    SentMessages outlet;
    MessageOutlet* previous = InstallMessageOutlet(&outlet);
    int player = m_Sides->AddSide(false);
    int computer = m_Sides->AddSide(true);
    int watcher = m_Sides->AddSide(false);
    Monster& thrower = Make();
    thrower.SetSideIndex(player);
    ActionNode knife{action::ThrowKnife{}};
    knife.NetworkId = 12;
    thrower.Actions().push_back(knife);
    thrower.SentAction = knife;
    thrower.SentFlags[0] = true;

    MessageNode announced =
        *BuildActionNodeMessage(MessageKind::ActionStarted, thrower.Id().Value, knife);
    announced.Sender = std::uint8_t(watcher);  // another side speaks for the thrower
    EXPECT_FALSE(ApplyCharacterMessage(announced));
    EXPECT_TRUE(outlet.Sent.empty());

    announced.Sender = std::uint8_t(player);
    EXPECT_TRUE(ApplyCharacterMessage(announced));
    EXPECT_TRUE(thrower.SentFlags[2]);
    EXPECT_FALSE(thrower.SentFlags[0]);
    std::int32_t object = thrower.Head()->As<action::ThrowKnife>()->GroundObject;
    EXPECT_NE(object, -1);
    EXPECT_EQ(thrower.SentAction->As<action::ThrowKnife>()->GroundObject, object);
    // The confirmation goes to the other players, not to the computer's side, the thrower's
    // own or this one.
    std::vector<int> heard;
    for (const auto& [side, kind] : outlet.Sent) {
        EXPECT_EQ(kind, MessageKind::ActionConfirmed);
        heard.push_back(side);
    }
    EXPECT_NE(std::find(heard.begin(), heard.end(), watcher), heard.end());
    for (int silent : {player, computer, m_Local})
        EXPECT_EQ(std::find(heard.begin(), heard.end(), silent), heard.end()) << silent;
    InstallMessageOutlet(previous);
}

TEST_F(NetworkedActionsTest, AConfirmationByIdConfirmsTheAnnouncedActionOnly) {
    Monster& member = Member();
    ActionNode move = Move({0, 0, 0}, {1, 0, 0}, 1);
    move.NetworkId = 4;
    member.Actions().push_back(move);
    member.SentAction = move;
    member.SentFlags[0] = true;
    const int id = member.Id().Value;

    EXPECT_TRUE(ApplyCharacterMessage(BuildActionStepMessage(MessageKind::ActionConfirmed, id, 5)));
    EXPECT_FALSE(member.SentFlags[2]);  // another action's id
    EXPECT_TRUE(ApplyCharacterMessage(BuildActionStepMessage(MessageKind::ActionConfirmed, id, 4)));
    EXPECT_TRUE(member.SentFlags[2]);
    EXPECT_TRUE(NetworkAllowsHead(member));

    // Cut short, or about nobody here: nothing is applied.
    MessageNode cut = BuildActionStepMessage(MessageKind::ActionConfirmed, id, 4);
    cut.Payload.resize(6);
    EXPECT_FALSE(ApplyCharacterMessage(cut));
    EXPECT_FALSE(
        ApplyCharacterMessage(BuildActionStepMessage(MessageKind::ActionConfirmed, 999, 4)));
}

TEST_F(NetworkedActionsTest, OutsideANetworkGameASideViewChangesOnlyThatSidesFlag) {
    m_Mode->SetType(GameType::Campaign);
    int other = m_Sides->AddSide(true);
    int third = m_Sides->AddSide(true);
    Monster& seen = Make();
    seen.SetSideIndex(other);
    seen.SetVisibleToSide(third, true);
    EXPECT_TRUE(seen.VisibleToSide(third));
    EXPECT_FALSE(seen.VisibleToSide(m_Local));
    EXPECT_FALSE(seen.VisibleToSide(other));
    seen.SetVisibleToSide(m_Local, true);
    seen.SetVisibleToSide(third, false);
    EXPECT_TRUE(seen.VisibleToSide(m_Local));
    EXPECT_FALSE(seen.VisibleToSide(third));
}

}  // namespace
}  // namespace w9
