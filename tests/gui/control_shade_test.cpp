#include "gui/control_shade.h"

#include <gtest/gtest.h>

#include "gui/gui_control.h"
#include "gui_fixture.h"
#include "platform/system/virtual_keys.h"

namespace w9 {
namespace {

class ControlShadeTest : public test::GuiFixture {};

TEST_F(ControlShadeTest, TheShadeCoversTheControlInsideItsMargins) {
    WriteControlPicture("NewDoll/PocketShader", 8, 4);
    GuiControl pocket;
    pocket.X = 100;
    pocket.Y = 50;
    pocket.Width = 40;
    pocket.Height = 30;
    ControlShade shade{.Control = &pocket, .MarginX = 2, .MarginY = 3};
    shade.Draw();
    auto pictures = QueuedPictures();
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].X, 102);
    EXPECT_EQ(pictures[0].Y, 53);
    EXPECT_FLOAT_EQ(pictures[0].Width, 36);
    EXPECT_FLOAT_EQ(pictures[0].Height, 24);

    Overlay->Clear();
    ControlShade empty{.Left = 10, .Right = 10, .Top = 0, .Bottom = 20};
    empty.Draw();
    EXPECT_TRUE(QueuedPictures().empty());
}

TEST_F(ControlShadeTest, ASnapshotNoticesAModifierChange) {
    ModifierSnapshot snapshot;
    Keys.Press(VirtualKey::Shift);
    snapshot.Capture();
    EXPECT_TRUE(snapshot.Shift);
    EXPECT_TRUE(snapshot.IsUnchanged());
    Keys.Press(VirtualKey::Alt);
    EXPECT_FALSE(snapshot.IsUnchanged());
}

}  // namespace
}  // namespace w9
