#include "gui/edit_box.h"

#include <gtest/gtest.h>

#include "gui/gui_window.h"
#include "gui/interface_input.h"
#include "gui_fixture.h"
#include "platform/system/virtual_keys.h"

namespace w9 {
namespace {

constexpr int Font = 1;

// A screen that hands its edit box the keys, as the screens with edit boxes do.
class FormWindow : public GuiWindow {
public:
    FormWindow() : GuiWindow(9) {}
    bool OnKey(int code) override { return Box && Box->HandleKey(code); }
    bool OnCharacter(std::uint8_t code) override { return Box && Box->HandleCharacter(code); }
    EditBox* Box = nullptr;
};

class EditBoxTest : public test::GuiFixture {
protected:
    EditBoxTest() {
        Window.SetHidden(false);
        Context->Current = &Window;
        auto box = std::make_unique<EditBox>(100, 100, 4, 2, 60, "", "", Font, 0xFFFFFFFFu);
        box->SetPicture(Paint(80, 16, 0xFFFFFFFFu));
        Box = Window.Box = Window.AddControl(std::move(box));
    }

    void Type(std::string_view text) {
        for (char c : text) Input.Handle(CharTyped{static_cast<std::uint8_t>(c)});
    }
    void Press(int key) { Input.Handle(KeyDown{.Key = key, .ExactKey = key}); }
    void ClickAt(int x, int y) {
        Input.Handle(MouseEvent{.Message = MouseMessage::Move, .X = x, .Y = y});
        Input.Handle(MouseEvent{.Message = MouseMessage::LeftDown, .X = x, .Y = y});
        Input.Handle(MouseEvent{.Message = MouseMessage::LeftUp, .X = x, .Y = y});
    }

    FormWindow Window;
    InterfaceInput Input;
    EditBox* Box = nullptr;
};

TEST_F(EditBoxTest, AClickGivesTheFocusAndTypedWindows1251LettersGoIn) {
    Type("ignored");
    EXPECT_EQ(Box->Text(), "");

    ClickAt(110, 105);
    ASSERT_TRUE(Box->Focused);
    const std::string cyrillic = "\xCF\xF0\xE8\xE2\xE5\xF2";  // a greeting in Windows-1251
    Type(cyrillic + " 42");
    EXPECT_EQ(Box->Text(), cyrillic + " 42");
    EXPECT_EQ(Box->Caret(), 9);

    Press(VirtualKey::Home);
    Type("A");  // inserted at the caret, which moves on
    EXPECT_EQ(Box->Text(), "A" + cyrillic + " 42");
    EXPECT_EQ(Box->Caret(), 1);
    Press(VirtualKey::Delete);
    Press(VirtualKey::Back);
    EXPECT_EQ(Box->Text(), cyrillic.substr(1) + " 42");
    EXPECT_EQ(Box->Caret(), 0);
}

TEST_F(EditBoxTest, AFullBoxRefusesCharactersButStillDeletes) {
    Box->Focused = true;
    Box->SetText(std::string(300, 'x'));  // cut to the maximum
    ASSERT_EQ(Box->Text().size(), 200u);
    Press(VirtualKey::End);
    Type("y");
    EXPECT_EQ(Box->Text().size(), 200u);
    Press(VirtualKey::Back);
    EXPECT_EQ(Box->Text().size(), 199u);
    Box->ReadOnly = true;
    Press(VirtualKey::Back);
    EXPECT_EQ(Box->Text().size(), 199u);
}

TEST_F(EditBoxTest, TheRulesOfTheBoxDecideWhichCharactersItTakes) {
    struct Case {
        bool DigitsOnly, NoPunctuation;
        char Character;
        bool Accepted;
    };
    const Case cases[] = {
        {false, false, 'q', true},    {false, false, '?', true},    {false, false, '\t', false},
        {true, false, '7', true},     {true, false, 'q', false},    {true, false, '.', false},
        {false, true, '?', false},    {false, true, '.', true},     {false, true, '-', true},
        {false, true, '\xA8', false}, {false, false, '\xA8', true}, {false, true, '\xE0', true},
    };
    for (const Case& c : cases) {
        Box->DigitsOnly = c.DigitsOnly;
        Box->NoPunctuation = c.NoPunctuation;
        EXPECT_EQ(Box->Accepts(static_cast<std::uint8_t>(c.Character)), c.Accepted)
            << int(static_cast<std::uint8_t>(c.Character));
    }
}

TEST_F(EditBoxTest, CtrlMovesTheCaretAWordAtATime) {
    Box->Focused = true;
    Box->SetText("one two  three");
    Keys.Press(VirtualKey::Control);
    Box->SetCaret(6);  // inside "two"
    Press(VirtualKey::Left);
    EXPECT_EQ(Box->Caret(), 4);
    Press(VirtualKey::Left);
    EXPECT_EQ(Box->Caret(), 0);
    Press(VirtualKey::Right);
    EXPECT_EQ(Box->Caret(), 4);
    Press(VirtualKey::Right);
    EXPECT_EQ(Box->Caret(), 9);
    Keys.Release(VirtualKey::Control);
    Press(VirtualKey::Right);
    EXPECT_EQ(Box->Caret(), 10);
}

TEST_F(EditBoxTest, ALongTextScrollsToKeepTheCaretInView) {
    Box->Focused = true;
    std::string text = "abcdefghijklmnopqrstuvwxyz";
    Type(text);
    int width = test::TestTextWidth(text);
    ASSERT_GT(width, 60);
    EXPECT_EQ(Box->Scroll(), width - 60);

    Overlay->Clear();
    Box->Draw(0);
    for (const OverlayQueue::Text& glyph : QueuedTexts()) {
        int left = glyph.X - (100 + 4);
        EXPECT_GE(left + test::TestTextWidth(*glyph.Copy), 1);
        EXPECT_LE(left + test::TestTextWidth(*glyph.Copy), 60);
    }
    EXPECT_EQ(QueuedTexts().back().Y, 102);

    Press(VirtualKey::Home);
    EXPECT_EQ(Box->Scroll(), 0);
}

TEST_F(EditBoxTest, APasswordIsKeptButDrawnAsStars) {
    Box->Focused = true;
    Box->Password = true;
    Type("pass");
    EXPECT_EQ(Box->Text(), "pass");
    Box->Draw(0);
    for (const OverlayQueue::Text& glyph : QueuedTexts()) EXPECT_EQ(*glyph.Copy, "*");
    EXPECT_EQ(QueuedTexts().size(), 4u);
}

TEST_F(EditBoxTest, AClickPutsTheCaretAtTheCharacterUnderThePointer) {
    Box->SetText("abcd");
    // The text starts at 104; "a" is 4 pixels wide and "ab" 9.
    ClickAt(104 + 6, 105);
    EXPECT_EQ(Box->Caret(), 2);
    ClickAt(170, 105);
    EXPECT_EQ(Box->Caret(), 4);
}

}  // namespace
}  // namespace w9
