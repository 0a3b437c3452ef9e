#include "menus/main_menu.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/application.h"
#include "app/screen_switch.h"
#include "bake/video_recipe.h"
#include "core/base/installed.h"
#include "core/settings/game_complexity.h"
#include "gui/gui_window.h"
#include "menus/console.h"
#include "menus/difficulty_dialog.h"
#include "menus/game_statistics.h"
#include "menus/hero_death_screen.h"
#include "menus/multiplayer_menu.h"
#include "menus/new_game_window.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/roster/sector_roster.h"
#include "platform/system/virtual_keys.h"
#include "render/textures/texture_cache.h"
#include "support/harness.h"
#include "support/village_campaign.h"

namespace w9 {
namespace {

class MainMenuTest : public testing::Test {
protected:
    void Start() {
        ASSERT_TRUE(game.Start());
        game.RunFrames(1);
    }
    MainMenu* Menu() { return dynamic_cast<MainMenu*>(CurrentScreen()); }
    NewGameWindow* NewGame() { return dynamic_cast<NewGameWindow*>(CurrentScreen()); }
    // A game runs, and the roster lists the player's own character (id 0) alive.
    Monster& RunningGameWithHero() {
        game.App().SetGameInProgress(true);
        MonsterRegistry& registry = Installed<MonsterRegistry>::Get();
        registry.SetNextId(MonsterId(0));
        Monster& hero = registry.Create({}, "Merc", true);
        SectorActorEntry entry;
        entry.Id = hero.Id();
        entry.Owned = true;
        SectorActors().Add(std::move(entry));
        return hero;
    }
    // A bare window where a screen still to be written will be.
    static void StandInFor(ScreenId id) {
        Installed<ScreenSwitcher>::Get().Register(
            id, {[id] { return std::make_unique<GuiWindow>(int(id)); }, {}});
    }

