// The save and load windows over the village campaign: a save under the proposed name, the
// list of the load window, a delete that asks first, the message when nothing is left to load,
// the scroll bar of a long list and the screenshots of the saves.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

#include "core/base/installed.h"
#include "core/files/package_archive.h"
#include "core/files/text_stream.h"
#include "core/settings/config.h"
#include "core/settings/local_strings.h"
#include "menus/save_windows.h"
#include "platform/system/dialogs.h"
#include "platform/system/events.h"
#include "platform/system/virtual_keys.h"
#include "render/textures/jpeg_writer.h"
#include "save/game/save_package.h"
#include "strategy/strat_squad.h"
#include "support/harness.h"
#include "support/village_campaign.h"
#include "world/game_mode.h"
#include "world/game_requests.h"

namespace w9 {
namespace {

namespace fs = std::filesystem;

class SaveWindowsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game));
        // The windows list only the saves of the test.
        Installed<Config>::Get().ASEnable = false;
        std::error_code ignored;
        for (int slot = 1; slot <= 3; ++slot) {
            fs::remove(game.Folder() / "Saves" / ("AutoSave" + std::to_string(slot) + ".nsv"),
                       ignored);
        }
    }

    template <class Window>
    Window* Open(ScreenId id) {
        EXPECT_TRUE(SwitchScreen(id));
        game.RunFrames(1);
        return dynamic_cast<Window*>(CurrentScreen());
    }

    // A save of a name, with the picture its description names, written some seconds after a
    // fixed moment.
    void WriteListedSave(const std::string& name, const std::string& shot, int seconds) {
        TextStream description = TextStream::Deferred();
        description.WriteKeyword("Save");
        description.WriteQuoted(name);
        description.WriteKeyword("Time");
        description.WriteQuoted("1 May, 2026, 10:00");
        description.WriteKeyword("Money");
        description.WriteInt(100);
        if (!shot.empty()) {
            description.WriteKeyword("Shot");
            description.WriteQuoted(shot);
        }
        std::string path = "Saves\\" + name + ".nsv";
        SaveContents contents{"\nSTART  \"aaaaaaaaaa\" ", std::string(description.Text()), {}};
        ASSERT_FALSE(WriteSavePackage(path, contents));
        fs::last_write_time(game.Folder() / "Saves" / (name + ".nsv"),
                            fs::file_time_type(std::chrono::seconds(1'700'000'000 + seconds)));
    }

    GameHarness game{BakedGameOptions()};
};

TEST_F(SaveWindowsTest, TheProposedNameIsSavedAndListedThenDeletedAfterAsking) {
    SaveWindow* save = Open<SaveWindow>(ScreenId::SaveGame);
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(save->IsNewRowSelected());
    std::string name = save->ProposedName();
    EXPECT_EQ(name.substr(name.size() - 2), "_0");
    game.Press(VirtualKey::Return);
    game.RunFrames(2);
    EXPECT_TRUE(fs::exists(game.Folder() / "Saves" / (name + ".nsv")));
    EXPECT_EQ(FindGameMode()->Screen(), ScreenId::MainHud);

    // The next proposal takes the next number.
    save = Open<SaveWindow>(ScreenId::SaveGame);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->ProposedName(), name.substr(0, name.size() - 1) + "1");
    game.Press(VirtualKey::Escape);
    game.RunFrames(2);

    LoadWindow* load = Open<LoadWindow>(ScreenId::LoadGame);
    ASSERT_NE(load, nullptr);
    ASSERT_EQ(load->Files().size(), 1u);
    EXPECT_EQ(load->Files().front(), name + ".nsv");
    game.Press(VirtualKey::Delete);
    game.Press(VirtualKey::Escape);  // the question's No
    game.RunFrames(1);
    EXPECT_TRUE(fs::exists(game.Folder() / "Saves" / (name + ".nsv")));
    game.Press(VirtualKey::Delete);
    game.Press(VirtualKey::Return);  // Yes
    game.RunFrames(1);
    EXPECT_FALSE(fs::exists(game.Folder() / "Saves" / (name + ".nsv")));
}

TEST_F(SaveWindowsTest, TypingALetterFirstReplacesTheProposedName) {
    SaveWindow* save = Open<SaveWindow>(ScreenId::SaveGame);
    ASSERT_NE(save, nullptr);
    // The character of the key that opened the window is not typed into it.
    game.Type('s');
    for (char c : std::string("Ford")) {
        game.Press(std::toupper(c));
        game.Type(static_cast<std::uint8_t>(c));
    }
    game.Press(VirtualKey::Return);
    game.RunFrames(2);
    std::string listed;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(game.Folder() / "Saves", ignored)) {
        listed += entry.path().filename().string() + " ";
    }
    EXPECT_TRUE(fs::exists(game.Folder() / "Saves" / "Ford.nsv")) << listed;
}

