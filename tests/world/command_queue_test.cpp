#include "world/command_queue.h"

#include <gtest/gtest.h>

#include <vector>

#include "world/game_mode.h"

namespace w9 {
namespace {

std::vector<CommandType> Types(const CommandQueue& queue) {
    std::vector<CommandType> types;
    for (const Command& command : queue.Commands()) types.push_back(command.Type);
    return types;
}

TEST(CommandQueue, LoaderMarkersAreWalkedPastAndStay) {
    CommandQueue queue;
    queue.Post(CommandType::LoaderMarker);
    queue.Post(CommandType::SwitchScreen).Payload = ScreenId::MainMenu;
    queue.Post(CommandType::LoaderMarker);
    queue.Post(CommandType::RemoveCharacter).Payload = 17;

    auto first = queue.TakeNext();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Type, CommandType::SwitchScreen);
    EXPECT_EQ(std::get<ScreenId>(first->Payload), ScreenId::MainMenu);
    EXPECT_EQ(queue.TakeNext()->Type, CommandType::RemoveCharacter);
    // Only markers remain: the queue has nothing more to carry out.
    EXPECT_FALSE(queue.TakeNext());
    EXPECT_EQ(Types(queue), (std::vector{CommandType::LoaderMarker, CommandType::LoaderMarker}));
}

TEST(CommandQueue, DiscardingAndRemoving) {
    CommandQueue queue;
    queue.Post(CommandType::CharacterDeath, 4);
    queue.Post(CommandType::LoaderMarker);
    queue.Post(CommandType::CharacterDeath, 5);
    queue.Post(CommandType::EnterLevel);
    queue.Remove(CommandType::CharacterDeath, 4);
    EXPECT_EQ(queue.Commands().front().Key, -1);
    queue.DiscardAllButMarkers();
    EXPECT_EQ(Types(queue), (std::vector{CommandType::LoaderMarker}));
}

TEST(CommandQueue, LoadingMeansALevelOrGameIsBeingEntered) {
    CommandQueue queue;
    for (CommandType type :
         {CommandType::None, CommandType::LeaveLevel, CommandType::SwitchScreen}) {
        queue.SetCurrent(type);
        EXPECT_FALSE(queue.IsLoading());
    }
    for (CommandType type :
         {CommandType::EnterLevel, CommandType::NewGame, CommandType::LoadGame}) {
        queue.SetCurrent(type);
        EXPECT_TRUE(queue.IsLoading());
    }
}

TEST(GameMode, RemembersTheLastScreenThatRanTheWorld) {
    GameMode mode;
    int changes = 0;
    bool runChanged = false;
    mode.SetListener([&](ScreenId, RunState, bool changed) {
        ++changes;
        runChanged = changed;
    });
    mode.Set(ScreenId::MainHud, RunState::Tactical);
    EXPECT_TRUE(runChanged);
    mode.Set(ScreenId::Talk, RunState::Tactical);
    EXPECT_FALSE(runChanged);
    mode.Set(ScreenId::SaveGame, RunState::Frozen);
    EXPECT_EQ(mode.LastRunningScreen(), ScreenId::Talk);
    mode.Set(ScreenId::SystemOptions, RunState::Frozen);
    EXPECT_EQ(mode.LastRunningScreen(), ScreenId::Talk);
    mode.Set(ScreenId::StrategicMap, RunState::Strategic);
    EXPECT_EQ(mode.LastRunningScreen(), ScreenId::StrategicMap);
    EXPECT_EQ(mode.LastRunningState(), RunState::Strategic);
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(RunStateOf(ScreenId::CharacterInfo), RunState::Strategic);
    EXPECT_EQ(RunStateOf(ScreenId::ReplayPanel), RunState::Tactical);
    EXPECT_EQ(RunStateOf(ScreenId::HeroDeath), RunState::Frozen);
}

}  // namespace
}  // namespace w9
