#include "gui/list_box.h"

#include <gtest/gtest.h>

#include "gui/gui_window.h"
#include "gui/interface_input.h"
#include "gui_fixture.h"

namespace w9 {
namespace {

constexpr Argb White = 0xFFFFFFFFu;

class ListBoxTest : public test::GuiFixture {
protected:
    ListBoxTest() {
        for (const char* name :
             {"ListBox", "ListBox_Pressed", "ListBoxLineMap", "ListBoxSelectedLineMap"}) {
            WriteControlPicture(std::string("Menu/Multiplayer/SessionConfiguring/") + name, 100,
                                20);
        }
        Window.SetHidden(false);
        Context->Current = &Window;
        Box = Window.AddControl(std::make_unique<ListBox>(200, 100));
        for (const char* text : {"Deathmatch", "Team game", "Capture", "Escort"}) {
            Box->AddItem(text, 0, White);
        }
        Box->OnChange = [this](ListBox&) { ++Changes; };
    }

    void Mouse(MouseMessage message, int x, int y) {
        Input.Handle(MouseEvent{.Message = message, .X = x, .Y = y});
    }
    void Click(int x, int y) {
        Mouse(MouseMessage::Move, x, y);
        Mouse(MouseMessage::LeftDown, x, y);
        Mouse(MouseMessage::LeftUp, x, y);
    }
    // The middle of the row of entry i while open (row 0 is the box).
    static int RowY(int i) { return 100 + (i + 1) * 20 + 10; }

    GuiWindow Window{22};
    InterfaceInput Input;
    ListBox* Box = nullptr;
    int Changes = 0;
};

TEST_F(ListBoxTest, AClickOpensTheColumnAndAClickOnALineChoosesIt) {
    ASSERT_EQ(Box->Height, 20);
    Click(250, 110);
    ASSERT_TRUE(Box->Open);
    EXPECT_EQ(Box->Height, 100);  // the box and four lines

    // No choice yet: the lines still show, so that one can be made.
    Mouse(MouseMessage::Move, 250, RowY(2));
    Box->Draw(0);
    EXPECT_EQ(Box->Hovered, 2);
    EXPECT_EQ(QueuedTexts().size(), 4u);

    Click(250, RowY(2));
    EXPECT_FALSE(Box->Open);
    EXPECT_EQ(Box->Selected, 2);
    EXPECT_EQ(Changes, 1);
    EXPECT_EQ(Box->Height, 20);
}

TEST_F(ListBoxTest, ClosingWithoutALineUnderThePointerKeepsTheChoice) {
    Box->Selected = 1;
    Box->SetOpen(true);
    Box->Hovered = -1;
    Box->SetOpen(false);
    EXPECT_EQ(Box->Selected, 1);
    EXPECT_EQ(Changes, 0);

    // A release away from the box closes it and takes the entry last under the pointer.
    Mouse(MouseMessage::Move, 250, 110);
    Mouse(MouseMessage::LeftDown, 250, 110);
    Mouse(MouseMessage::Move, 250, RowY(3));
    Box->Draw(0);
    EXPECT_EQ(Box->Hovered, 3);
    Mouse(MouseMessage::Move, 600, 500);
    Mouse(MouseMessage::LeftUp, 600, 500);
    EXPECT_FALSE(Box->Open);
    EXPECT_EQ(Box->Selected, 3);
    EXPECT_EQ(Changes, 1);
}

TEST_F(ListBoxTest, RemovingAnEntryMovesTheIndexesAfterIt) {
    Box->Selected = 3;
    Box->Hovered = 1;
    Box->RemoveItem(1);
    EXPECT_EQ(Box->Selected, 2);
    EXPECT_EQ(Box->Hovered, -1);
    EXPECT_EQ(Box->Items[2].Text, "Escort");
    Box->RemoveItem(2);
    EXPECT_EQ(Box->Selected, -1);
    Box->RemoveItem(7);  // no such entry
    EXPECT_EQ(Box->Count(), 2);
    EXPECT_EQ(Box->FindItem("Capture"), 1);
    EXPECT_EQ(Box->FindItem("capture"), -1);
    EXPECT_EQ(Box->FindItem("Team game"), -1);

    Box->Draw(0);
    EXPECT_TRUE(QueuedTexts().empty());  // no choice: an empty box
}

TEST_F(ListBoxTest, TheListHoldsThirtyEntries) {
    Box->Clear();
    for (int i = 0; i < ListBox::MaxItems; ++i) EXPECT_TRUE(Box->AddItem("entry", 0, White));
    EXPECT_FALSE(Box->AddItem("one more", 0, White));
    EXPECT_EQ(Box->Count(), ListBox::MaxItems);
}

TEST_F(ListBoxTest, AChoiceWiderThanTheBoxIsCutAndCentred) {
    Box->Clear();
    Box->AddItem(std::string(60, 'a'), 0, White);
    Box->Selected = 0;
    Box->Draw(0);
    auto texts = QueuedTexts();
    ASSERT_EQ(texts.size(), 1u);
    int width = test::TestTextWidth(*texts[0].Copy);
    EXPECT_LE(width, 100 - 16);
    EXPECT_EQ(texts[0].Copy->substr(texts[0].Copy->size() - 3), "...");
    EXPECT_EQ(texts[0].X, 200 + (100 - width) / 2);
    EXPECT_EQ(texts[0].Y, 100 + (20 - test::TestGlyphHeight) / 2);
}

}  // namespace
}  // namespace w9