    GameHarness game;
};

// The buttons of screens the game does not have yet, and of the intro video it does not ship, are
// greyed; they light up once those are there.
TEST_F(MainMenuTest, WithoutAGameOnlyNewGameQuitAndWhatTheGameHasWork) {
    Start();
    ASSERT_NE(Menu(), nullptr);
    EXPECT_EQ(FindGameMode()->Screen(), ScreenId::MainMenu);
    EXPECT_TRUE(Menu()->Control(MainMenu::Continue).Greyed);
    EXPECT_TRUE(Menu()->Control(MainMenu::Save).Greyed);
    EXPECT_TRUE(Menu()->Control(MainMenu::Load).Greyed);
    EXPECT_TRUE(Menu()->Control(MainMenu::HallOfFame).Disabled);  // not even hit
    EXPECT_FALSE(Menu()->Control(MainMenu::NewGame).Greyed);
    EXPECT_FALSE(Menu()->Control(MainMenu::Quit).Greyed);
    EXPECT_TRUE(Menu()->Control(MainMenu::ReplayIntro).Greyed);
    EXPECT_FALSE(Menu()->Control(MainMenu::Credits).Greyed);
    EXPECT_FALSE(Menu()->Control(MainMenu::Options).Greyed);

    std::filesystem::create_directories(game.Folder() / "Media" / "Video");
    std::ofstream(game.Folder() / "Media" / "Video" / "promo.bik") << "x";
    ASSERT_TRUE(SwitchScreen(ScreenId::NewGame));
    ASSERT_TRUE(SwitchScreen(ScreenId::MainMenu));
    game.RunFrames(1);
    ASSERT_NE(Menu(), nullptr);
    for (MainMenu::Button button : {MainMenu::ReplayIntro, MainMenu::Credits, MainMenu::Options})
        EXPECT_FALSE(Menu()->Control(button).Greyed) << button;
}

// The new-game window repeats the right-hand column, and lights Credits and Options as the main
// menu does when there are screens to open.
TEST_F(MainMenuTest, TheNewGameWindowLightsCreditsAndOptionsWithTheirScreens) {
    Start();
    ASSERT_TRUE(SwitchScreen(ScreenId::NewGame));
    game.RunFrames(1);
    ASSERT_NE(NewGame(), nullptr);
    EXPECT_FALSE(NewGame()->Control(NewGameWindow::Credits).Greyed);
    EXPECT_FALSE(NewGame()->Control(NewGameWindow::Options).Greyed);
}

TEST_F(MainMenuTest, AGameplayRecordAloneEnablesLoad) {
    std::filesystem::create_directories(game.Folder() / "Saves" / "GamePlay");
    std::ofstream(game.Folder() / "Saves" / "GamePlay" / "Match.RSV") << "x";
    std::ofstream(game.Folder() / "Saves" / "notes.txt") << "x";
    Start();
    ASSERT_NE(Menu(), nullptr);
    EXPECT_FALSE(Menu()->Control(MainMenu::Load).Greyed);
}

TEST_F(MainMenuTest, EscapeWithoutAGameAsksToQuitAndYesEndsTheGame) {
    Start();
    game.Press(VirtualKey::Escape);  // Continue is greyed: Quit is clicked
    game.Press(VirtualKey::Return);  // the question's Yes
    EXPECT_TRUE(game.RunUntilEnd());
    EXPECT_EQ(game.ExitCode(), 0);
}

TEST_F(MainMenuTest, EscapeAnsweredNoKeepsTheMenu) {
    Start();
    game.Press(VirtualKey::Escape);
    game.Press(VirtualKey::Escape);  // the question's No
    game.RunFrames(2);
    EXPECT_TRUE(game.App().Running());
    EXPECT_NE(Menu(), nullptr);
}

TEST_F(MainMenuTest, NOpensTheNewGameWindowAndEscapeComesBack) {
    Start();
    FindGameMode()->SetType(GameType::Campaign);
    game.Press('N');
    game.RunFrames(1);
    ASSERT_NE(NewGame(), nullptr);
    EXPECT_EQ(FindGameMode()->Type(), GameType::MultiplayerMenus);
    EXPECT_TRUE(NewGame()->Control(NewGameWindow::HallOfFame).Greyed);
    EXPECT_FALSE(NewGame()->Control(NewGameWindow::Multiplayer).Greyed);
    EXPECT_FALSE(NewGame()->Control(NewGameWindow::Back).Greyed);

    game.Press(VirtualKey::Escape);
    game.RunFrames(1);
    EXPECT_NE(Menu(), nullptr);
}

// Skirmish leads to the multiplayer menu; its keys act as its buttons, Host and Find game only
// once their screens are there, and Escape goes back to the new-game window.
TEST_F(MainMenuTest, TheMultiplayerMenuLeadsToHostingAndFindingAndBack) {
    auto multiplayer = [] { return dynamic_cast<MultiplayerMenu*>(CurrentScreen()); };
    Start();
    ASSERT_TRUE(SwitchScreen(ScreenId::NewGame));
    game.RunFrames(1);
    game.Press('M');
    game.RunFrames(1);
    ASSERT_NE(multiplayer(), nullptr);
    EXPECT_TRUE(multiplayer()->Control(MultiplayerMenu::HallOfFame).Greyed);
    bool hasHost = HasScreen(ScreenId::HostServer), hasJoin = HasScreen(ScreenId::JoinGame);
    EXPECT_EQ(multiplayer()->Control(MultiplayerMenu::HostServer).Greyed, !hasHost);
    EXPECT_EQ(multiplayer()->Control(MultiplayerMenu::FindGame).Greyed, !hasJoin);

    game.Press(VirtualKey::Escape);
    game.RunFrames(1);
    ASSERT_NE(NewGame(), nullptr);

    // Bare windows stand in for the two screens, which open a network session of their own and
    // are tried on the baked game.
    StandInFor(ScreenId::HostServer);
    StandInFor(ScreenId::JoinGame);
    struct Case {
        int Key;
        ScreenId Opens;
    };
    for (Case c : {Case{'H', ScreenId::HostServer}, Case{'F', ScreenId::JoinGame},
                   Case{'B', ScreenId::NewGame}}) {
        ASSERT_TRUE(SwitchScreen(ScreenId::MultiplayerMenu));
        game.RunFrames(1);
        ASSERT_NE(multiplayer(), nullptr);
        EXPECT_FALSE(multiplayer()->Control(MultiplayerMenu::HostServer).Greyed);
        game.Press(c.Key);
        game.RunFrames(1);
        EXPECT_EQ(FindGameMode()->Screen(), c.Opens) << char(c.Key);
    }
}

TEST_F(MainMenuTest, NewGameWhileAGameRunsAsksFirstAndNoKeepsEverything) {
    Start();
    RunningGameWithHero();
    StandInFor(ScreenId::SaveGame);
    ASSERT_TRUE(SwitchScreen(ScreenId::NewGame));
    game.RunFrames(1);
    ASSERT_TRUE(SwitchScreen(ScreenId::MainMenu));
    game.RunFrames(1);
    ASSERT_NE(Menu(), nullptr);
    EXPECT_FALSE(Menu()->Control(MainMenu::Continue).Greyed);
    EXPECT_FALSE(Menu()->Control(MainMenu::Save).Greyed);

    game.Press('N');
    game.Press(VirtualKey::Escape);  // No
    game.RunFrames(2);
    ASSERT_NE(Menu(), nullptr);
    EXPECT_TRUE(game.App().GameInProgress());
    EXPECT_TRUE(Menu()->Control(MainMenu::NewGame).Checked);

    game.App().Statistics().Shots = 40;
    game.Press('N');
    game.Press(VirtualKey::Return);  // Yes
    game.RunFrames(2);
    EXPECT_NE(NewGame(), nullptr);
    EXPECT_FALSE(game.App().GameInProgress());
    EXPECT_EQ(game.App().Statistics().Shots, 0);
}

TEST_F(MainMenuTest, AGameWhoseHeroFellCanNeitherBeContinuedNorSaved) {
    Start();
    RunningGameWithHero().Body().Health = 0;
    ASSERT_TRUE(SwitchScreen(ScreenId::NewGame));
    ASSERT_TRUE(SwitchScreen(ScreenId::MainMenu));
    game.RunFrames(1);
    ASSERT_NE(Menu(), nullptr);
    EXPECT_TRUE(Menu()->Control(MainMenu::Continue).Greyed);
    EXPECT_TRUE(Menu()->Control(MainMenu::Save).Greyed);
}

// A running campaign can be saved from the menu; the tutorial is never saved.
TEST_F(MainMenuTest, SaveIsGreyedInTheTutorialThoughContinueWorks) {
    Start();
    RunningGameWithHero();
    for (bool tutorial : {false, true}) {
        if (tutorial) FindGameMode()->SetType(GameType::Tutorial);
        ASSERT_TRUE(SwitchScreen(ScreenId::NewGame));
        ASSERT_TRUE(SwitchScreen(ScreenId::MainMenu));
        game.RunFrames(1);
        ASSERT_NE(Menu(), nullptr);
        EXPECT_FALSE(Menu()->Control(MainMenu::Continue).Greyed) << tutorial;
        EXPECT_EQ(Menu()->Control(MainMenu::Save).Greyed, tutorial);
    }
}

TEST_F(MainMenuTest, TheTutorialButtonStartsANewTutorialGame) {
    Start();
    game.Press('N');
    game.RunFrames(1);
    game.Press('T');
    game.RunFrames(1);
    EXPECT_EQ(FindGameMode()->Type(), GameType::Tutorial);
}

struct DifficultyCase {
    const char* Name;
    int Key;  // the answer to the dialog
    bool CampaignStarts;
};

class DifficultyTest : public MainMenuTest, public testing::WithParamInterface<DifficultyCase> {};

TEST_P(DifficultyTest, TheCampaignButtonAsksTheDifficulty) {
    const DifficultyCase& c = GetParam();
    Start();
    game.Press('N');
    game.RunFrames(1);
    ASSERT_NE(NewGame(), nullptr);
    // The dialog runs inside the campaign button's release and takes the next key.
    game.Press('C');
    game.Press(c.Key);
    game.RunFrames(2);
    EXPECT_EQ(Installed<GameComplexity>::Get().Level(), GameComplexity::DefaultLevel);
    EXPECT_EQ(FindGameMode()->Type(),
              c.CampaignStarts ? GameType::Campaign : GameType::MultiplayerMenus);
}

INSTANTIATE_TEST_SUITE_P(Answers, DifficultyTest,
                         testing::Values(DifficultyCase{"Escape", VirtualKey::Escape, false},
                                         DifficultyCase{"Enter", VirtualKey::Return, true},
                                         DifficultyCase{"Space", VirtualKey::Space, true}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(MainMenuTest, TheDialogAppliesEachClickedLevelWhateverTheAnswer) {
    Start();
    GameComplexity& complexity = Installed<GameComplexity>::Get();
    DifficultyDialog dialog;
    EXPECT_EQ(complexity.Level(), 1);
    EXPECT_TRUE(dialog.LevelButton(1).Checked);
    ClickControl(dialog.LevelButton(2));
    EXPECT_EQ(complexity.Level(), 2);
    EXPECT_TRUE(dialog.LevelButton(2).Checked);
    EXPECT_FALSE(dialog.LevelButton(1).Checked);
    EXPECT_FALSE(dialog.CustomChosen());
    // A checked level stays checked when clicked again.
    ClickControl(dialog.LevelButton(2));
    EXPECT_TRUE(dialog.LevelButton(2).Checked);
}

// Custom leads to the game options screen.
TEST_F(MainMenuTest, CustomIsOfferedAndChosenLikeTheOtherLevels) {
    Start();
    GameComplexity& complexity = Installed<GameComplexity>::Get();
    DifficultyDialog dialog;
    EXPECT_FALSE(dialog.LevelButton(3).Greyed);
    ClickControl(dialog.LevelButton(3));
    EXPECT_TRUE(dialog.CustomChosen());
    EXPECT_EQ(complexity.Level(), 3);
}

TEST_F(MainMenuTest, WithoutVideosTheDeathScreenLeadsToTheMainMenuAfterAFrame) {
    Start();
    game.Press('N');
    game.RunFrames(1);
    game.App().ShowHeroDeath("Killed^in action");
    EXPECT_EQ(game.App().EndKind(), EndOfGame::HeroDeath);
    auto* screen = dynamic_cast<HeroDeathScreen*>(CurrentScreen());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->Caption(), (std::vector<std::string>{"Killed", "in action"}));
    EXPECT_FALSE(screen->Playing());
    game.RunFrames(1);
    EXPECT_NE(Menu(), nullptr);
}

TEST_F(MainMenuTest, AVideoThatCannotPlayEndsAtOnceAndReturnsOnlyOnce) {
    Start();
    Installed<Config>::Get().ShowVideo = true;
    ASSERT_TRUE(SwitchScreen(ScreenId::HeroDeath));
    auto* screen = dynamic_cast<HeroDeathScreen*>(CurrentScreen());
    ASSERT_NE(screen, nullptr);
    int returns = 0;
    EXPECT_FALSE(screen->PlayVideo(
        "Media\\Video\\none.bik", [&] { ++returns; }, true));
    EXPECT_EQ(returns, 1);
    EXPECT_TRUE(screen->OnKey('A'));
    EXPECT_TRUE(screen->OnKey(VirtualKey::Escape));
    EXPECT_EQ(returns, 1);
}

// A video on the screen plays on through the frames, whatever the pointer does, until a key ends
// it; then the main menu follows.
TEST_F(MainMenuTest, TheDeathVideoPlaysUntilAKey) {
    Start();
    Installed<Config>::Get().ShowVideo = true;
    bake::VideoScript script = bake::ParseVideoScript(
        "video herodeath.bik\nsize 64 48\nrate 10\nlength 5\nfill #806040\n", "test.video");
    std::filesystem::create_directories(game.Folder() / "Media" / "Video");
    std::vector<std::uint8_t> bytes = bake::RenderVideo(script, {}, "test.video");
    std::ofstream(game.Folder() / "Media" / "Video" / "herodeath.bik", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    StartHeroDeathScreen("Killed");
    auto* screen = dynamic_cast<HeroDeathScreen*>(CurrentScreen());
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->Playing());
    // Fitted: the 64 x 48 picture grows until one side fills the screen.
    float fit =
        std::min(float(game.App().ScreenWidth()) / 64, float(game.App().ScreenHeight()) / 48);
    EXPECT_FLOAT_EQ(screen->Scale(), fit);
    game.RunFrames(5);
    ASSERT_EQ(CurrentScreen(), screen);
    EXPECT_TRUE(screen->Playing());
    game.Press('A');
    game.RunFrames(2);
    EXPECT_NE(Menu(), nullptr);
}

// A click on a target of the menu shoots it: one hole round the pointer in its picture, and the
// pointer kicks 10 to 17 pixels right and 11 to 18 up.
TEST(MenuShot, AClickOnATargetLeavesOneHoleThereAndKicksThePointer) {
    GameHarness game{BakedGameOptions()};
    ASSERT_TRUE(game.Start());
    game.RunFrames(1);
    auto* menu = dynamic_cast<MainMenu*>(CurrentScreen());
    ASSERT_NE(menu, nullptr);
    GuiControl& target = *menu->Target(2);
    TextureResource* picture = target.Picture.Normal;
    ASSERT_NE(picture, nullptr);
    TextureCache& cache = Installed<TextureCache>::Get();
    auto texels = [&] {
        gfx::PixelView<const gfx::Color> view = cache.Device().Pixels(cache.TextureOf(picture));
        return std::vector<gfx::Color>(view.Pixels.begin(), view.Pixels.end());
    };
    std::vector<gfx::Color> before = texels();
    int x = target.X + target.Width / 2;
    int y = target.Y + target.Height / 2;
    // The mouse button comes up later, where the kick left the pointer; within the frame of the
    // shot the pointer glides back towards the point shot at by at most 3 pixels in each direction.
    game.Events().Push(MouseEvent{MouseMessage::Move, x, y});
    game.Events().Push(MouseEvent{MouseMessage::LeftDown, x, y});
    game.RunFrames(1);
    const VirtualCursor& cursor = game.App().Input().Cursor();
    EXPECT_GE(cursor.X() - x, 10 - 3);
    EXPECT_LE(cursor.X() - x, 17);
    EXPECT_GE(y - cursor.Y(), 11 - 3);
    EXPECT_LE(y - cursor.Y(), 18);
    game.Events().Push(MouseEvent{MouseMessage::LeftUp, cursor.X(), cursor.Y()});
    game.RunFrames(1);
    // The changed texels lie within one hole's size round the point shot at.
    std::vector<gfx::Color> after = texels();
    int width = cache.Device().Pixels(cache.TextureOf(picture)).Width;
    float centreX =
        float(x - target.X) / picture->ScaleX + (picture->IsSprite() ? picture->Rect.Left : 0);
    float centreY =
        float(y - target.Y) / picture->ScaleY + (picture->IsSprite() ? picture->Rect.Top : 0);
    int holeSide = int(menu->Hole(0, 2)->SourceWidth);
    int changed = 0;
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (after[i] == before[i]) continue;
        ++changed;
        int tx = int(i) % width, ty = int(i) / width;
        ASSERT_LE(std::abs(float(tx) - centreX), float(holeSide) / 2 + 1) << tx << "," << ty;
        ASSERT_LE(std::abs(float(ty) - centreY), float(holeSide) / 2 + 1) << tx << "," << ty;
    }
    EXPECT_GT(changed, 0);
}

TEST(HeroDeathCaption, KeepsTenLinesOf255Characters) {
    HeroDeathScreen screen;
    std::string text;
    for (int i = 0; i < 12; ++i) {
        text.append(300, char('a' + i));
        text.push_back('^');
    }
    screen.SetCaption(text);
    ASSERT_EQ(screen.Caption().size(), 10u);
    EXPECT_EQ(screen.Caption()[9], std::string(255, 'j'));
    screen.SetCaption("");
    EXPECT_TRUE(screen.Caption().empty());
}

}  // namespace
}  // namespace w9
