#include "monster/records/network_state.h"

#include <gtest/gtest.h>

#include "core/base/installed.h"
#include "monster/character_fixture.h"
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
    RecordHeadAction(thrower);
    ASSERT_TRUE(thrower.RecordedAction);
    std::int32_t object = thrower.Head()->As<action::ThrowKnife>()->GroundObject;
    EXPECT_NE(object, -1);
    EXPECT_EQ(thrower.RecordedAction->As<action::ThrowKnife>()->GroundObject, object);

    RecordHeadAction(thrower);  // the same action: nothing new
    EXPECT_EQ(thrower.Head()->As<action::ThrowKnife>()->GroundObject, object);

    RecordActionEnd(thrower);
    EXPECT_FALSE(thrower.RecordedAction);
    thrower.PopHeadAction();
    thrower.Actions().push_back(ActionNode{action::Wait{}});
    RecordHeadAction(thrower);  // a kind that is not replayed is not kept
    EXPECT_FALSE(thrower.RecordedAction);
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
