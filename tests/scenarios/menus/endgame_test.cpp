// The end of a campaign on the baked starter data: a won campaign plays its outro, then the hall
// of fame with the new entry, then the credits and the main menu; a second campaign in the same
// run adds a second entry. The campaign is won by the starter quest's own goal (the village and
// then the militia's two sectors beyond it taken) and by the console's win.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/application.h"
#include "control/hud/main_hud.h"
#include "core/base/installed.h"
#include "level/level_frame.h"
#include "menus/console_window.h"
#include "menus/endgame/credits_screen.h"
#include "menus/endgame/hall_of_fame.h"
#include "menus/endgame/hall_of_fame_screen.h"
#include "menus/endgame/outro_screen.h"
#include "menus/game_statistics.h"
#include "menus/load_counts.h"
#include "menus/main_menu.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "platform/system/virtual_keys.h"
#include "strategy/strat_squad.h"
#include "support/harness.h"
#include "support/village_campaign.h"
#include "world/game_mode.h"
#include "world/game_timer.h"
#include "world/pause_state.h"

namespace w9 {
namespace {

constexpr int FramesPerSecond = 60;

template <class Screen>
Screen* Current() {
    return dynamic_cast<Screen*>(CurrentScreen());
}

void KillAll(const std::vector<Monster*>& characters) {
    for (Monster* character : characters) character->Die();
}

// From the outro's first frame through the hall of fame and the credits to the main menu. The
// hall of fame shows `entries` entries with the new one, named `name`, selected at `rank`.
void PlayOutTheEnd(GameHarness& game, std::size_t frames, std::size_t entries, int rank,
                   const std::string& name) {
    OutroScreen* outro = Current<OutroScreen>();
    ASSERT_NE(outro, nullptr);
    ASSERT_NE(outro->CurrentFrame(), nullptr);
    EXPECT_FALSE(outro->Comment().Lines().empty());
    EXPECT_EQ(FindGameMode()->Run(), RunState::Frozen);
    EXPECT_FALSE(FindPause()->IsPaused());
    for (std::size_t i = 0; i < frames; ++i) {
        ASSERT_NE(Current<OutroScreen>(), nullptr) << "frame " << i;
        EXPECT_EQ(Current<OutroScreen>()->FrameIndex(), static_cast<int>(i));
        game.Press(VirtualKey::Space);
        game.RunFrames(1);
    }
    // Without videos the final one is passed over.
    game.RunFrames(2);
    HallOfFameScreen* hall = Current<HallOfFameScreen>();
    ASSERT_NE(hall, nullptr);
    ASSERT_EQ(hall->List().Entries.Entries.size(), entries);
    EXPECT_EQ(hall->Selected(), rank);
    ASSERT_NE(hall->SelectedEntry(), nullptr);
    EXPECT_EQ(hall->SelectedEntry()->Name, name);
    EXPECT_NE(hall->SelectedEntry()->Picture, nullptr);
    EXPECT_FALSE(hall->SelectedEntry()->Statistics.FinishedOn.empty());
    EXPECT_EQ(hall->Details().RowCount(), 11);

    game.Press(VirtualKey::Escape);
    game.RunFrames(2);
    CreditsScreen* credits = Current<CreditsScreen>();
    ASSERT_NE(credits, nullptr);
    EXPECT_GT(credits->Items().size(), 5u);
    EXPECT_EQ(credits->Slides().Count, 3);
    game.RunFrames(FramesPerSecond);
    EXPECT_GT(credits->VisibleItems(), 0);

    game.Press(VirtualKey::Escape);
    game.RunFrames(2);
    MainMenu* menu = Current<MainMenu>();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->Control(MainMenu::HallOfFame).Disabled);
    EXPECT_FALSE(menu->Control(MainMenu::Credits).Greyed);
}

// The pictures of the village after the fight belong to the village: a squad that enters another
// sector before they come does not see them there, in the middle of its next fight.
TEST(Endgame, TheVillagesPicturesAreNotShownOnceTheSquadIsInAnotherSector) {
    GameHarness game{BakedGameOptions()};
    ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game));
    PlayUnpaused(game, FramesPerSecond);
    KillAll(LivingEnemiesOfPlayer());
    PlayUnpaused(game, 2);
    ASSERT_EQ(Current<OutroScreen>(), nullptr);
    ASSERT_NO_FATAL_FAILURE(EnterSectorByOrder(game, "Crossroads"));
    KillAll(LivingEnemiesOfPlayer());
    for (int frame = 0; frame < 20 * FramesPerSecond; ++frame) {
        PlayUnpaused(game, 1);
        ASSERT_EQ(Current<OutroScreen>(), nullptr) << "frame " << frame;
    }
    EXPECT_EQ(game.App().EndArgument(), 0);
}

