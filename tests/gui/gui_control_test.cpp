#include "gui/gui_control.h"

#include <gtest/gtest.h>

#include <numbers>

#include "gui/gui_window.h"
#include "gui/hint_popup.h"
#include "gui/interface_input.h"
#include "gui_fixture.h"
#include "platform/system/virtual_keys.h"
#include "render/textures/texture_cache.h"

namespace w9 {
namespace {

constexpr gfx::Color Solid = 0xFFFFFFFFu;
constexpr gfx::Color Clear = 0x00000000u;

class ControlTest : public test::GuiFixture {
protected:
    ControlTest() {
        Window.SetHidden(false);
        Context->Current = &Window;
    }

    // A control at (x, y) with a solid normal picture of the size.
    GuiControl* AddButton(int x, int y, int width, int height) {
        auto control = std::make_unique<GuiControl>();
        control->X = control->HomeX = x;
        control->Y = control->HomeY = y;
        control->SetPicture(Paint(width, height, Solid));
        control->OnLeftPress = [](GuiControl& c) { PressButton(c); };
        control->OnLeftRelease = [](GuiControl& c) { ReleaseButton(c); };
        return Window.AddControl(std::move(control));
    }

    void Mouse(MouseMessage message, int x, int y) {
        Input.Handle(MouseEvent{.Message = message, .X = x, .Y = y});
    }
    void Click(int x, int y) {
        Mouse(MouseMessage::Move, x, y);
        Mouse(MouseMessage::LeftDown, x, y);
        Mouse(MouseMessage::LeftUp, x, y);
    }

    GuiWindow Window{6};
    InterfaceInput Input;
};

TEST_F(ControlTest, TheControlDrawnLastTakesTheHitAndTransparentMaskTexelsFallThrough) {
    GuiControl* below = AddButton(10, 10, 40, 40);
    GuiControl* above = AddButton(30, 30, 40, 40);
    GuiControl fallback;
    Window.DefaultControl = &fallback;

    EXPECT_EQ(Window.HitTest(35, 35, true, true), above);
    EXPECT_EQ(Window.HitTest(15, 15, true, true), below);
    EXPECT_EQ(Window.HitTest(200, 200, true, true), &fallback);

    // A hole in the upper control's mask shows the one below, and then the default.
    above->Picture.Mask = Paint(40, 40, Solid);
    SetTexel(above->Picture.Mask, 5, 5, Clear);
    SetTexel(above->Picture.Mask, 25, 25, 0x10FFFFFFu);  // too faint to be solid
    EXPECT_EQ(Window.HitTest(35, 35, true, true), below);
    EXPECT_EQ(Window.HitTest(55, 55, true, true), &fallback);
    EXPECT_FALSE(above->Hover);
    // Without the mask the rectangle decides.
    EXPECT_EQ(Window.HitTest(55, 55, false, true), above);
    EXPECT_TRUE(above->Hover);
}

TEST_F(ControlTest, HiddenDisabledAndSlidingControlsAreNotHit) {
    struct Case {
        const char* Name;
        void (*Set)(GuiControl&);
    };
    const Case cases[] = {
        {"hidden", [](GuiControl& c) { c.Hidden = true; }},
        {"disabled", [](GuiControl& c) { c.Disabled = true; }},
        {"sliding", [](GuiControl& c) { c.Slide = SlideMode::LeftToHome; }},
    };
    for (const Case& c : cases) {
        GuiControl* control = AddButton(0, 0, 20, 20);
        c.Set(*control);
        EXPECT_EQ(Window.HitTest(5, 5, true, true), nullptr) << c.Name;
        Window.RemoveChild(control);
    }
    GuiControl* greyed = AddButton(0, 0, 20, 20);
    greyed->Greyed = true;  // greyed controls are still hit
    EXPECT_EQ(Window.HitTest(5, 5, true, true), greyed);
}

TEST_F(ControlTest, TogglesFlipOnEveryClickAndPlainButtonsComeBackUp) {
    GuiControl* plain = AddButton(0, 0, 20, 20);
    GuiControl* toggle = AddButton(100, 0, 20, 20);
    toggle->Toggle = true;

    Click(5, 5);
    EXPECT_FALSE(plain->Pressed);
    EXPECT_FALSE(plain->Captured);

    Click(105, 5);
    EXPECT_TRUE(toggle->Checked);
    EXPECT_TRUE(toggle->Pressed);
    Click(105, 5);
    EXPECT_FALSE(toggle->Checked);
    EXPECT_FALSE(toggle->Pressed);

    // A double click is a second press: the toggle flips twice.
    Mouse(MouseMessage::LeftDown, 105, 5);
    Mouse(MouseMessage::LeftUp, 105, 5);
    Mouse(MouseMessage::LeftDouble, 105, 5);
    Mouse(MouseMessage::LeftUp, 105, 5);
    EXPECT_FALSE(toggle->Checked);
}

TEST_F(ControlTest, ACapturedButtonStaysPressedOutsideAndIsAnsweredWhereverThePointerIs) {
    GuiControl* button = AddButton(0, 0, 20, 20);
    int releases = 0;
    button->OnLeftRelease = [&](GuiControl& c) {
        ReleaseButton(c);
        ++releases;
    };
    Mouse(MouseMessage::Move, 5, 5);
    Mouse(MouseMessage::LeftDown, 5, 5);
    EXPECT_TRUE(button->Pressed);
    EXPECT_EQ(Context->Captured, button);

    Mouse(MouseMessage::Move, 300, 300);
    EXPECT_EQ(Input.Hovered(), button);
    EXPECT_TRUE(button->Pressed);

    Mouse(MouseMessage::LeftUp, 300, 300);
    EXPECT_EQ(releases, 1);
    EXPECT_FALSE(button->Pressed);
    EXPECT_EQ(Context->Captured, nullptr);
    EXPECT_EQ(Window.HitTest(300, 300, true, true), nullptr);
}

TEST_F(ControlTest, ARotatedControlIsHitAtItsTurnedPicture) {
    // A 40 x 10 bar turned a quarter turn about its centre (20, 5) stands upright.
    GuiControl* bar = AddButton(0, 0, 40, 10);
    bar->Angle = std::numbers::pi_v<float> / 2;
    EXPECT_EQ(bar->HitTest(20, 5, false, false), bar);
    EXPECT_EQ(bar->HitTest(21, 20, false, false), bar);
    EXPECT_EQ(bar->HitTest(35, 5, false, false), nullptr);
}

TEST_F(ControlTest, ASlidingControlShowsOnlyItsPartOnTheVisibleSide) {
    GuiControl* panel = AddButton(150, 40, 100, 30);
    panel->Slide = SlideMode::RightToEdge;
    panel->SlideEdge = 200;

    VisibleRect before = panel->GetVisibleRect();
    EXPECT_EQ(before.Source, (SpriteRect{0, 50, 0, 30}));
    EXPECT_EQ(before.X, 150);

    panel->VisibleSide = true;
    VisibleRect after = panel->GetVisibleRect();
    EXPECT_EQ(after.Source, (SpriteRect{50, 100, 0, 30}));
    EXPECT_EQ(after.X, 200);

    // Steps of 30 reach the edge exactly; the step that finds it there ends the slide.
    EXPECT_FALSE(panel->SlideStep(30));
    EXPECT_FALSE(panel->SlideStep(30));
    EXPECT_EQ(panel->X, 200);
    EXPECT_TRUE(panel->SlideStep(30));
    EXPECT_EQ(panel->Slide, SlideMode::None);
}

TEST_F(ControlTest, ChildrenAreDrawnAtTheirOffsetsAfterTheirParent) {
    GuiControl* parent = AddButton(100, 50, 60, 60);
    auto child = std::make_unique<GuiControl>();
    child->SetPicture(Paint(8, 8, Solid));
    child->OffsetX = 7;
    child->OffsetY = 9;
    GuiControl* raw = child.get();
    parent->AddChild(std::move(child));
    EXPECT_EQ(raw->Parent, parent);

    Window.Draw(0.016f);
    auto pictures = QueuedPictures();
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].X, 100);
    EXPECT_EQ(pictures[1].X, 107);
    EXPECT_EQ(pictures[1].Y, 59);
    EXPECT_EQ(Window.HitTest(110, 62, true, true), raw);
}

