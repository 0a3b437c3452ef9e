#include "menus/console_window.h"

#include <gtest/gtest.h>

#include "app/screen_switch.h"
#include "core/base/installed.h"
#include "gui/edit_box.h"
#include "gui/gui_fixture.h"
#include "menus/main_menu.h"
#include "menus/new_game_window.h"
#include "platform/system/virtual_keys.h"
#include "support/harness.h"
#include "world/console_variables.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

TEST(SplitConsoleLine, QuotesKeepBlanksAndEmptyQuotesAreAWord) {
    struct Case {
        const char* Line;
        std::vector<std::string> Words;
    };
    for (const Case& c :
         {Case{"a \"b c\" d", {"a", "b c", "d"}}, Case{"  say   hello ", {"say", "hello"}},
          Case{"x \"\" y", {"x", "", "y"}}, Case{"open \"not closed", {"open", "not closed"}},
          Case{"    ", {}}, Case{"", {}}}) {
        EXPECT_EQ(SplitConsoleLine(c.Line), c.Words) << c.Line;
    }
}

class ConsoleTest : public test::GuiFixture {
protected:
    ConsoleTest() {
        console.RegisterCommand("switchSilencerDamage",
                                [this](auto) { ran.push_back("silencer"); });
        console.RegisterCommand("Switch3Percent", [this](auto) { ran.push_back("3"); });
        console.RegisterCommand("switchOpticsDamage", [this](auto words) {
            ran.push_back("optics " + std::to_string(words.size()));
        });
        console.RegisterCommand(
            "kill", [this](auto) { ran.push_back("kill"); }, true);
    }
    std::vector<std::string> Printed() const {
        std::vector<std::string> lines;
        for (const TextList::Line& line : console.Output().Lines()) lines.push_back(line.Source);
        return lines;
    }
    Argb LastColourOf(std::string_view text) const {
        Argb colour = 0;
        for (const TextList::Line& line : console.Output().Lines()) {
            if (line.Source == text) colour = line.Colour;
        }
        return colour;
    }
    void Type(std::string_view text) {
        console.EditLine().SetText(text);
        console.EditLine().HandleKey(VirtualKey::End);
    }

    Installed<ConsoleVariables> variables;
    Installed<GameMode> mode;
    Console console;
    std::vector<std::string> ran;
};

TEST_F(ConsoleTest, TheToggleKeyOpensSlidingAndClosesAtOnce) {
    EXPECT_FALSE(console.HandleKey('A'));
    EXPECT_TRUE(console.HandleKey(Console::ToggleKey));
    EXPECT_EQ(ConsoleVars().ConsoleActive, 1);
    EXPECT_EQ(console.Slide(), 1);
    for (int i = 0; i < 100 && console.Slide() != 0; ++i) console.Draw(0.02f);
    EXPECT_EQ(console.Slide(), 0);
    EXPECT_EQ(console.CurrentMode(), Console::Mode::Normal);
    float normal = console.Offset();
    EXPECT_LT(normal, 0);

    Keys.Press(VirtualKey::Shift);
    console.HandleKey(Console::ToggleKey);  // full, sliding down
    for (int i = 0; i < 100 && console.Slide() != 0; ++i) console.Draw(0.02f);
    EXPECT_EQ(console.Offset(), 0);
    Keys.Release(VirtualKey::Shift);

    EXPECT_TRUE(console.HandleKey('Q'));  // every key is the console's while it shows
    console.HandleKey(Console::ToggleKey);
    EXPECT_EQ(ConsoleVars().ConsoleActive, 0);
    EXPECT_LT(console.Offset(), normal);
    // The key's character that follows the closing is the console's too, not the screen's;
    // a later one is the screen's.
    EXPECT_TRUE(console.HandleCharacter('`'));
    EXPECT_FALSE(console.HandleCharacter('`'));
    EXPECT_FALSE(console.HandleCharacter('q'));
}

TEST_F(ConsoleTest, ALineRunsItsCommandsAndUnknownNamesGetTheHelpLine) {
    console.Execute("SWITCHOPTICSDAMAGE on \"two words\"");
    EXPECT_EQ(ran, (std::vector<std::string>{"optics 3"}));
    EXPECT_EQ(LastColourOf(">SWITCHOPTICSDAMAGE on \"two words\""), Console::KnownEcho);

    console.Execute("   ");
    EXPECT_EQ(LastColourOf(">   "), Console::UnknownEcho);
    // The help line (its local text is missing here) names the commands in order, without the
    // cheat command.
    EXPECT_EQ(Printed().back(), "Switch3Percent switchOpticsDamage switchSilencerDamage ");
}

TEST_F(ConsoleTest, VariableLinesComeBeforeCommands) {
    console.Execute("FastSaveCount 5");
    EXPECT_EQ(ConsoleVars().FastSaveCount, 5);
    console.Execute("FastSaveCount");
    EXPECT_EQ(Printed().back(), "FastSaveCount = 5 [3]");
}

TEST_F(ConsoleTest, CheatCommandsAreRefusedInNetworkGames) {
    mode->SetType(GameType::Multiplayer);
    console.Execute("kill");
    EXPECT_TRUE(ran.empty());
    mode->SetType(GameType::Campaign);
    console.Execute("kill");
    EXPECT_EQ(ran, (std::vector<std::string>{"kill"}));
}