TEST(Endgame, TwoWonCampaignsReachTheCreditsAndLeaveTwoEntries) {
    GameHarness game{BakedGameOptions()};
    ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game));
    ASSERT_NE(FindMonsterById(MonsterId(0)), nullptr);
    const std::string hero = FindMonsterById(MonsterId(0))->Name();
    ASSERT_FALSE(hero.empty());
    // Three loads of this campaign: the entry takes the campaign's count, not the record's.
    GameStatistics& statistics = Installed<GameStatistics>::Get();
    for (int i = 0; i < 3; ++i) statistics.CountLoad();
    statistics.LoadsCount = 7;

    // The starter quest: both patrols fall, the pictures of the village after the fight are
    // shown and the game goes on, for the village alone does not win the campaign however long
    // the squad stays; it is won once the militia's two sectors beyond the village are taken.
    PlayUnpaused(game, FramesPerSecond);
    KillAll(LivingEnemiesOfPlayer());
    ASSERT_NO_FATAL_FAILURE(SeeTheVillageAfterTheFight(game));
    PlayUnpaused(game, FramesPerSecond);
    FindGameTimer()->AdvanceTime(3600);
    PlayUnpaused(game, 2);
    ASSERT_EQ(Current<OutroScreen>(), nullptr);
    ASSERT_NO_FATAL_FAILURE(TakeTheMilitiasSectors(game));
    EXPECT_EQ(game.App().EndKind(), EndOfGame::HallOfFame);
    EXPECT_EQ(game.App().EndArgument(), 0);
    EXPECT_FALSE(game.App().GameInProgress());
    ASSERT_NO_FATAL_FAILURE(PlayOutTheEnd(game, 4, 1, 0, hero));

    std::optional<HallOfFame> file = ReadHallOfFameFile(false);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->LineId, 1);
    EXPECT_EQ(file->Selected, 0);
    EXPECT_EQ(file->Entries.at(0).Statistics.LoadsCount, 3);
    EXPECT_TRUE(std::filesystem::exists(game.Folder() / "Saves" / "HallOfFame" / "Shot0.bmp"));

    // A second campaign in the same run, won at once from the console with the second outro
    // after a cheat, so its entry carries the marker in place of a name. It played for less
    // time, so it ranks first.
    // The main menu's New game clears the statistics.
    statistics.Clear();
    FindGameMode()->SetType(GameType::Campaign);
    game.App().PostNewGame();
    game.RunFrames(3);
    ASSERT_TRUE(game.App().GameInProgress());
    ASSERT_NE(FindConsole(), nullptr);
    // Without its number the command does nothing, but it is a cheat all the same.
    FindConsole()->Execute("win");
    game.RunFrames(1);
    EXPECT_EQ(Current<OutroScreen>(), nullptr);
    FindConsole()->Execute("win 1");
    game.RunFrames(1);
    ASSERT_NO_FATAL_FAILURE(PlayOutTheEnd(game, 3, 2, 0, "CHEAT"));
    file = ReadHallOfFameFile(false);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(file->LineId, 2);
    EXPECT_EQ(file->Entries.at(1).Name, hero);

    // Opened from the main menu after an outro in this run, it still closes into the credits.
    SwitchScreen(ScreenId::HallOfFame);
    game.RunFrames(1);
    ASSERT_NE(Current<HallOfFameScreen>(), nullptr);
    game.Press(VirtualKey::Down);
    game.RunFrames(1);
    EXPECT_EQ(Current<HallOfFameScreen>()->Selected(), 1);
    game.Press(VirtualKey::Down);
    game.RunFrames(1);
    EXPECT_EQ(Current<HallOfFameScreen>()->Selected(), 0);
    game.Press(VirtualKey::Escape);
    game.RunFrames(2);
    EXPECT_NE(Current<CreditsScreen>(), nullptr);
}

