// A network game started through its screens on the baked game: the host screen hosts on Enter,
// the lobby gives the host the first free role, a computer side takes the next, Return in the chat
// says a line, and Return elsewhere is Start, which plays the match in the tactical view.
#include <gtest/gtest.h>

#include "app/application.h"
#include "core/base/installed.h"
#include "core/settings/config.h"
#include "gui/edit_box.h"
#include "level/level_frame.h"
#include "menus/multiplayer/host_server_screen.h"
#include "menus/multiplayer/session_setup_screen.h"
#include "multiplayer/network_game.h"
#include "multiplayer/side_manager.h"
#include "platform/system/virtual_keys.h"
#include "support/harness.h"
#include "support/village_campaign.h"
#include "world/game_mode.h"
#include "world/game_requests.h"

namespace w9 {
namespace {

TEST(NetworkScreens, AHostOpensALobbyTakesARoleWithTheComputerAndStartsTheMatch) {
    GameHarness game{BakedGameOptions()};
    ASSERT_TRUE(game.Start());
    // The system picks a free port: the test never takes one another program may hold.
    Installed<Config>::Get().NetDefaultPort = 0;
    ASSERT_TRUE(SwitchScreen(ScreenId::HostServer));
    game.RunFrames(1);
    // A click in a box gives it the typing, as a player picks the box to fill in.
    auto* host = dynamic_cast<HostServerScreen*>(CurrentScreen());
    ASSERT_NE(host, nullptr);
    for (EditBox* box : {&host->Password(), &host->SessionName()}) {
        game.Click(box->X + box->Width / 2, box->Y + box->Height / 2);
        game.RunFrames(1);
        EXPECT_TRUE(box->Focused);
        EXPECT_FALSE(host->PlayerName().Focused);
    }
    game.Press(VirtualKey::End);
    game.Press('X');
    game.Type('X');
    game.RunFrames(1);
    EXPECT_EQ(host->SessionName().Text().back(), 'X');
    game.Press(VirtualKey::Return);
    game.RunFrames(2);
    auto* lobby = dynamic_cast<SessionSetupScreen*>(CurrentScreen());
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(CurrentNetworkRole(), NetworkRole::Server);
    SideManager& sides = *Sides();
    ASSERT_EQ(lobby->Scenarios().Entries().size(), 3u) << "the three scenarios of the game";
    ASSERT_FALSE(sides.CurrentScenario().Roles.empty()) << sides.CurrentScenario().GUID;
    EXPECT_EQ(sides.Side(0)->Player.AssignedToRole, 0) << "the host takes the first free role";
    EXPECT_TRUE(lobby->StartButton().Disabled) << "one side alone cannot start";

    lobby->AddComputerSide();
    ASSERT_EQ(sides.Count(), 2);
    lobby->StepRole(1, 1);
    EXPECT_EQ(sides.Side(1)->Player.AssignedToRole, 1) << "the role the host holds is passed";
    lobby->ToggleSoldier(1, 0);
    EXPECT_FALSE(sides.CurrentScenario().Roles[1].SoldierEnabled[0]);
    game.RunFrames(1);
    EXPECT_FALSE(lobby->StartButton().Disabled);

    // Return in the chat is the chat's, with a line typed or not; it starts nothing.
    EditBox& chat = lobby->ChatInput();
    EXPECT_FALSE(chat.Focused) << "the lobby opens with no box taking the typing";
    game.Click(chat.X + chat.Width / 2, chat.Y + chat.Height / 2);
    game.RunFrames(1);
    ASSERT_TRUE(chat.Focused);
    std::size_t said = lobby->ChatLines().Lines().size();
    game.Press(VirtualKey::Return);
    game.RunFrames(2);
    EXPECT_EQ(CurrentScreen(), lobby) << "an empty chat line starts no match";
    EXPECT_EQ(lobby->ChatLines().Lines().size(), said);
    game.Press('H');
    game.Type('h');
    game.Press('I');
    game.Type('i');
    game.Press(VirtualKey::Return);
    game.RunFrames(2);
    ASSERT_EQ(CurrentScreen(), lobby);
    EXPECT_EQ(lobby->ChatLines().Lines().size(), said + 1) << "the line is said";
    EXPECT_TRUE(chat.Text().empty());
    // Tab goes to the match settings' boxes, where Return is Start.
    game.Press(VirtualKey::Tab);
    game.RunFrames(1);
    EXPECT_FALSE(chat.Focused);

    game.Press(VirtualKey::Return);
    game.RunFrames(3);
    ASSERT_TRUE(IsLevelLoaded());
    EXPECT_EQ(CurrentNetworkGameState(), NetworkGameState::Playing);
    EXPECT_EQ(FindGameMode()->Screen(), ScreenId::MainHud);
    ASSERT_EQ(sides.Roster().size(), 2u);
    int placed = sides.Roster()[1].LastId - sides.Roster()[1].FirstId + 1;
    EXPECT_EQ(placed, int(sides.CurrentScenario().Roles[1].Soldiers.size()) - 1);
    CloseNetworkTransport();
}

}  // namespace
}  // namespace w9