TEST_F(ConsoleTest, TheSameLineTwiceIsOneHistoryEntryAtTheFront) {
    console.Execute("switch3percent");
    console.Execute("switchOpticsDamage");
    console.Execute("switch3percent");
    EXPECT_EQ(console.History(), (std::deque<std::string>{"switch3percent", "switchOpticsDamage"}));
    console.Show(Console::Mode::Normal, true);
    console.HandleKey(VirtualKey::Up);
    EXPECT_EQ(console.EditLine().Text(), "switch3percent");
    console.HandleKey(VirtualKey::Up);
    EXPECT_EQ(console.EditLine().Text(), "switchOpticsDamage");
    console.HandleKey(VirtualKey::Up);  // wraps to the newest
    EXPECT_EQ(console.EditLine().Text(), "switch3percent");
}

TEST_F(ConsoleTest, TabCompletesAUniqueNameAndListsSeveral) {
    console.Show(Console::Mode::Normal, true);
    Type("Fa");
    console.HandleKey(VirtualKey::Tab);
    EXPECT_EQ(console.EditLine().Text(), "FastSaveCount");
    EXPECT_EQ(console.EditLine().Caret(), 13);
    EXPECT_EQ(Printed().back(), "[$]   FastSaveCount");

    Type("Sw");
    console.HandleKey(VirtualKey::Tab);
    EXPECT_EQ(console.EditLine().Text(), "Sw");
    std::vector<std::string> lines = Printed();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
              (std::vector<std::string>{"\\Sw", "    Switch3Percent", "    switchOpticsDamage",
                                        "    switchSilencerDamage"}));
    Type("ki");  // a cheat command is not offered
    console.HandleKey(VirtualKey::Tab);
    EXPECT_EQ(console.EditLine().Text(), "ki");
}

TEST_F(ConsoleTest, AScriptShowsTheConsoleAndAScriptThatRunsItselfStops) {
    Folder.Write("selfish", "switch3percent\nexec selfish\n");
    int runs = 0;
    console.RegisterCommand("exec", [&](std::span<const std::string> words) {
        ++runs;
        if (words.size() > 1) console.RunScript(words[1]);
    });
    EXPECT_FALSE(console.RunScript("missing"));
    EXPECT_EQ(ConsoleVars().ConsoleActive, 0);
    EXPECT_TRUE(console.RunScript("selfish"));
    EXPECT_EQ(ConsoleVars().ConsoleActive, 1);
    EXPECT_EQ(console.Offset(), 0);
    EXPECT_EQ(runs, Console::MaxScriptDepth);
    EXPECT_EQ(std::count(ran.begin(), ran.end(), "3"), Console::MaxScriptDepth);
}

// While the console covers the screen a click reaches nothing under it; once it is closed the
// same click does.
TEST(ConsoleInTheGame, ClicksDoNotReachTheScreenUnderTheOpenConsole) {
    GameHarness game;
    ASSERT_TRUE(game.Start());
    game.RunFrames(1);
    auto* menu = dynamic_cast<MainMenu*>(CurrentScreen());
    ASSERT_NE(menu, nullptr);
    const GuiControl& newGame = menu->Control(MainMenu::NewGame);
    int x = newGame.X + newGame.Width / 2;
    int y = newGame.Y + newGame.Height / 2;

    game.Press(Console::ToggleKey);
    game.RunFrames(1);
    ASSERT_EQ(ConsoleVars().ConsoleActive, 1);
    game.Click(x, y);
    game.RunFrames(2);
    EXPECT_EQ(CurrentScreen(), menu);
    EXPECT_FALSE(newGame.Pressed);

    game.Press(Console::ToggleKey);
    game.RunFrames(1);
    ASSERT_EQ(ConsoleVars().ConsoleActive, 0);
    game.Click(x, y);
    game.RunFrames(2);
    EXPECT_NE(dynamic_cast<NewGameWindow*>(CurrentScreen()), nullptr);
}

// The typed line is the panel's last row: on a screen whose scale leaves the panel's place
// between two pixels, the body still ends on the very row where the edit line begins, in every
// frame of the slide and at rest.
class ConsoleLookTest : public test::GuiFixture {
protected:
    Installed<ConsoleVariables> m_Variables;
};

TEST_F(ConsoleLookTest, TheEditLineFollowsThePanelWithoutAGap) {
    Context->ScreenWidth = 1024;
    Context->ScreenHeight = 768;
    Folder.Write("bmp/HUD/Cheater/CheaterEdit.tga", test::MakeTga(64, 4, 0xFF101008u));
    Folder.Write("bmp/HUD/Cheater/CheaterBody.tga", test::MakeTga(64, 32, 0xFF202010u));
    Installed<ConsoleVariables> variables;
    Installed<GameMode> mode;
    Console console;
    console.HandleKey(Console::ToggleKey);
    for (int frame = 0; frame < 100; ++frame) {
        Overlay->Clear();
        bool sliding = console.Slide() != 0;
        console.Draw(0.013f);
        std::vector<QueuedPicture> pictures = QueuedPictures();
        ASSERT_GE(pictures.size(), 2u);
        const QueuedPicture& body = pictures[0];
        const QueuedPicture& edit = pictures[1];
        EXPECT_FLOAT_EQ(body.Y + body.Height, edit.Y) << "frame " << frame;
        EXPECT_FLOAT_EQ(edit.Y, static_cast<float>(console.EditLine().Y)) << "frame " << frame;
        if (!sliding) break;
    }
    EXPECT_EQ(console.Slide(), 0);
    EXPECT_NE(console.Offset(), static_cast<float>(static_cast<int>(console.Offset())))
        << "the case needs a panel place between two pixels";
}

}  // namespace
}  // namespace w9
