// The starter texts name every key command and every entry of an item's menu, each in words of
// its own: the key table is read back from those names, and the player tells entries apart by
// them.
#include <gtest/gtest.h>

#include <map>

#include "control/controller/context_menu.h"
#include "control/input/key_bindings.h"
#include "core/settings/local_strings.h"
#include "support/baked_game.h"
#include "support/harness.h"

namespace w9 {
namespace {

TEST(BakedTexts, KeyCommandsAndItemMenuEntriesHaveTextsOfTheirOwn) {
    HarnessOptions options;
    options.Source = BakedStarterData();
    GameHarness game(options);
    ASSERT_TRUE(game.Start()) << "exit code " << game.ExitCode();

    std::map<std::string, int> commands;
    for (int code = int(KeyCommand::CameraForward); code >= int(KeyCommand::ConfirmOrders);
         --code) {
        std::optional<std::string> name = CommandName(code);
        if (!name) continue;  // a number no command uses
        EXPECT_FALSE(name->empty()) << code;
        auto [seen, fresh] = commands.emplace(*name, code);
        EXPECT_TRUE(fresh) << "\"" << *name << "\" names the commands " << seen->second << " and "
                           << code;
        EXPECT_EQ(ParseCommandName(*name), KeyCommand(code));
    }
    EXPECT_GE(commands.size(), 60u);

    std::map<std::string, MenuCommand> entries;
    for (MenuCommand command :
         {MenuCommand::Unload, MenuCommand::TakeOutClip, MenuCommand::DetachScope,
          MenuCommand::DetachLaser, MenuCommand::DetachLight, MenuCommand::DetachBipod,
          MenuCommand::DetachSilencer, MenuCommand::DetachLauncher, MenuCommand::DetachBayonet,
          MenuCommand::RaiseLauncher, MenuCommand::Use, MenuCommand::DropInHand,
          MenuCommand::SwapWeapon, MenuCommand::ClearJam}) {
        const std::string* text =
            Installed<LocalStringTable>::Find()->Find(MenuCommandText(int(command)));
        ASSERT_NE(text, nullptr) << "no text for the menu command " << int(command);
        auto [seen, fresh] = entries.emplace(*text, command);
        EXPECT_TRUE(fresh) << "\"" << *text << "\" names the menu commands " << int(seen->second)
                           << " and " << int(command);
    }
}

}  // namespace
}  // namespace w9
