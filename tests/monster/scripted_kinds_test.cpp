// Doors, meetings and talks as the executor runs them, on a small baked level with two houses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "bake/bake_job.h"
#include "bake/level_recipe.h"
#include "core/files/package_reader.h"
#include "core/math/angles.h"
#include "level/loaded_levels.h"
#include "monster/character_fixture.h"
#include "monster/motion/leg_checks.h"
#include "multiplayer/side_manager.h"
#include "support/temp_folder.h"

namespace w9 {
namespace {

constexpr std::string_view TwoHouses =
    R"(# two houses: one shut for good, one whose door its owners close
level Doors extent 30 height 20 lightmap 64 spacing 3
ground size 50 cell 5 colour 7f7a4c
house at 0 0 size 6 5 floors 1 door front 0 locked
house at 15 0 size 6 5 floors 1 door front 0 closes
)";

class ScriptedKinds : public CharacterTest {
protected:
    void SetUp() override {
        for (const bake::BakeOutput& output :
             bake::BakeLevel(TwoHouses, "levels/Doors.level", "Media.pack/Doors")) {
            std::ofstream out(m_Folder.Path() / std::filesystem::path(output.Path).filename(),
                              std::ios::binary);
            out.write(reinterpret_cast<const char*>(output.Bytes.data()),
                      static_cast<std::streamsize>(output.Bytes.size()));
        }
        PackageReader package(m_Folder.Path() / "Doors.w9p");
        std::unique_ptr<Level> level = Level::LoadFromPackage(package, "Doors", 0);
        ASSERT_TRUE(level);
        ASSERT_EQ(level->DoorCount(), 2);
        m_Levels->Adopt(std::move(level));
    }
    Level& TheLevel() { return *CurrentLevel(); }
    // Runs the character's queue in small steps for the seconds.
    static void Run(Monster& character, float seconds) {
        for (float t = 0; t < seconds; t += 0.05f) character.Update(0.05f, 0.05f);
    }
    static ActionNode UseDoor(int door, int wanted, const Vector3& at) {
        return ActionNode{action::UseDoor{door, wanted}, at, at, 1.0f};
    }

