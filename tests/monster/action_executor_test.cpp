#include "monster/executor/action_executor.h"

#include <utility>

#include "character_fixture.h"
#include "core/base/installed.h"
#include "core/settings/game_complexity.h"
#include "items/container.h"
#include "multiplayer/side_manager.h"

namespace w9 {
namespace {

using K = ActionKind;

class ExecutorTest : public CharacterTest {};

TEST_F(ExecutorTest, AWalkAdvancesWithTheClockAndEndsAtItsDestination) {
    Monster& walker = Make();
    walker.EnqueueActions(List({Move({}, {0, 0, 4}, 2)}));
    walker.Update(0.5f, 0.5f);
    ExpectNear(walker.Position(), {0, 0, 1});
    EXPECT_FLOAT_EQ(walker.Actions().front().Remaining, 1.5f);
    walker.Update(1.0f, 1.0f);
    ExpectNear(walker.Position(), {0, 0, 3});
    walker.Update(1.0f, 1.0f);
    ExpectNear(walker.Position(), {0, 0, 4});
    EXPECT_TRUE(walker.Actions().empty());
    EXPECT_EQ(walker.LastPerformedAction(), K::Move);
}

TEST_F(ExecutorTest, ATurnTurnsTheBodyAndTheNextNodeGetsTheRestOfTheFrame) {
    Monster& character = Make();
    character.EnqueueActions(List({Turn(0, 1.0f, 0.3f), ActionNode{action::Victory{}, {}, {}, 1}}));
    float turnTime = character.Actions().front().Total;  // the queue times turns by the gait
    ASSERT_LT(turnTime, 0.5f);
    character.Update(0.5f, 0.5f);
    EXPECT_NEAR(character.Heading(), 1.0f, 1e-5f);
    ASSERT_EQ(Kinds(character), (std::vector{K::Victory}));
    EXPECT_NEAR(character.Actions().front().Remaining, 1 - (0.5f - turnTime), 1e-5f);
}

TEST_F(ExecutorTest, AWaitForACharacterHoldsUntilTheCharacterIsGone) {
    Monster& waiter = Make();
    Monster& walker = Make({5, 0, 0});
    ActionNode pause{action::Pause{walker.Id()}, {}, {}, 0.5f};
    waiter.EnqueueActions(List({pause}));
    for (int frame = 0; frame < 4; ++frame) waiter.Update(0.5f, 0.5f);
    ASSERT_EQ(Kinds(waiter), (std::vector{K::Pause}));
    EXPECT_LE(waiter.Actions().front().Remaining, waiter.Actions().front().Total);

    m_Registry->RequestDelete(walker.Id());
    m_Registry->DeleteRequested();
    waiter.Update(0.5f, 0.5f);
    EXPECT_TRUE(waiter.Actions().empty());
}

TEST_F(ExecutorTest, AnUnboundedNodeIsCutToFiveSecondsButAWaitIsNot) {
    Monster& character = Make();
    character.EnqueueActions(List({ActionNode{action::Victory{}, {}, {}, UnboundedTime}}));
    character.Update(1, 1);
    EXPECT_FLOAT_EQ(character.Actions().front().Total, 5.0f);
    EXPECT_FLOAT_EQ(character.Actions().front().Remaining, 4.0f);

    Monster& watcher = Make();
    watcher.EnqueueActions(List({ActionNode{action::Wait{}, {}, {}, UnboundedTime}}));
    watcher.Update(1, 1);
    EXPECT_EQ(watcher.Actions().front().Total, UnboundedTime);
}

TEST_F(ExecutorTest, APausedFrameStillShowsTheIdleAnimation) {
    Monster& character = Make();
    character.Update(0, 0);
    EXPECT_EQ(character.LastAnimationState(), int(Anim::IdleStand));
    character.SetPose(Pose::Sit);
    character.Update(0, 0);
    EXPECT_EQ(character.LastAnimationState(), int(Anim::IdleSit));
}

TEST_F(ExecutorTest, AStepThatTurnsTheBodyTurnsItAlongTheWay) {
    Monster& character = Make();
    ActionNode step{action::PlayMotion{int(Anim::WalkStand), DirectionPair{{}, {0, 1.2f, 0}}},
                    {},
                    {0, 0, 1},
                    1};
    character.EnqueueActions(List({step}));
    character.Update(0.5f, 0.5f);
    EXPECT_NEAR(character.Heading(), 0.6f, 1e-5f);
    EXPECT_NEAR(character.Orientation().X, 0, 1e-6f);
    character.Update(0.5f, 0.5f);
    EXPECT_NEAR(character.Heading(), 1.2f, 1e-5f);
}

TEST_F(ExecutorTest, ASkillLearntFromGrowsAgainOnceItsCooldownHasRunOut) {
    Monster& shooter = Make();
    shooter.Skills()[Skill::INT] = 50;
    shooter.Skills()[Skill::SHT] = 40;
    shooter.Skills().InitialValues[int(Skill::SHT)] = 40;
    // (60 x 0.05 + 0.5) x 30.000002 x 3.125 x 0.505: about 166 progress, a point a shot.
    EXPECT_EQ(shooter.GainSkill(Skill::SHT, 1), 1);
    EXPECT_EQ(shooter.GainSkill(Skill::SHT, 1), 0);
    for (int second = 0; second < 19; ++second) shooter.Update(1, 1);
    EXPECT_EQ(shooter.GainSkill(Skill::SHT, 1), 0);
    shooter.Update(1, 1);
    // About 66 left over and 163 more at SHT 41: two points at once.
    EXPECT_EQ(shooter.GainSkill(Skill::SHT, 1), 2);
    EXPECT_EQ(shooter.Skills()[Skill::SHT], 43);
}

TEST_F(ExecutorTest, HearingAndSightComeBackAndCamouflageWearsOff) {
    Monster& character = Make();
    character.HearVisCam = {1.0f, 0.5f, 0.995f};
    character.AiImmuneToSelfGrenadeTime = 3;
    character.Update(2, 2);
    EXPECT_NEAR(character.HearVisCam[0], 1 - 2 / 86400.0f, 1e-6f);
    EXPECT_FLOAT_EQ(character.HearVisCam[1], 0.52f);
    EXPECT_FLOAT_EQ(character.HearVisCam[2], 1.0f);
    EXPECT_FLOAT_EQ(character.AiImmuneToSelfGrenadeTime, 1.0f);
}

TEST_F(ExecutorTest, AnOrderWakesARestedSleeperAndIsDroppedForATiredOne) {
    for (auto [energy, wakes] : {std::pair{10.0f, false}, {60.0f, true}}) {
        Monster& sleeper = Make();
        sleeper.Body().Sleeping = true;
        sleeper.Body().StrategicEnergy = energy;
        sleeper.EnqueueActions(List({Turn(0, 1, 1)}));
        sleeper.Update(0.1f, 0.1f);
        EXPECT_EQ(sleeper.Body().Sleeping, !wakes) << energy;
        EXPECT_EQ(sleeper.HasActions(), wakes) << energy;
    }
}

TEST_F(ExecutorTest, AnExhaustedMemberOfThePlayersSideSinksNoLowerThanTheFloor) {
    Installed<SideManager> sides;
    Monster& member = Make();
    member.SetSideIndex(sides->LocalSide());
    member.Body().Energy = -0.5f * member.Body().MaxEnergy;
    member.Body().Health = 5;  // out of action
    member.Update(0, 0);
    // No enemy is about: the floor is 0.
    EXPECT_FLOAT_EQ(member.Body().Energy, 0);
}

TEST_F(ExecutorTest, TheLoadCarriedAndTheEasyEnergyOptionSetWhatWalkingCosts) {
    Installed<SideManager> sides;
    Installed<GameComplexity> complexity;
    Monster& walker = Make();
    walker.Skills()[Skill::STR] = 50;  // carries 25 kg with ease
    auto inventory = std::make_unique<ItemContainer>();
    inventory->AddPocket({PocketKind::Bag, 4, 4, false, {}});
    walker.SetInventory(std::move(inventory));
    // Empty-handed: (0 + 70 kg) / (25 + 70 kg) of 1 % of the energy a second.
    EXPECT_NEAR(walker.BreathCost(), 70.0f / 95.0f, 1e-5f);

    ItemType heavy;
    heavy.Weight = 25000;
    auto load = std::make_unique<Item>(heavy);
    ASSERT_TRUE(walker.Inventory()->FindPocket(PocketKind::Bag)->PutAnywhere(load));
    EXPECT_NEAR(walker.BreathCost(), 1.0f, 1e-5f);

    complexity->SetFlag(ComplexityFlag::QuarterEnergyForOwnSide, true);
    EXPECT_NEAR(walker.BreathCost(), 1.0f, 1e-5f);
    walker.SetSideIndex(sides->LocalSide());
    EXPECT_NEAR(walker.BreathCost(), 0.25f, 1e-5f);
}

}  // namespace
}  // namespace w9