TEST_F(ControlTest, ThePictureShownFollowsTheState) {
    GuiControl* button = AddButton(0, 0, 10, 10);
    TextureResource* normal = button->Picture.Normal;
    button->Picture.Pressed = Paint(10, 10, Solid);
    button->Picture.Disabled = Paint(10, 10, Solid);
    button->Picture.Hover = Paint(10, 10, Solid);
    auto shown = [&] {
        Overlay->Clear();
        button->DrawPictures(0);
        return QueuedPictures().at(0).Resource;
    };
    EXPECT_EQ(shown(), normal);
    button->Hover = true;
    EXPECT_EQ(shown(), button->Picture.Hover);
    button->Pressed = true;
    EXPECT_EQ(shown(), button->Picture.Pressed);
    button->Greyed = true;
    EXPECT_EQ(shown(), button->Picture.Disabled);
    button->Picture.Disabled = nullptr;  // a missing picture passes to the next rule
    EXPECT_EQ(shown(), button->Picture.Pressed);
}

TEST_F(ControlTest, ASpritePictureIsHitTestedOnItsMastersTexels) {
    // A 4 x 4 sprite cut from (8, 8) of a 16 x 16 sheet, drawn at twice its size.
    TextureResource* sheet = Paint(16, 16, Solid);
    SetTexel(sheet, 9, 10, Clear);
    Pictures.push_back(TextureCache::MakeSprite(sheet, {8, 12, 8, 12}));
    TextureResource* sprite = Pictures.back().get();
    sprite->ScaleX = sprite->ScaleY = 2;
    sprite->Width = sprite->Height = 8;

    GuiControl icon;
    icon.X = 100;
    icon.Y = 100;
    icon.SetPicture(sprite);
    ASSERT_EQ(icon.Width, 8);
    EXPECT_EQ(icon.HitTest(100 + 2, 100 + 4, false, false), nullptr);  // texel (9, 10)
    EXPECT_EQ(icon.HitTest(100 + 4, 100 + 4, false, false), &icon);
    EXPECT_EQ(icon.HitTest(100 + 2, 100 + 4, false, true), &icon);  // the rectangle decides
}