    test::TempFolder m_Folder;
    Installed<LoadedLevels> m_Levels;
    Installed<SideManager> m_Sides;
};

TEST_F(ScriptedKinds, ADoorInTheWantedStateEndsAtOnceAndAnotherOneOpensAtTheEnd) {
    Monster& merc = Make({15, 0, -4});
    merc.SetSideIndex(m_Sides->LocalSide());
    ASSERT_FALSE(TheLevel().Door(1).Open);
    merc.EnqueueActions(List({UseDoor(1, 1, merc.Position())}));
    Run(merc, 0.05f);
    EXPECT_FALSE(merc.HasActions());
    EXPECT_FALSE(TheLevel().Door(1).Open);

    merc.EnqueueActions(List({UseDoor(1, 0, merc.Position())}));
    Run(merc, 0.5f);
    EXPECT_FALSE(TheLevel().Door(1).Open) << "the door switches at the end of its node";
    Run(merc, 0.7f);
    EXPECT_TRUE(TheLevel().Door(1).Open);
    EXPECT_FALSE(merc.HasActions());
    // The player's character does not close the door behind itself.
}

TEST_F(ScriptedKinds, ALockedDoorStopsTheOrders) {
    Monster& merc = Make({0, 0, -4});
    merc.SetSideIndex(m_Sides->LocalSide());
    merc.EnqueueActions(List({UseDoor(0, 0, merc.Position()), Move({0, 0, -4}, {3, 0, -4}, 2)}));
    Run(merc, 1.1f);
    EXPECT_FALSE(TheLevel().Door(0).Open);
    EXPECT_FALSE(merc.HasActions());
    ExpectNear(merc.Position(), {0, 0, -4});
}

TEST_F(ScriptedKinds, AComputerCharacterClosesADoorThatClosesBehind) {
    int computer = m_Sides->AddSide(true);
    Monster& soldier = Make({15, 0, -4});
    soldier.SetSideIndex(computer);
    soldier.EnqueueActions(
        List({UseDoor(1, 0, soldier.Position()), Move({15, 0, -4}, {15, 0, -1}, 3)}));
    Run(soldier, 1.05f);
    ASSERT_TRUE(TheLevel().Door(1).Open);
    // A second of the walk, a turn to the door, the door shut, then the rest of the walk.
    std::vector<ActionKind> kinds = Kinds(soldier);
    ASSERT_GE(kinds.size(), 4u);
    auto close = std::find(kinds.begin(), kinds.end(), ActionKind::UseDoor);
    ASSERT_NE(close, kinds.end());
    EXPECT_EQ(*std::prev(close), ActionKind::Turn);
    EXPECT_EQ(kinds.back(), ActionKind::Move);
    // What leads up to the closing cannot be cut; the rest of the walk can.
    for (const ActionNode& node : soldier.Actions()) {
        EXPECT_EQ(node.Cancellable, &node == &soldier.Actions().back());
        if (node.Is(ActionKind::UseDoor)) {
            EXPECT_EQ(node.As<action::UseDoor>()->WantedState, 1);
        }
    }
    Run(soldier, 8.0f);
    EXPECT_FALSE(TheLevel().Door(1).Open);
    EXPECT_FALSE(soldier.HasActions());
    // Inside, on the house's floor 0.15 above the ground.
    ExpectNear(soldier.Position(), {15, 0.15f, -1}, 0.05f);
}

TEST_F(ScriptedKinds, AMeetingEndsThePartnersWaitForTheCharacter) {
    Monster& mover = Make({0, 0, -10});
    Monster& partner = Make({2, 0, -10});
    mover.AddBlocker(partner, 5.0f);
    partner.QueueAction(action::Wait{}, partner.Position(), partner.Position(), 3.0f);
    ASSERT_EQ(partner.Actions().size(), 2u);
    mover.EnqueueActions(List({ActionNode{action::MeetCharacter{partner.Id()}, mover.Position(),
                                          mover.Position(), 1.0f}}));
    mover.Update(0.05f, 0.05f);
    EXPECT_FALSE(mover.IsHandlingBlocker(partner.Id()));
    EXPECT_EQ(Kinds(partner), std::vector<ActionKind>{ActionKind::Wait});
}

TEST_F(ScriptedKinds, TwoComputerCharactersWithinReachChatTakingTurns) {
    int computer = m_Sides->AddSide(true);
    Monster& one = Make({30, 0, 10});
    Monster& other = Make({32, 0, 10});
    one.SetSideIndex(computer);
    other.SetSideIndex(computer);
    one.SetOrientation({0, HeadingTo(one.Position(), other.Position()), 0});
    other.SetOrientation({0, HeadingTo(other.Position(), one.Position()), 0});
    ASSERT_TRUE(one.QueueTalkTo(&other, true, 0, 1));
    one.Update(0.05f, 0.05f);
    // The partner waits while the character talks, then they take turns.
    ASSERT_TRUE(other.HasActions());
    const ActionNode& wait = other.Actions().front();
    EXPECT_EQ(wait.Kind(), ActionKind::Wait);
    EXPECT_GE(wait.Total, 3.0f);
    EXPECT_LT(wait.Total, 8.0f);
    ASSERT_GE(one.Actions().size(), 2u);
    EXPECT_EQ(one.Actions().front().Kind(), ActionKind::TalkTo);
    EXPECT_EQ(std::next(one.Actions().begin())->Kind(), ActionKind::Wait);
    EXPECT_EQ(other.Actions().back().Kind() == ActionKind::Wait,
              one.Actions().back().Kind() == ActionKind::TalkTo);
    // Nobody talks for ever.
    Run(one, 40);
    Run(other, 40);
    EXPECT_FALSE(one.HasActions());
    EXPECT_FALSE(other.HasActions());
}

TEST_F(ScriptedKinds, APartnerFacingAwayTurnsFirstAndTheTalkWaitsForItsTurn) {
    int computer = m_Sides->AddSide(true);
    Monster& one = Make({30, 0, 10});
    Monster& other = Make({33, 0, 10});
    one.SetSideIndex(computer);
    other.SetSideIndex(computer);
    one.SetOrientation({0, HeadingTo(one.Position(), other.Position()), 0});
    other.SetOrientation({0, HeadingTo(one.Position(), other.Position()), 0});
    ASSERT_TRUE(one.QueueTalkTo(&other, true, 0, 3));
    one.Update(0.01f, 0.01f);
    ASSERT_TRUE(other.HasActions());
    ASSERT_EQ(other.Actions().front().Kind(), ActionKind::Turn);
    float turn = other.Actions().front().Total;
    ASSERT_GT(turn, 0);
    // Only the partner turns: the next talk lasts as long as that turn.
    ASSERT_FALSE(one.Actions().empty());
    const ActionNode& next = one.Actions().back();
    ASSERT_EQ(next.Kind(), ActionKind::TalkTo);
    EXPECT_NEAR(next.Total, turn, 1e-5f);
    EXPECT_EQ(next.As<action::TalkTo>()->Turns, 2);
}

TEST_F(ScriptedKinds, AComputerCharactersTalkEndsWhenThePartnerHasGoneOrTheWalkUpIsQueued) {
    int computer = m_Sides->AddSide(true);
    Monster& one = Make({-20, 0, 12});
    one.SetSideIndex(computer);
    // A partner taken out of the level holds the talk no longer.
    Monster& gone = Make({-18, 0, 12});
    gone.SetSideIndex(computer);
    ASSERT_TRUE(one.QueueTalkTo(&gone, true, 0, 3));
    m_Registry->RequestDelete(gone.Id());
    m_Registry->DeleteRequested();
    Run(one, 1);
    EXPECT_FALSE(one.HasActions());

    // A member of the player's squad out of reach is walked up to once, not again every frame.
    Monster& merc = Make({-8, 0, 12});
    merc.SetSideIndex(m_Sides->LocalSide());
    ASSERT_TRUE(one.QueueTalkTo(&merc, true, 0, 3));
    one.Update(0.05f, 0.05f);
    std::size_t queued = one.Actions().size();
    one.Update(0.05f, 0.05f);
    EXPECT_LE(one.Actions().size(), queued);
    EXPECT_NE(one.Actions().front().Kind(), ActionKind::TalkTo);
}

TEST_F(ScriptedKinds, GroundProbesAlongALegFindTheGroundOrFail) {
    // The ground ends some 30 m out; probes stand at least 2 m apart.
    EXPECT_TRUE(IsGroundContinuous(TheLevel(), {0, 0, -10}, {0, 0, -20}));
    EXPECT_TRUE(IsGroundContinuous(TheLevel(), {0, 0, -20}, {0, 0, -24.5f}));
    EXPECT_FALSE(IsGroundContinuous(TheLevel(), {0, 0, -20}, {0, 0, -40}));
    // A short leg is probed once, 2 m along its line, beyond its end.
    EXPECT_TRUE(IsGroundContinuous(TheLevel(), {0, 0, -10}, {0, 0, -10.5f}));
    EXPECT_FALSE(IsGroundContinuous(TheLevel(), {0, 0, -33}, {0, 0, -33.5f}));
}

}  // namespace
}  // namespace w9
