#include <gtest/gtest.h>

#include <string_view>

#include "app/application.h"
#include "core/base/installed.h"
#include "core/settings/config.h"
#include "core/settings/game_complexity.h"
#include "gui/gui_context.h"
#include "menus/character_creation.h"
#include "menus/character_selection.h"
#include "menus/new_game_window.h"
#include "menus/settings/game_tab.h"
#include "support/harness.h"
#include "support/village_campaign.h"

namespace w9 {
namespace {

using Tab = SettingsTab::Tab;

class SettingsTest : public testing::Test {
protected:
    void Start() {
        ASSERT_TRUE(game.Start());
        game.RunFrames(1);
    }
    static SettingsTab& Current() { return *dynamic_cast<SettingsTab*>(CurrentScreen()); }
    static GameOptionsTab& GameTab() { return *dynamic_cast<GameOptionsTab*>(CurrentScreen()); }
    // Opens a tab: from outside the settings as the menus do, inside them by its tab button.
    static void Open(Tab tab) {
        if (auto* settings = dynamic_cast<SettingsTab*>(CurrentScreen())) {
            ClickControl(settings->TabButton(tab));
            return;
        }
        constexpr ScreenId Screens[] = {ScreenId::SystemOptions, ScreenId::GameOptions,
                                        ScreenId::EventOptions, ScreenId::ControlOptions};
        ASSERT_TRUE(SwitchScreen(Screens[static_cast<int>(tab)]));
    }
    // Where the pointer is for the next click (a frame takes it from the mouse again).
    static void PointAt(int x, int y) {
        FindGuiContext()->PointerX = x;
        FindGuiContext()->PointerY = y;
    }
    static Config& Settings() { return Installed<Config>::Get(); }
    static GameComplexity& Complexity() { return Installed<GameComplexity>::Get(); }