// Backspace as the first key keeps the proposed name and takes its last letter away.
TEST_F(SaveWindowsTest, BackspaceFirstEditsTheProposedNameFromItsEnd) {
    SaveWindow* save = Open<SaveWindow>(ScreenId::SaveGame);
    ASSERT_NE(save, nullptr);
    std::string name = save->ProposedName();
    ASSERT_EQ(name.substr(name.size() - 2), "_0");
    game.Press(VirtualKey::Back);
    game.Press('7');
    game.Type('7');
    game.Press(VirtualKey::Return);
    game.RunFrames(2);
    std::string edited = name.substr(0, name.size() - 1) + "7";
    EXPECT_TRUE(fs::exists(game.Folder() / "Saves" / (edited + ".nsv"))) << edited;
}

TEST_F(SaveWindowsTest, ALongListScrollsWithTheSelectionAndShowsOnlyShotsOfTheShotFolder) {
    fs::create_directories(game.Folder() / "Saves" / "Shots");
    std::vector<std::uint8_t> rgb(16 * 12 * 3, 0x80);
    ASSERT_TRUE(WriteJpegFile(rgb, 16, 12, 90, GamePath("Saves\\Shots\\Bridge.jpg")));
    std::ofstream(game.Folder() / "Saves" / "Keep.jpg") << "not a screenshot";
    for (int i = 0; i < 11; ++i) WriteListedSave("Old" + std::to_string(i), "", i);
    WriteListedSave("Foreign", "Saves\\Shots\\..\\Keep.jpg", 100);
    WriteListedSave("Bridge", "Saves\\Shots\\Bridge.jpg", 200);

    // Newest first: the list starts at its top, and the selection keeps a row of margin.
    LoadWindow* load = Open<LoadWindow>(ScreenId::LoadGame);
    ASSERT_NE(load, nullptr);
    ASSERT_EQ(load->Files().size(), 13u);
    EXPECT_EQ(load->Files()[0], "Bridge.nsv");
    EXPECT_FALSE(load->Bar().Hidden);
    EXPECT_EQ(load->Bar().Maximum, 2);
    EXPECT_EQ(load->TopRow(), 0);
    EXPECT_NE(load->Preview(0), nullptr);
    for (int i = 0; i < 10; ++i) game.Press(VirtualKey::Down);
    game.RunFrames(1);
    EXPECT_EQ(load->Selected(), 10);
    EXPECT_EQ(load->TopRow(), 1);
    for (int i = 0; i < 9; ++i) game.Press(VirtualKey::Up);
    game.RunFrames(1);
    EXPECT_EQ(load->Selected(), 1);
    EXPECT_EQ(load->TopRow(), 0);
    load->OnMouseWheel(-5);
    EXPECT_EQ(load->TopRow(), 2);

    // A picture that a save names outside the shot folder is neither shown nor deleted.
    ASSERT_EQ(load->Files()[1], "Foreign.nsv");
    game.RunFrames(1);
    EXPECT_EQ(load->Preview(1), nullptr);
    game.Press(VirtualKey::Delete);
    game.Press(VirtualKey::Return);  // Yes
    game.RunFrames(1);
    EXPECT_FALSE(fs::exists(game.Folder() / "Saves" / "Foreign.nsv"));
    EXPECT_TRUE(fs::exists(game.Folder() / "Saves" / "Keep.jpg"));
    game.Press(VirtualKey::Escape);
    game.RunFrames(2);

    // Oldest first, with the new row last: the list starts scrolled to its end.
    SaveWindow* save = Open<SaveWindow>(ScreenId::SaveGame);
    ASSERT_NE(save, nullptr);
    ASSERT_EQ(save->Files().size(), 12u);
    EXPECT_TRUE(save->IsNewRowSelected());
    EXPECT_EQ(save->Bar().Maximum, 2);
    EXPECT_EQ(save->TopRow(), 2);
}