TEST_F(ControlTest, TheBlinkPictureShowsWhileThePhaseIsPositive) {
    GuiControl* button = AddButton(0, 0, 10, 10);
    button->Picture.Blink = Paint(10, 10, Solid);
    button->BlinkPeriod = 0.5f;
    button->BlinkPhase = 0.5f;
    button->BlinkTimeLeft = 2;
    std::vector<bool> blinking;
    for (int frame = 0; frame < 6; ++frame) {
        Overlay->Clear();
        button->DrawPictures(0.25f);
        blinking.push_back(QueuedPictures().at(0).Resource == button->Picture.Blink);
    }
    // Phase 0.25, 0, -0.25, -0.5, -0.75 -> restart at 0.5, then 0.25 again.
    EXPECT_EQ(blinking, (std::vector<bool>{true, false, false, false, true, true}));
    button->Pressed = true;  // a press ends the blinking
    button->DrawPictures(0.25f);
    EXPECT_EQ(button->BlinkTimeLeft, 0);
}

TEST_F(ControlTest, ARightClickRunsTheRightCallbacksOfTheControlUnderThePointer) {
    GuiControl* button = AddButton(0, 0, 20, 20);
    int presses = 0, releases = 0;
    button->OnRightPress = [&](GuiControl&) { ++presses; };
    button->OnRightRelease = [&](GuiControl&) { ++releases; };
    Mouse(MouseMessage::Move, 5, 5);
    Mouse(MouseMessage::RightDown, 5, 5);
    Mouse(MouseMessage::RightUp, 5, 5);
    Mouse(MouseMessage::RightDown, 5, 5);
    Mouse(MouseMessage::Move, 50, 50);
    Mouse(MouseMessage::RightUp, 50, 50);  // let go elsewhere: no release
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(releases, 1);
}

class TestPanel : public WindowPanel {
public:
    GuiControl* Frame() override { return &FrameControl; }
    GuiControl* CloseControl() override { return &Close; }
    GuiControl FrameControl;
    GuiControl Close;
};

TEST_F(ControlTest, EscapeClosesAnOpenItemPanel) {
    TestPanel panel;
    int closes = 0;
    panel.Close.OnLeftRelease = [&](GuiControl&) { ++closes; };
    EXPECT_FALSE(Window.OnKey(VirtualKey::Escape));
    Window.ItemPanel = &panel;
    EXPECT_FALSE(Window.OnKey(VirtualKey::Return));
    EXPECT_TRUE(Window.OnKey(VirtualKey::Escape));
    EXPECT_EQ(closes, 1);
    panel.FrameControl.Hidden = true;
    EXPECT_FALSE(Window.OnKey(VirtualKey::Escape));
}

TEST(ControlList, InsertAfterTheTailAddsOneNodeAtTheEnd) {
    ControlList list;
    GuiControl a, b, c;
    list.Append(&a);
    list.Append(&b);
    list.InsertAfter(&c, &b);
    ASSERT_EQ(list.Size(), 3u);
    EXPECT_EQ(list.Tail(), &c);

    ControlListNode node = list.Detach(&a);
    EXPECT_EQ(node.Control, &a);
    EXPECT_EQ(list.Head(), &b);
    EXPECT_FALSE(list.Remove(&a));
}

class CountingPopup : public HintPopup {
public:
    const HintText* Shown() const override { return Showing; }
    void Reset() override {
        Showing = nullptr;
        ++Resets;
    }
    const HintText* Showing = nullptr;
    int Resets = 0;
};

TEST_F(ControlTest, AnOpenHintStaysForTheSameTextAndClosesForANewOne) {
    CountingPopup* popup = nullptr;
    Context->MakeHintPopup = [&](GuiWindow&) {
        auto made = std::make_unique<CountingPopup>();
        popup = made.get();
        return made;
    };
    GuiControl* button = AddButton(0, 0, 10, 10);
    Window.SetControlHint(*button, "Open the door");
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(GetHintAtPoint(5, 5), button->Hint.get());
    popup->Showing = button->Hint.get();

    Window.SetControlHint(*button, "Open the door");
    EXPECT_EQ(popup->Resets, 0);
    Window.SetControlHintValue(*button, "Close the door", 3);
    EXPECT_EQ(popup->Resets, 1);
    EXPECT_EQ(button->Hint->Value, 3);
    button->SetHint("");
    EXPECT_EQ(button->Hint, nullptr);
}

}  // namespace
}  // namespace w9