// The road a player takes: straight into the village, both patrols fall, the pictures of the
// village after the fight, then a click on the HUD's button that leaves the sector, which shows
// while the squad stands where it came in. The squad walks out onto the strategic map; from there
// it takes the militia's checkpoint and camp, and the campaign is won. The keys lead through the
// outro, the hall of fame and the credits to the main menu.
TEST(Endgame, TheVillageAndTheMilitiasTwoSectorsWinTheCampaign) {
    GameHarness game{BakedGameOptions()};
    std::ofstream(game.Folder() / "Config.w9c", std::ios::app) << "\nStartMainMenu  0\n";
    ASSERT_TRUE(game.Start());
    game.RunFrames(3);
    ASSERT_TRUE(IsLevelLoaded());
    ASSERT_NE(FindMonsterById(MonsterId(0)), nullptr);
    const std::string hero = FindMonsterById(MonsterId(0))->Name();
    PlayUnpaused(game, FramesPerSecond);
    KillAll(LivingEnemiesOfPlayer());
    ASSERT_NO_FATAL_FAILURE(SeeTheVillageAfterTheFight(game));

    MainHud* hud = Current<MainHud>();
    ASSERT_NE(hud, nullptr);
    PlayUnpaused(game, 2);
    GuiControl* leave = hud->LeaveButton();
    ASSERT_NE(leave, nullptr);
    ASSERT_FALSE(leave->Hidden);
    game.Click(leave->X + leave->Width / 2, leave->Y + leave->Height / 2);
    game.RunFrames(2);
    ASSERT_FALSE(StratSquads().empty());
    const StratSquad& squad = *StratSquads().front();
    for (int i = 0; i < 60 * FramesPerSecond && squad.State != SquadState::Travelling; ++i) {
        PlayUnpaused(game, 1);
    }
    ASSERT_EQ(squad.State, SquadState::Travelling);
    EXPECT_TRUE(FindGameMode()->Is(ScreenId::StrategicMap));
    EXPECT_EQ(Current<OutroScreen>(), nullptr);
    ASSERT_NO_FATAL_FAILURE(TakeTheMilitiasSectors(game));
    EXPECT_EQ(game.App().EndKind(), EndOfGame::HallOfFame);
    EXPECT_EQ(game.App().EndArgument(), 0);
    ASSERT_NO_FATAL_FAILURE(PlayOutTheEnd(game, 4, 1, 0, hero));
}

TEST(Endgame, WithoutAnEntryFileTheHallOfFameGivesWayToTheMainMenu) {
    GameHarness game{BakedGameOptions()};
    ASSERT_TRUE(game.Start());
    game.RunFrames(1);
    ASSERT_NE(Current<MainMenu>(), nullptr);
    EXPECT_TRUE(Current<MainMenu>()->Control(MainMenu::HallOfFame).Disabled);
    ASSERT_TRUE(SwitchScreen(ScreenId::HallOfFame));
    game.RunFrames(2);
    EXPECT_NE(Current<MainMenu>(), nullptr);
}

TEST(Endgame, ADamagedEntryFileIsLoggedAndShowsNoEntries) {
    HarnessOptions options = BakedGameOptions();
    options.ExpectedErrors.emplace_back("is damaged and was not read");
    GameHarness game{options};
    ASSERT_TRUE(game.Start());
    game.RunFrames(1);
    std::filesystem::create_directories(game.Folder() / "Saves" / "HallOfFame");
    std::ofstream(game.Folder() / "Saves" / "HallOfFame" / "HOF.dir") << "not a table";
    ASSERT_TRUE(SwitchScreen(ScreenId::HallOfFame));
    game.RunFrames(2);
    HallOfFameScreen* hall = Current<HallOfFameScreen>();
    ASSERT_NE(hall, nullptr);
    EXPECT_TRUE(hall->List().Entries.Entries.empty());
    EXPECT_EQ(hall->SelectedEntry(), nullptr);
    EXPECT_FALSE(game.ErrorLines().empty());
}

}  // namespace
}  // namespace w9
