#include <gtest/gtest.h>

#include "core/base/installed.h"
#include "monster/character_fixture.h"
#include "multiplayer/side_manager.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

struct AdrenalineTest : CharacterTest {
    Monster& Veteran(int experience) {
        Monster& c = Make();
        c.Skills()[Skill::EXP] = experience;
        c.Skills()[Skill::REA] = 50;
        return c;
    }
    static void Pass(Monster& c, float seconds) { c.AddAdrenaline(0, seconds); }
};

TEST_F(AdrenalineTest, AnImpulseAboveFourStunsUnlessExperienceAbsorbsIt) {
    Monster& green = Veteran(20);  // k = 1
    green.AddAdrenaline(1, 5);
    EXPECT_FLOAT_EQ(green.Adrenaline()[0], 5);
    ASSERT_TRUE(green.HasActions());
    EXPECT_TRUE(green.Actions().back().Is(ActionKind::HitReaction));
    // Own stun time: 0.1 x (10 - 2) + 0.01 x 50 + 0.1.
    EXPECT_NEAR(green.GetQueuedDuration(), 1.4f, 1e-5f);

    Monster& hardened = Veteran(120);
    hardened.AddAdrenaline(1, 5);
    EXPECT_FLOAT_EQ(hardened.Adrenaline()[0], 0);
    EXPECT_FALSE(hardened.HasActions());

    // Kind 4 counts only below 3.5.
    Monster& calm = Veteran(20);
    calm.AddAdrenaline(4, 3.6f);
    calm.AddAdrenaline(4, 2);
    EXPECT_FLOAT_EQ(calm.Adrenaline()[0], 3.6f);
}

TEST_F(AdrenalineTest, ALevelSwingsDownUndershootsByHalfAndSettles) {
    Monster& c = Veteran(120);
    c.Skills()[Skill::EXP] = 20;
    c.ApplyAdrenaline(1, 6);
    // Down from 6 over 20 s as M (1 - r^3).
    Pass(c, 10);
    EXPECT_NEAR(c.Adrenaline()[0], 6 * (1 - 0.125f), 1e-4f);
    // Past the end: -3 over 10 s, deepest after a quarter.
    Pass(c, 12.5f);
    EXPECT_NEAR(c.Adrenaline()[0], -3, 1e-4f);
    Pass(c, 3.75f);
    EXPECT_NEAR(c.Adrenaline()[0], -3 * 3.75f / 7.5f, 1e-4f);
    Pass(c, 10);
    EXPECT_FLOAT_EQ(c.Adrenaline()[0], 0);
    Pass(c, 5);
    EXPECT_FLOAT_EQ(c.Adrenaline()[0], 0);
}

TEST_F(AdrenalineTest, AStunKeepsWhatFitsAndReelsForTheRest) {
    Monster& c = Make();
    c.QueueAction(action::Wait{}, {}, {}, 0.5f);
    c.Stun(2, false);
    ASSERT_EQ(c.Actions().size(), 2u);
    EXPECT_TRUE(c.Actions().front().Is(ActionKind::Wait));
    const ActionNode& reel = c.Actions().back();
    EXPECT_TRUE(reel.Is(ActionKind::HitReaction));
    EXPECT_FLOAT_EQ(reel.Remaining, 1.5f);
    EXPECT_FALSE(reel.Cancellable);

    // A node that must run but cannot be cut and does not fit waits behind the reeling.
    Monster& d = Make();
    d.QueueAction(action::UseSwitch{}, {}, {}, 3)->Cancellable = false;
    d.Stun(1, false);
    ASSERT_EQ(d.Actions().size(), 2u);
    EXPECT_TRUE(d.Actions().front().Is(ActionKind::HitReaction));
    EXPECT_FLOAT_EQ(d.Actions().front().Remaining, 1);
    EXPECT_TRUE(d.Actions().back().Is(ActionKind::UseSwitch));
}

TEST_F(AdrenalineTest, InANetworkGameTheMachineThatRunsTheCharacterStunsItToo) {
    Installed<GameMode> mode;
    mode->SetType(GameType::Multiplayer);
    Installed<SideManager> sides;
    Monster& c = Make();
    c.SetSideIndex(sides->CreateLocalSide());
    c.Stun(2, false);
    ASSERT_EQ(c.Actions().size(), 1u);
    EXPECT_TRUE(c.Actions().front().Is(ActionKind::HitReaction));
    EXPECT_FLOAT_EQ(c.Actions().front().Remaining, 2);
}

TEST_F(AdrenalineTest, TheHistorySamplesTheLevel) {
    Monster& c = Veteran(20);
    c.ApplyAdrenaline(1, 2);
    c.SampleAdrenaline(0.5f);
    const std::vector<float>& history = c.AdrenalineHistory();
    ASSERT_EQ(history.size(), 79u);
    EXPECT_NEAR(history.back(), 2, 0.4f + 1e-5f);
    EXPECT_FLOAT_EQ(history.front(), 0);
}

}  // namespace
}  // namespace w9
