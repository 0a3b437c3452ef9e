// The roads a player takes through the whole game, by keys alone: into the tutorial from the main
// menu, straight into the village without the menus, to the main menu and back, a second game in
// the same run, the hero's death that ends the game, and quitting.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstddef>
#include <fstream>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/screen_switch.h"
#include "core/base/installed.h"
#include "gui/edit_box.h"
#include "items/item.h"
#include "level/level_frame.h"
#include "level/loaded_levels.h"
#include "menus/character_selection.h"
#include "menus/main_menu.h"
#include "monster/character_passes.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "multiplayer/side_manager.h"
#include "platform/system/virtual_keys.h"
#include "support/harness.h"
#include "support/village_campaign.h"
#include "world/game_mode.h"
#include "world/pause_state.h"

#if defined(W9_SANITIZE)
// The address sanitizer's count of the bytes it has handed out and not yet taken back.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace w9 {
namespace {

class PlayableRoadsTest : public testing::Test {
protected:
    // Starts the game; without the main menu it goes straight into the village.
    void Start(bool withMainMenu) {
        if (!withMainMenu) {
            std::ofstream(game.Folder() / "Config.w9c", std::ios::app) << "\nStartMainMenu  0\n";
        }
        ASSERT_TRUE(game.Start());
        game.RunFrames(3);
    }

    static bool OnScreen(ScreenId id) { return FindGameMode()->Screen() == id; }

    // Game time runs on: the pauses that sightings raise are lifted as a player would.
    void Play(int frames) {
        FindPause()->SwitchAllOff();
        game.RunFrames(frames);
    }

    GameHarness game{BakedGameOptions()};
};

TEST_F(PlayableRoadsTest, NewGameTutorialOpensTheRangeWithASelectedMercenary) {
    Start(true);
    ASSERT_TRUE(OnScreen(ScreenId::MainMenu));
    game.Press('N');
    game.RunFrames(1);
    game.Press('T');
    game.RunFrames(5);
    ASSERT_TRUE(IsLevelLoaded());
    EXPECT_EQ(FindGameMode()->Type(), GameType::Tutorial);
    EXPECT_TRUE(OnScreen(ScreenId::MainHud));
    Monster* hero = MainSelectedCharacter();
    ASSERT_NE(hero, nullptr);
    // Nobody fights on the range: the mercenary lives on.
    Play(600);
    EXPECT_FALSE(hero->IsDead());
}

// With the menus switched off the campaign starts at once, and the hero stands armed with a
// loaded rifle and two full magazines.
TEST_F(PlayableRoadsTest, WithoutTheMenusTheGameStartsInTheVillageWithALoadedRifle) {
    Start(false);
    ASSERT_TRUE(IsLevelLoaded());
    EXPECT_EQ(FindGameMode()->Type(), GameType::Campaign);
    EXPECT_TRUE(OnScreen(ScreenId::MainHud));
    Monster* hero = MainSelectedCharacter();
    ASSERT_NE(hero, nullptr);
    const Item* rifle = hero->ItemInHand();
    ASSERT_NE(rifle, nullptr);
    EXPECT_EQ(rifle->Type().Name, "AR-7 Rifle");
    EXPECT_EQ(rifle->GetRounds(), 30);
    EXPECT_TRUE(hero->CanFireHeldWeapon(false));
    EXPECT_EQ(CountEnemiesOfLocalSide(), 8);
}

// Clicks alone lead from the main menu into the questionnaire: New game, Campaign, the difficulty
// box's OK (queued at once: the box runs its own loop), a face of the line-up, the nickname box
// and, once the typed name has enabled it, Test.
TEST_F(PlayableRoadsTest, ClicksLeadFromTheMainMenuThroughTheLineUpToTheQuestionnaire) {
    Start(true);
    ASSERT_TRUE(OnScreen(ScreenId::MainMenu));
    game.Click(290, 132);  // New game
    game.RunFrames(2);
    game.Click(290, 281);  // Campaign
    game.Click(510, 449);  // OK
    game.RunFrames(10);
    ASSERT_TRUE(OnScreen(ScreenId::CharacterSelection));
    game.RunFrames(10);  // the line-up stands
    auto* lineUp = dynamic_cast<CharacterSelectionScreen*>(CurrentScreen());
    ASSERT_NE(lineUp, nullptr);
    ASSERT_TRUE(lineUp->Interactive());
    game.Click(839, 300);  // the first face, on the right of the line-up
    game.RunFrames(2);
    EXPECT_EQ(lineUp->Chosen(), 0);
    game.Click(172, 737);  // the nickname box
    game.RunFrames(1);
    for (char letter : std::string("Vale")) game.Type(std::uint8_t(letter));
    game.RunFrames(2);
    EXPECT_EQ(lineUp->Nickname().Text(), "Vale");
    game.Click(718, 740);  // Test
    game.RunFrames(30);
    EXPECT_TRUE(OnScreen(ScreenId::CreationDialog));
}

// Escape leaves the fight for the main menu, Continue goes back to it, a second new game in the
// same run opens the tutorial's range with its own mercenary and without the village's people,
// and Quit with Yes ends the program.
TEST_F(PlayableRoadsTest, EscapeContinueASecondGameAndQuit) {
    Start(false);
    ASSERT_TRUE(OnScreen(ScreenId::MainHud));
    game.Press(VirtualKey::Escape);
    game.RunFrames(2);
    ASSERT_TRUE(OnScreen(ScreenId::MainMenu));
    game.Press('C');  // Continue
    game.RunFrames(2);
    EXPECT_TRUE(OnScreen(ScreenId::MainHud));
    EXPECT_TRUE(IsLevelLoaded());

    game.Press(VirtualKey::Escape);
    game.RunFrames(2);
    ASSERT_TRUE(OnScreen(ScreenId::MainMenu));
    game.Press('N');
    game.Press(VirtualKey::Return);  // yes, the running game may end
    game.RunFrames(1);
    game.Press('T');  // the tutorial this time
    game.RunFrames(5);
    ASSERT_TRUE(OnScreen(ScreenId::MainHud));
    ASSERT_TRUE(IsLevelLoaded());
    EXPECT_EQ(FindGameMode()->Type(), GameType::Tutorial);
    ASSERT_NE(MainSelectedCharacter(), nullptr);
    // The range's own mercenary, whom his file gives 60 health, not the village's hero (65).
    EXPECT_EQ(MainSelectedCharacter()->Body().MaxHealth, 60.0f);
    EXPECT_EQ(CountEnemiesOfLocalSide(), 0);
    EXPECT_EQ(PlayerSideCharacters().size(), 1u);

    // The range's mercenary is the hero of this game: the menu lets the player go back to him.
    game.Press(VirtualKey::Escape);
    game.RunFrames(2);
    ASSERT_TRUE(OnScreen(ScreenId::MainMenu));
    game.Press('C');
    game.RunFrames(2);
    EXPECT_TRUE(OnScreen(ScreenId::MainHud));

    game.Press(VirtualKey::Escape);
    game.RunFrames(2);
    ASSERT_TRUE(OnScreen(ScreenId::MainMenu));
    game.Press('Q');
    game.Press(VirtualKey::Return);  // the question's Yes
    EXPECT_TRUE(game.RunUntilEnd());
    EXPECT_EQ(game.ExitCode(), 0);
}

// The militia bring the hero down: the game is over, the hero-death screen leads to the main
// menu, and that menu no longer offers to continue.
TEST_F(PlayableRoadsTest, TheHerosDeathEndsTheGameInTheMainMenu) {
    Start(false);
    ASSERT_NE(MainSelectedCharacter(), nullptr);
    const MonsterId hero = MainSelectedCharacter()->Id();
    // He walks out of the cover by the lane into the field, where the patrol has him, and no
    // beginner's help keeps its rounds off him.
    SetEnemyKillCountdown(0);
    MainSelectedCharacter()->AppendMoveTo(GroundAt(18, 84), int(MoveMode::Walk), 0);
    // He dies, or lies down with nobody of the squad left standing; either ends the game.
    bool fell = false;
    for (int second = 0; second < 600 && !OnScreen(ScreenId::MainMenu); ++second) {
        Play(60);
        const Monster* character = FindMonsterById(hero);
        fell = fell || !character || character->IsDead() || character->IsIncapacitated();
    }
    EXPECT_TRUE(fell);
    ASSERT_TRUE(OnScreen(ScreenId::MainMenu));
    EXPECT_EQ(game.App().EndKind(), EndOfGame::HeroDeath);
    auto* menu = dynamic_cast<MainMenu*>(CurrentScreen());
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->Control(MainMenu::Continue).Greyed);
    // The menu stays: the finished game does not end it again.
    game.RunFrames(180);
    EXPECT_TRUE(OnScreen(ScreenId::MainMenu));
}