    GameHarness game{BakedGameOptions()};
};

// Each case walks the tabs: S, G, E and C open the System, Game, Events and Controls tabs; x
// changes a setting (to the number of the step); A, K and O click Apply, Close and OK. The last
// change that was applied is what stays, and a setting no tab touched stays whatever the order.
struct BackupCase {
    std::string_view Steps;
    int Kept;  // the step whose change stays; 0: none
};

class SettingsBackupTest : public SettingsTest, public testing::WithParamInterface<BackupCase> {};

TEST_P(SettingsBackupTest, CloseReturnsToWhatWasLastApplied) {
    Start();
    Settings().ScreenSizeX = 1280;  // as read at start, before any tab opened
    Settings().LastPort = 0;
    int step = 0;
    for (char c : GetParam().Steps) {
        ++step;
        switch (c) {
            case 'S': Open(Tab::System); break;
            case 'G': Open(Tab::Game); break;
            case 'E': Open(Tab::Events); break;
            case 'C': Open(Tab::Controls); break;
            case 'x': Settings().LastPort = step; break;
            case 'A': ClickControl(Current().ApplyButton()); break;
            case 'K': ClickControl(Current().CloseButton()); break;
            case 'O': ClickControl(Current().OkButton()); break;
            default: FAIL() << c;
        }
    }
    EXPECT_EQ(Settings().LastPort, GetParam().Kept);
    EXPECT_EQ(Settings().ScreenSizeX, 1280);
    EXPECT_EQ(FindGameMode()->Screen(), ScreenId::MainMenu);
}

INSTANTIATE_TEST_SUITE_P(TabOrders, SettingsBackupTest,
                         testing::Values(BackupCase{"SxK", 0}, BackupCase{"SxAEK", 2},
                                         BackupCase{"GxEK", 0}, BackupCase{"GxASK", 2},
                                         BackupCase{"ExCK", 0}, BackupCase{"CxAEK", 2},
                                         BackupCase{"GxO", 2}, BackupCase{"SxKGxEK", 0},
                                         BackupCase{"ExAKSxK", 2}, BackupCase{"SxEOGxK", 2},
                                         BackupCase{"CxGxAK", 4}));

TEST_F(SettingsTest, TheGameTabsDifficultyIsKeptByOkAndTakenBackOtherwise) {
    Start();
    ASSERT_EQ(Complexity().Level(), GameComplexity::DefaultLevel);
    Open(Tab::Game);
    ClickControl(GameTab().LevelButton(2));
    EXPECT_EQ(Complexity().Level(), 2);
    EXPECT_TRUE(GameTab().LevelButton(2).Checked);
    EXPECT_FALSE(GameTab().LevelButton(1).Checked);
    ClickControl(GameTab().CloseButton());
    EXPECT_EQ(Complexity().Level(), 1) << "Close takes the level back";

    // A tab button takes it back as well, before the next tab opens: the tab that comes back at
    // once shows the level of the opening.
    Open(Tab::Game);
    ClickControl(GameTab().LevelButton(2));
    Open(Tab::Events);
    Open(Tab::Game);
    EXPECT_EQ(Complexity().Level(), 1);
    EXPECT_TRUE(GameTab().LevelButton(1).Checked);
    game.RunFrames(1);
    EXPECT_EQ(Complexity().Level(), 1);
    ClickControl(GameTab().CloseButton());

    // Applied, the level stays when the tabs change; OK stores it.
    Open(Tab::Game);
    ClickControl(GameTab().LevelButton(0));
    ClickControl(GameTab().ApplyButton());
    Open(Tab::Events);
    game.RunFrames(1);
    EXPECT_EQ(Complexity().Level(), 0);
    EXPECT_EQ(GameComplexity::StoredLevel(), 0);
    Open(Tab::Game);
    ClickControl(GameTab().LevelButton(2));
    ClickControl(GameTab().OkButton());
    game.RunFrames(1);
    EXPECT_EQ(Complexity().Level(), 2);
    EXPECT_EQ(GameComplexity::StoredLevel(), 2);
}

// A click on an option row while another level is chosen turns to the custom level, with the
// options stored for it, and then switches that option; between two rows nothing changes.
TEST_F(SettingsTest, AnOptionClickedOnAPresetLevelTurnsToTheCustomOne) {
    Start();
    Complexity().Apply(2);
    for (int i = 0; i < GameComplexity::FlagCount; ++i) Complexity().SetFlag(i, i == 7);
    ASSERT_FALSE(Complexity().Save());  // the stored custom options
    Complexity().Apply(2);
    Open(Tab::Game);
    GameOptionsTab& tab = GameTab();
    GuiControl& area = tab.OptionsArea();
    float h = ScreenScaleY();
    struct Row {
        float Units;
        int Option;
    } rows[] = {{1, 0},
                {21, 0},
                {23, -1},
                {25.7813f * 4 + 10, 4},
                {25.7813f * 10 + 20, 10},
                {25.7813f * 11 + 2, -1}};
    for (const Row& row : rows) {
        EXPECT_EQ(GameOptionsTab::OptionAt(area.Y, area.Y + int(row.Units * h)), row.Option)
            << row.Units;
    }
    PointAt(area.X + 20, area.Y + int(23 * h));
    ClickControl(area);
    EXPECT_EQ(Complexity().Level(), 2) << "between two rows";
    PointAt(area.X + 20, area.Y + int((25.7813f * 4 + 10) * h));
    ClickControl(area);
    EXPECT_EQ(Complexity().Level(), GameComplexity::CustomLevel);
    EXPECT_TRUE(tab.LevelButton(GameComplexity::CustomLevel).Checked);
    for (int i = 0; i < GameComplexity::FlagCount; ++i) {
        EXPECT_EQ(Complexity().Flag(i), i == 7 || i == 4) << i;
    }
}

TEST_F(SettingsTest, WhileAGameRunsOnlyTheDifficultyStaysAsItIs) {
    Start();
    game.App().SetGameInProgress(true);
    Complexity().Apply(2);
    Settings().SlomoEnabled = true;
    Settings().ASHourly = false;
    Settings().ASEnable = false;
    Open(Tab::Game);
    GameOptionsTab& tab = GameTab();
    ClickControl(tab.LevelButton(0));
    ClickControl(tab.OptionsArea());
    ClickControl(tab.DefaultsButton());
    EXPECT_EQ(Complexity().Level(), 2);
    ClickControl(tab.SlowMotionButton());
    EXPECT_FALSE(Settings().SlomoEnabled);
    ClickControl(tab.EveryHourButton());
    EXPECT_TRUE(Settings().ASHourly);
    EXPECT_TRUE(Settings().ASEnable) << "hourly saves switch the automatic saves on";
    ClickControl(tab.EveryHourButton());
    EXPECT_FALSE(Settings().ASHourly);
    EXPECT_TRUE(Settings().ASEnable) << "and leave them on";
    ClickControl(tab.CloseButton());
    game.RunFrames(1);
    EXPECT_EQ(Complexity().Level(), 2);
}

// A new campaign on the custom difficulty passes through the Game tab: its OK stores the level
// and goes on to the hero's choice, once; later the tab's OK leads back to the main menu.
TEST_F(SettingsTest, TheCustomDifficultysRoadGoesOnToTheHerosChoiceOnce) {
    Start();
    Complexity().Apply(GameComplexity::CustomLevel);
    CampaignBeingMade().CustomDifficultyRequested = true;
    ASSERT_TRUE(SwitchScreen(ScreenId::GameOptions));
    Settings().SlomoEnabled = false;
    ClickControl(GameTab().OkButton());
    EXPECT_NE(dynamic_cast<CharacterSelectionScreen*>(CurrentScreen()), nullptr);
    EXPECT_EQ(FindGameMode()->Type(), GameType::Campaign);
    EXPECT_FALSE(CampaignBeingMade().CustomDifficultyRequested);
    game.RunFrames(1);
    EXPECT_EQ(GameComplexity::StoredLevel(), GameComplexity::CustomLevel);
    Config stored;
    ASSERT_TRUE(stored.Load());
    EXPECT_FALSE(stored.SlomoEnabled) << "OK applied the tab";

    ASSERT_TRUE(SwitchScreen(ScreenId::GameOptions));
    ClickControl(GameTab().OkButton());
    EXPECT_EQ(FindGameMode()->Screen(), ScreenId::MainMenu);
}

}  // namespace
}  // namespace w9
