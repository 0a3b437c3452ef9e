#include "menus/settings/controls_tab.h"

#include <gtest/gtest.h>

#include "core/files/text_reader.h"
#include "gui/gui_window.h"
#include "gui/scroll_bar.h"
#include "platform/system/virtual_keys.h"
#include "settings_fixture.h"
#include "support/damaged_files.h"

namespace w9 {
namespace {

using Kind = KeyBindingRow::Kind;

class ControlsTabTest : public test::SettingsFixture {
protected:
    ControlsTabTest() {
        WriteControlPicture("Menu/Controls/cback", 390, 370);
        WriteControlPicture("Menu/Controls/top", 390, 26);
        WriteControlPicture("Menu/Controls/but", 390, 8);
        for (const char* line : {"line1", "line2", "line3", "line4"}) {
            WriteControlPicture(std::string("Menu/Controls/") + line, 390, 24);
        }
        WriteControlPicture("Menu/Controls/tbarback", 14, 336);
        WriteControlPicture("Menu/Controls/pimpa", 14, 24);
    }

    static int RowOf(const KeyBindingList& list, KeyCommand command) {
        for (int i = 0; i < int(list.Rows().size()); ++i) {
            if (list.Rows()[i].Command == command && list.Rows()[i].Type != Kind::Header) return i;
        }
        return -1;
    }
    // Clicks the row on screen (the list shows its first rows), then presses the key.
    static bool Bind(ControlOptionsTab& tab, int row, int key) {
        tab.List().Select(row);
        return tab.OnKey(key);
    }
};

TEST_F(ControlsTabTest, TheListHoldsEveryGroupAndScrollsOverWhatItCannotShow) {
    ControlOptionsTab tab;
    const KeyBindingList& list = tab.List();
    int headers = 0, modifiers = 0;
    for (const KeyBindingRow& row : list.Rows()) {
        headers += row.Type == Kind::Header;
        modifiers += row.Type == Kind::Modifier;
    }
    EXPECT_EQ(list.Rows().size(), 68u);
    EXPECT_EQ(headers, 5);
    EXPECT_EQ(modifiers, 3);
    EXPECT_EQ(list.Rows().front().Type, Kind::Header);
    EXPECT_FLOAT_EQ(tab.Bar().Maximum, 54 * 24);
    EXPECT_FLOAT_EQ(list.ScrollOffset(), 0) << "the list starts at the top";
    EXPECT_EQ(list.Rows()[RowOf(list, KeyCommand::Crouch)].KeyName, "C");

    // A click on the third shown row selects it.
    PointAt(list.X + 100, list.Y + 26 + 2 * 24 + 5);
    EXPECT_TRUE(tab.OnKey(WindowInput::LeftClick));
    EXPECT_EQ(list.Selected(), 2);
    tab.OnMouseWheel(-1);
    EXPECT_EQ(list.Selected(), -1) << "the wheel ends the capture";
    EXPECT_FLOAT_EQ(list.ScrollOffset(), 20);
}

// A key belongs to one row: taking it leaves the other row without a key, which Apply asks about.
TEST_F(ControlsTabTest, AKeyBelongsToOneRowAndApplyAsksAboutTheRowLeftWithout) {
    ControlOptionsTab tab;
    const KeyBindingList& list = tab.List();
    int stand = RowOf(list, KeyCommand::Stand);
    int crouch = RowOf(list, KeyCommand::Crouch);
    EXPECT_TRUE(Bind(tab, stand, 'C'));
    EXPECT_EQ(list.Rows()[stand].KeyName, "C");
    EXPECT_TRUE(list.Rows()[crouch].Unbound);
    EXPECT_EQ(list.Rows()[crouch].Key, KeyBindingRow::Unassigned);

    Boxes.Answer = BoxAnswer::No;
    Click(tab.ApplyButton());
    EXPECT_EQ(Boxes.Boxes, 1);
    EXPECT_EQ(Bindings->CommandForKey('C'), int(KeyCommand::Crouch)) << "declined: unchanged";
    EXPECT_EQ(Folder.Read("keys.cfg"), "");

    Boxes.Answer = BoxAnswer::Yes;
    Click(tab.ApplyButton());
    EXPECT_EQ(Bindings->CommandForKey('C'), int(KeyCommand::Stand));
    EXPECT_EQ(Bindings->FindKeyForCommand(KeyCommand::Crouch), KeyBindingRow::Unassigned);

    KeyBindings restarted;
    restarted.Load();
    EXPECT_EQ(restarted.CommandForKey('C'), int(KeyCommand::Stand));
    EXPECT_EQ(restarted.CommandForKey('S'), 'S') << "S was Stand's: it stands for itself again";
}

TEST_F(ControlsTabTest, ReservedKeysAndModifiersGoOnlyWhereTheyMayGo) {
    ControlOptionsTab tab;
    const KeyBindingList& list = tab.List();
    int stand = RowOf(list, KeyCommand::Stand);
    int fast = RowOf(list, KeyCommand::FastCamera);
    ASSERT_EQ(list.Rows()[fast].Type, Kind::Modifier);
    for (int key : {VirtualKey::Escape, 19, 44, 144, 145, 91, 170, 255, -3}) {
        EXPECT_TRUE(Bind(tab, stand, key)) << key << " is swallowed while a row waits";
        EXPECT_EQ(list.Rows()[stand].KeyName, "S") << key;
    }
    tab.List().EndCapture();
    EXPECT_FALSE(tab.OnKey('Q')) << "nothing waits for a key";
    EXPECT_TRUE(Bind(tab, stand, VirtualKey::Shift));
    EXPECT_EQ(list.Rows()[stand].KeyName, "S") << "a command takes no modifier";
    EXPECT_TRUE(Bind(tab, fast, 'Q'));
    EXPECT_EQ(list.Rows()[fast].Key, KeyBindingRow::NoKey) << "a modifier row takes no letter";
    EXPECT_TRUE(Bind(tab, fast, VirtualKey::Control));
    EXPECT_EQ(list.Rows()[fast].Key, VirtualKey::Control);
    EXPECT_TRUE(Bind(tab, 0, 'Q')) << "a heading takes the key and keeps nothing";
    EXPECT_EQ(RowOf(list, KeyCommand::None), -1);
}

// Close and Defaults leave the bindings as they are; only Apply changes them.
TEST_F(ControlsTabTest, OnlyApplyChangesTheBindings) {
    Bindings->SetKey('K', int(KeyCommand::Stand));
    Bindings->SetKey('S', 'S');
    {
        ControlOptionsTab tab;
        int stand = RowOf(tab.List(), KeyCommand::Stand);
        EXPECT_EQ(tab.List().Rows()[stand].KeyName, "K");
        Bind(tab, stand, 'Y');
        Click(tab.DefaultsButton());
        EXPECT_EQ(tab.List().Rows()[stand].KeyName, "S");
        EXPECT_EQ(Bindings->CommandForKey('K'), int(KeyCommand::Stand));
        Click(tab.CloseButton());
        EXPECT_EQ(Bindings->CommandForKey('K'), int(KeyCommand::Stand));
        EXPECT_EQ(Bindings->CommandForKey('Y'), 'Y');
    }
    ControlOptionsTab tab;
    Click(tab.DefaultsButton());
    Click(tab.OkButton());
    EXPECT_EQ(Bindings->CommandForKey('S'), int(KeyCommand::Stand));
    EXPECT_EQ(Bindings->CommandForKey(VirtualKey::Shift), int(KeyCommand::FastCamera));
    EXPECT_EQ(Bindings->CommandForKey('K'), int(KeyCommand::None));
}

TEST_F(ControlsTabTest, DamagedKeyFilesBindOnlyWhatTheyName) {
    ControlOptionsTab tab;
    Bind(tab, RowOf(tab.List(), KeyCommand::Stand), 'K');
    Click(tab.ApplyButton());
    std::string good = Folder.Read("keys.cfg");
    ASSERT_FALSE(good.empty());
    test::FeedDamagedCopies(
        std::span(reinterpret_cast<const std::uint8_t*>(good.data()), good.size()),
        [&](std::span<const std::uint8_t> copy) {
            Folder.Write("keys.cfg",
                         std::string_view(reinterpret_cast<const char*>(copy.data()), copy.size()));
            KeyBindings bindings;
            bindings.Load();
            for (int key = 0; key < KeyCount; ++key) {
                int value = bindings.CommandForKey(key);
                EXPECT_TRUE(value == key || CommandName(value).has_value()) << key;
            }
            return true;
        },
        {.FlippedCopies = 300, .ExpectGoodAccepted = false});
}

}  // namespace
}  // namespace w9
