#include "world/pause_state.h"

#include <gtest/gtest.h>

#include <string>

#include "core/files/text_reader.h"
#include "core/files/text_stream.h"

#include <fmt/format.h>
#include <vector>

namespace w9 {
namespace {

struct Surroundings : PauseSurroundings {
    bool IsMultiplayer() override { return Multiplayer; }
    int LocalSide() override { return Local; }
    bool PauseSoundWanted() override { return true; }
    void PlayInterfaceSound(std::string_view name) override { Told.emplace_back(name); }
    void PostTutorialEvent(std::string_view text) override { Told.emplace_back(text); }
    void SendPauseRequest(PauseKind kind, bool on) override {
        Told.push_back(fmt::format("request {} {}", static_cast<int>(kind), on ? "on" : "off"));
    }
    void SendPauseBlock(std::span<const std::byte> block) override {
        Blocks.emplace_back(block.begin(), block.end());
    }
    void AnnounceRealTime() override { Told.emplace_back("Real-Time"); }
    PauseSideInfo Side(int side) override {
        return side < int(Sides.size()) ? Sides[std::size_t(side)] : PauseSideInfo{};
    }

    bool Multiplayer = false;
    std::vector<PauseSideInfo> Sides;
    int Local = 0;
    std::vector<std::string> Told;
    std::vector<std::vector<std::byte>> Blocks;
};

TEST(PauseState, PausingAnnouncesAndSoundsOnlyWhenTimeStops) {
    Surroundings around;
    PauseState pause(around);
    pause.SetPause(true);
    EXPECT_TRUE(pause.IsPaused());
    EXPECT_EQ(around.Told, (std::vector<std::string>{"GUI\\Pause1.wav", "Game Paused"}));

    around.Told.clear();
    pause.SetPause(false);
    pause.SetHardPause(true);
    around.Told.clear();
    // Already stopped by the hard pause: the pause changes its flag but plays nothing.
    pause.SetPause(true);
    EXPECT_EQ(around.Told, (std::vector<std::string>{"Game Paused"}));
    pause.SetPause(true);
    EXPECT_EQ(around.Told.size(), 1u);
}

TEST(PauseState, SlowMotionModeLetsTimeRunThroughPauses) {
    Surroundings around;
    PauseState pause(around);
    pause.SetSlowMotionMode(true);
    pause.SetHardPause(true);
    EXPECT_FALSE(pause.IsPaused());
}

TEST(PauseState, AScheduledHardPauseFollowsItsDelay) {
    Surroundings around;
    PauseState pause(around);
    pause.ScheduleHardPause(1.0f);
    pause.ScheduleHardPause(0.5f);  // a shorter delay does not bring it forward
    EXPECT_FLOAT_EQ(pause.Countdown(), 1.0f);
    pause.CountDown(0.6f);
    EXPECT_FALSE(pause.HardPause());
    pause.CountDown(0.6f);
    EXPECT_TRUE(pause.HardPause());

    pause.RequestHardPause(false);
    EXPECT_EQ(pause.Countdown(), 0);
    pause.ScheduleHardPause(0);
    EXPECT_TRUE(pause.HardPause());
}

TEST(PauseState, SavedWordRoundTrips) {
    Surroundings around;
    PauseState pause(around);
    pause.SetHardPause(true);
    pause.SetAutoPause(true);
    EXPECT_EQ(pause.FlagsWord(), 6);
    PauseState loaded(around);
    loaded.ApplySaved(5, false);
    EXPECT_TRUE(loaded.Pause());
    EXPECT_FALSE(loaded.HardPause());
    EXPECT_TRUE(loaded.AutoPause());
}

TEST(PauseState, SavedBlocksKeepSlowMotionOnlyInNetworkGames) {
    for (bool network : {false, true}) {
        Surroundings around;
        around.Multiplayer = network;
        PauseState pause(around);
        pause.SetHardPause(true);
        pause.SetSlowMotionMode(true);
        TextStream stream = TextStream::Deferred();
        pause.Write(stream);

        PauseState loaded(around);
        TextReader reader = TextReader::OverMemory(stream.Text());
        reader.DefineBoolWords();
        loaded.Read(reader);
        EXPECT_TRUE(loaded.HardPause()) << network;
        EXPECT_EQ(loaded.SlowMotionMode(), network);
    }
}

TEST(PauseState, NetworkRequestsBecomeMessagesAndRespectTheBudget) {
    Surroundings around;
    around.Multiplayer = true;
    around.Local = 1;
    PauseState pause(around);
    pause.InitBudgets({10.0f, false, false, 1.0f});
    around.Told.clear();
    pause.RequestPause(true);
    EXPECT_EQ(around.Told, (std::vector<std::string>{"request 1 on"}));
    EXPECT_FALSE(pause.Pause());  // only the answer from the server pauses

    pause.SetSidePauseFlag(PauseKind::Pause, true, 1);
    EXPECT_TRUE(pause.Pause());
    EXPECT_FLOAT_EQ(pause.DrainRate(1), 1.0f);
    ASSERT_EQ(around.Blocks.size(), 1u);

    // Ten seconds of pause use the budget up; the side then plays in real time.
    around.Told.clear();
    pause.TickBudgets(6.0f);
    pause.TickBudgets(6.0f);
    EXPECT_EQ(pause.RemainingBudget(1), -1);
    EXPECT_EQ(around.Told, (std::vector<std::string>{"request 1 off", "Real-Time"}));
    around.Told.clear();
    pause.RequestPause(true);
    EXPECT_TRUE(around.Told.empty());
}

// With the team's budget shared, a team's players split the pause time by their sides' members;
// a computer side gets none. Otherwise every side has it whole.
TEST(PauseState, ATeamSharesItsPauseTimeByItsSidesMembers) {
    Surroundings around;
    around.Multiplayer = true;
    around.Sides = {{true, 0, 3}, {true, 1, 2}, {true, 0, 1}, {false, 1, 4}};
    PauseState pause(around);
    pause.TickBudgets(5.0f);
    pause.InitBudgets({60.0f, true, false, 1.0f});
    EXPECT_FLOAT_EQ(pause.Budget(0), 45.0f);
    EXPECT_FLOAT_EQ(pause.Budget(1), 60.0f);
    EXPECT_FLOAT_EQ(pause.Budget(2), 15.0f);
    EXPECT_FLOAT_EQ(pause.Budget(3), 0.0f);
    EXPECT_FLOAT_EQ(pause.RemainingBudget(2), 15.0f);
    EXPECT_EQ(pause.MatchRealTime(), 0) << "a new match's time starts from nothing";
    pause.InitBudgets({60.0f, false, false, 1.0f});
    for (int side = 0; side < 4; ++side) EXPECT_FLOAT_EQ(pause.Budget(side), 60.0f) << side;
}

TEST(PauseState, ReceivedBlocksAreCheckedAndSidesStayInTheirSlots) {
    Surroundings around;
    around.Multiplayer = true;
    PauseState sender(around);
    sender.InitBudgets({30.0f, false, false, 1.0f});
    sender.SetSidePauseFlag(PauseKind::Hard, true, 3);
    sender.SetSidePauseFlag(PauseKind::Pause, true, 12);  // no such slot
    auto block = sender.BuildBlock();

    PauseState receiver(around);
    receiver.ApplyBlock(std::span(block).first(40));
    EXPECT_FALSE(receiver.HardPause());
    receiver.ApplyBlock(block);
    EXPECT_TRUE(receiver.HardPause());
    EXPECT_FALSE(receiver.Pause());
    EXPECT_EQ(receiver.SideFlags(3), PauseBit::Hard);
    EXPECT_FLOAT_EQ(receiver.RemainingBudget(3), 30.0f);
    EXPECT_FLOAT_EQ(receiver.DrainRate(3), 1.0f);
    EXPECT_EQ(receiver.SideFlags(12), 0);
}

}  // namespace
}  // namespace w9
