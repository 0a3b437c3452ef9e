// The save and load windows over the village campaign: a save under the proposed name, the
// list of the load window, and a delete that asks first.
#include <gtest/gtest.h>

#include <filesystem>

#include "menus/save_windows.h"
#include "platform/system/virtual_keys.h"
#include "support/harness.h"
#include "support/village_campaign.h"
#include "world/game_mode.h"
#include "world/game_requests.h"

namespace w9 {
namespace {

namespace fs = std::filesystem;

class SaveWindowsTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game)); }

    template <class Window>
    Window* Open(ScreenId id) {
        EXPECT_TRUE(SwitchScreen(id));
        game.RunFrames(1);
        return dynamic_cast<Window*>(CurrentScreen());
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
    for (char c : std::string("Ford")) game.Type(static_cast<std::uint8_t>(c));
    game.Press(VirtualKey::Return);
    game.RunFrames(2);
    std::string listed;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(game.Folder() / "Saves", ignored)) {
        listed += entry.path().filename().string() + " ";
    }
    EXPECT_TRUE(fs::exists(game.Folder() / "Saves" / "Ford.nsv")) << listed;
}

}  // namespace
}  // namespace w9