TEST_F(SaveWindowsTest, TheLoadWindowMarksTheRowUnderThePointerAndLoadsTheChosenOne) {
    for (int i = 0; i < 3; ++i) WriteListedSave("Row" + std::to_string(i), "", i);
    LoadWindow* load = Open<LoadWindow>(ScreenId::LoadGame);
    ASSERT_NE(load, nullptr);
    ASSERT_EQ(load->Files().size(), 3u);
    const TextTable& table = load->Table();
    auto pointAt = [&](int x, int y) {
        game.Events().Push(MouseEvent{MouseMessage::Move, x, y});
        game.RunFrames(2);
    };
    auto rowCentre = [&](int row) {
        return static_cast<int>(static_cast<float>(table.Y) + table.ScrollOffset +
                                table.RowTop(row) + table.RowHeight / 2);
    };
    const int x = table.X + 20;
    // The pointer over a row marks it; the chosen row, and its picture, stay.
    pointAt(x, rowCentre(2));
    EXPECT_EQ(table.SelectedRow, 2);
    EXPECT_EQ(load->Selected(), 0);
    game.Press(VirtualKey::Down);
    game.RunFrames(2);
    EXPECT_EQ(load->Selected(), 1);
    EXPECT_EQ(table.SelectedRow, 2);
    // A click chooses; off the rows, on the way to the Load button, nothing is marked and the
    // chosen row stays the one that the button loads.
    game.Click(x, rowCentre(2));
    game.RunFrames(2);
    EXPECT_EQ(load->Selected(), 2);
    const GuiControl& button = load->LoadButton();
    pointAt(button.X + button.Width / 2, button.Y + button.Height / 2);
    EXPECT_EQ(table.SelectedRow, -1);
    EXPECT_EQ(load->Selected(), 2);
}

TEST_F(SaveWindowsTest, TheLoadWindowClosesIntoTheLevelOnlyWhereASquadOfThePlayerStands) {
    WriteListedSave("Ford", "", 0);
    ASSERT_FALSE(StratSquads().empty());
    ASSERT_NE(Open<LoadWindow>(ScreenId::LoadGame), nullptr);
    game.Press(VirtualKey::Escape);
    game.RunFrames(2);
    EXPECT_EQ(FindGameMode()->Screen(), ScreenId::MainHud);

    // The squad has left the level's sector on the map: its people in the level are no reason
    // to go back there. The save window asks only for them.
    for (const auto& squad : StratSquads()) squad->SectorId = -1;
    ASSERT_NE(Open<LoadWindow>(ScreenId::LoadGame), nullptr);
    game.Press(VirtualKey::Escape);
    game.RunFrames(2);
    EXPECT_EQ(FindGameMode()->Screen(), ScreenId::MainMenu);
    ASSERT_NE(Open<SaveWindow>(ScreenId::SaveGame), nullptr);
    game.Press(VirtualKey::Escape);
    game.Press(VirtualKey::Escape);
    game.RunFrames(2);
    EXPECT_EQ(FindGameMode()->Screen(), ScreenId::MainHud);
}

TEST_F(SaveWindowsTest, WithoutSavesTheRecordsAreListedAndWithNeitherTheMenuComesBack) {
    fs::create_directories(game.Folder() / "Saves" / "GamePlay");
    {
        std::string_view description = "\nSave  \"Ambush\" \nTime  \"1 May\" \nMoney  0 ";
        PackageArchive record(game.Folder() / "Saves" / "GamePlay" / "Ambush.rsv", true);
        ASSERT_TRUE(record.AddEntry(
            "Saves\\GamePlay\\Ambush.dsc",
            {reinterpret_cast<const std::uint8_t*>(description.data()), description.size()}));
        ASSERT_TRUE(record.Commit());
    }

    LoadWindow* load = Open<LoadWindow>(ScreenId::LoadGame);
    ASSERT_NE(load, nullptr);
    EXPECT_TRUE(load->ShowsReplays());
    ASSERT_EQ(load->Files(), std::vector<std::string>{"Ambush.rsv"});
    EXPECT_FALSE(load->IsUnreadable(0));

    game.Press(VirtualKey::Delete);
    game.Press(VirtualKey::Return);  // Yes
    game.RunFrames(3);
    EXPECT_FALSE(fs::exists(game.Folder() / "Saves" / "GamePlay" / "Ambush.rsv"));
    EXPECT_EQ(FindGameMode()->Screen(), ScreenId::MainMenu);
    // The menu says why, once, with OK.
    ASSERT_EQ(game.Dialogs().Asked.size(), 1u);
    EXPECT_EQ(game.Dialogs().Asked.front().Text, GetLocalString(87));
    EXPECT_EQ(game.Dialogs().Asked.front().Buttons.size(), 1u);
    game.RunFrames(2);
    EXPECT_EQ(FindGameMode()->Screen(), ScreenId::MainMenu);
    EXPECT_EQ(game.Dialogs().Asked.size(), 1u);
}

}  // namespace
}  // namespace w9