// Bytes the allocator hands out at the moment.
std::size_t BytesInUse() {
#if defined(W9_SANITIZE)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// Every new game frees what the one before it held: ten in a row, tutorials and campaigns in
// turn, each played for a few seconds, end with the memory in use once both kinds have run
// twice, give or take what caches keep.
TEST_F(PlayableRoadsTest, TenNewGamesInARowDoNotGrowTheMemoryInUse) {
    constexpr std::size_t Slack = 512 << 10;
    constexpr int SettledRound = 4;
    Start(false);  // the first campaign
    Play(180);
    std::size_t settled = 0;
    for (int round = 2; round <= 10; ++round) {
        game.Press(VirtualKey::Escape);
        game.RunFrames(1);
        ASSERT_TRUE(OnScreen(ScreenId::MainMenu));
        game.Press('N');
        game.Press(VirtualKey::Return);  // yes, the running game may end
        game.RunFrames(1);
        const bool campaign = round % 2 == 1;
        if (campaign) {
            // Without the line-up: the campaign as the game starts it without the menus.
            game.Press(VirtualKey::Escape);
            game.RunFrames(1);
            FindGameMode()->SetType(GameType::Campaign);
            game.App().PostNewGame();
            game.RunFrames(3);
        } else {
            game.Press('T');
            game.RunFrames(5);
        }
        ASSERT_TRUE(IsLevelLoaded()) << round;
        EXPECT_EQ(FindGameMode()->Type(), campaign ? GameType::Campaign : GameType::Tutorial);
        ASSERT_TRUE(OnScreen(ScreenId::MainHud)) << round;
        Play(180);
        if (round == SettledRound) settled = BytesInUse();
    }
    EXPECT_LE(BytesInUse(), settled + Slack);
}

}  // namespace
}  // namespace w9
