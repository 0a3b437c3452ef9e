#include "gui/message_box.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "gui/interface_input.h"
#include "gui_fixture.h"
#include "platform/system/virtual_keys.h"
#include "quest/script_messages.h"

namespace w9 {
namespace {

// Runs the box's turns as the game would: each turn draws a frame of the current window, and a
// script of the test plays the player's part.
class ScriptedHost : public ModalHost {
public:
    bool IsLoading() override { return Loading; }
    bool IsRunning() override { return Turns < MaxTurns; }
    bool IsDedicatedServer() override { return DedicatedServer; }
    void BeginBox() override { Calls.push_back("begin"); }
    bool SetAutoPauseLock(bool locked) override {
        Calls.push_back(locked ? "lock" : "unlock");
        return std::exchange(Lock, locked);
    }
    GuiWindow* ShowBox(GuiWindow&) override {
        Calls.push_back("show");
        return FindGuiContext()->Current;
    }
    void RunTurn() override {
        ++Turns;
        if (GuiWindow* current = FindGuiContext()->Current) current->Draw(0.25f);
        if (Script) Script(Turns);
    }
    void HideBox(GuiWindow&, GuiWindow*) override { Calls.push_back("hide"); }
    void EndBox() override { Calls.push_back("end"); }

    bool Loading = false;
    bool DedicatedServer = false;
    bool Lock = false;
    int Turns = 0;
    int MaxTurns = 200;
    std::function<void(int turn)> Script;
    std::vector<std::string> Calls;
};

class MessageBoxTest : public test::GuiFixture {
protected:
    MessageBoxTest() {
        WriteControlPicture("MessageBox/Back", 300, 170);
        for (const char* name : {"YesBtn", "NoBtn", "OKBtn", "CancelBtn"}) {
            WriteControlPicture(std::string("MessageBox/") + name, 60, 20);
            WriteControlPicture(std::string("MessageBox/") + name + "_Sel", 60, 20);
        }
        WriteControlPicture("MessageBox/Scroller", 10, 100);
        WriteControlPicture("MessageBox/ScrollerPimpa", 10, 10);
        Context->Host = &Host;
        Context->Current = &Beneath;
        Beneath.SetHidden(false);
    }

    void ClickOn(const GuiControl& control) {
        int x = control.X + control.Width / 2;
        int y = control.Y + control.Height / 2;
        Input.Handle(MouseEvent{.Message = MouseMessage::Move, .X = x, .Y = y});
        Input.Handle(MouseEvent{.Message = MouseMessage::LeftDown, .X = x, .Y = y});
        Input.Handle(MouseEvent{.Message = MouseMessage::LeftUp, .X = x, .Y = y});
    }

    ScriptedHost Host;
    GuiWindow Beneath{0};
    InterfaceInput Input;
};

// A quest's box can be called up again: its lines come back, oldest first, in an OK box of their
// own; nothing comes while a box is being built or before the first one.
TEST_F(MessageBoxTest, AScriptedBoxsLinesComeBackInAnOkBox) {
    ScriptMessages messages;
    EXPECT_FALSE(messages.ShowHistory());
    messages.StartBox(BoxAnswer::Yes | BoxAnswer::No);
    messages.AddLine("First");
    messages.NewLine("Second");
    EXPECT_FALSE(messages.ShowHistory()) << "a box is being built";
    Host.Script = [&](int) {
        ClickOn(*static_cast<MessageBoxWindow*>(CurrentWindow())->YesButton());
    };
    EXPECT_EQ(messages.ShowBox(), BoxAnswer::Yes);

    std::vector<std::string> shown;
    Host.Script = [&](int) {
        auto* box = dynamic_cast<MessageBoxWindow*>(CurrentWindow());
        ASSERT_NE(box, nullptr);
        for (const auto& line : box->Text().Lines()) shown.push_back(line.Source);
        EXPECT_EQ(box->YesButton(), nullptr);
        ClickOn(*box->OkButton());
    };
    EXPECT_TRUE(messages.ShowHistory());
    EXPECT_EQ(shown, (std::vector<std::string>{"First", "Second"}));
    EXPECT_EQ(messages.History().size(), 2u) << "showing them again adds nothing";
}

TEST_F(MessageBoxTest, AnOkBoxRunsFramesUntilItsButtonIsClickedAndGivesTheScreenBack) {
    std::unique_ptr<MessageBoxWindow> box = CreateMessageBox(BoxAnswer::Ok);
    box->Text().AddLine("The save is written.", 0xFF000000u, 2);
    MessageBoxWindow* raw = box.get();
    bool modalSeen = false;
    Host.Script = [&](int turn) {
        modalSeen = IsModalLoopRunning();
        EXPECT_EQ(CurrentWindow(), raw);
        if (turn == 3) ClickOn(*raw->OkButton());
    };
    EXPECT_EQ(box->RunModal(), BoxAnswer::Ok);
    EXPECT_EQ(Host.Turns, 3);
    EXPECT_TRUE(modalSeen);
    EXPECT_FALSE(IsModalLoopRunning());
    EXPECT_EQ(CurrentWindow(), &Beneath);
    EXPECT_EQ(Host.Calls,
              (std::vector<std::string>{"begin", "show", "lock", "unlock", "hide", "end"}));

    // The frame is centred on the 800 x 600 screen; one button sits between the two places.
    EXPECT_EQ(raw->Frame().X, 250);
    EXPECT_EQ(raw->Frame().Y, 215);
    EXPECT_EQ(raw->OkButton()->X, 250 + 75);
    EXPECT_EQ(raw->OkButton()->Y, 215 + 126);
}

// The window beneath is drawn first, whatever lies where: a board of the screen under the box's
// right edge stays under it, and without the window beneath only the box is drawn.
TEST_F(MessageBoxTest, TheBoxIsDrawnOverEverythingOfTheWindowBeneath) {
    auto board = std::make_unique<GuiControl>();
    board->Picture.Normal = Paint(100, 400, 0xFF404020u);
    board->X = 540;  // over the frame's right edge at 550
    board->Y = 100;
    board->Width = 100;
    board->Height = 400;
    GuiControl* boardRaw = Beneath.AddControl(std::move(board));

    for (bool drawBeneath : {true, false}) {
        std::unique_ptr<MessageBoxWindow> box = CreateMessageBox(BoxAnswer::Yes | BoxAnswer::No);
        box->DrawBeneath = drawBeneath;
        MessageBoxWindow* raw = box.get();
        Overlay->Clear();
        // Queued pictures name the sheet that a control's picture is cut from.
        auto sheet = [](const GuiControl* control) {
            TextureResource* picture = control->Picture.Normal;
            return picture && picture->IsSprite() ? picture->Master : picture;
        };
        Host.Script = [&](int) {
            std::vector<QueuedPicture> pictures = QueuedPictures();
            ASSERT_GE(pictures.size(), 3u);
            std::size_t boards = 0;
            for (std::size_t i = 0; i < pictures.size(); ++i) {
                if (pictures[i].Resource == boardRaw->Picture.Normal) {
                    EXPECT_EQ(i, 0u);
                    ++boards;
                }
            }
            EXPECT_EQ(boards, drawBeneath ? 1u : 0u);
            // The frame, then its two buttons, end the frame's drawing.
            std::size_t frame = pictures.size() - 3;
            EXPECT_EQ(pictures[frame].Resource, sheet(&raw->Frame()));
            std::set<TextureResource*> buttons = {pictures[frame + 1].Resource,
                                                  pictures[frame + 2].Resource};
            EXPECT_EQ(buttons, (std::set<TextureResource*>{sheet(raw->YesButton()),
                                                           sheet(raw->NoButton())}));
            Overlay->Clear();
            AnswerModalBox(BoxAnswer::No);
        };
        EXPECT_EQ(box->RunModal(), BoxAnswer::No);
    }
}

TEST_F(MessageBoxTest, AReleaseAwayFromTheButtonDoesNotAnswer) {
    std::unique_ptr<MessageBoxWindow> box = CreateMessageBox(BoxAnswer::Yes | BoxAnswer::No);
    MessageBoxWindow* raw = box.get();
    Host.Script = [&](int turn) {
        GuiControl& yes = *raw->YesButton();
        if (turn == 1) {
            Input.Handle(MouseEvent{.Message = MouseMessage::Move, .X = yes.X + 5, .Y = yes.Y + 5});
            Input.Handle(
                MouseEvent{.Message = MouseMessage::LeftDown, .X = yes.X + 5, .Y = yes.Y + 5});
            Input.Handle(MouseEvent{.Message = MouseMessage::Move, .X = 10, .Y = 10});
            Input.Handle(MouseEvent{.Message = MouseMessage::LeftUp, .X = 10, .Y = 10});
        }
        if (turn == 2) {
            EXPECT_EQ(raw->Answer(), BoxAnswer::None);
            ClickOn(*raw->NoButton());
        }
    };
    EXPECT_EQ(box->RunModal(), BoxAnswer::No);
}

TEST_F(MessageBoxTest, KeysAnswerByTheButtonsTheBoxHas) {
    struct Case {
        int Buttons;
        int Key;
        int Answer;
    };
    const Case cases[] = {
        {BoxAnswer::Yes | BoxAnswer::No, VirtualKey::Escape, BoxAnswer::No},
        {BoxAnswer::Yes | BoxAnswer::No, VirtualKey::Return, BoxAnswer::Yes},
        {BoxAnswer::Ok, VirtualKey::Escape, BoxAnswer::Ok},
        {BoxAnswer::Ok, VirtualKey::Space, BoxAnswer::Ok},
        {BoxAnswer::Ok | BoxAnswer::Cancel, VirtualKey::Escape, BoxAnswer::Cancel},
        {BoxAnswer::Yes | BoxAnswer::No | BoxAnswer::Cancel, VirtualKey::Escape, BoxAnswer::No},
    };
    for (const Case& c : cases) {
        Host.Turns = 0;
        Host.Script = [&](int) { Input.Handle(KeyDown{.Key = c.Key, .ExactKey = c.Key}); };
        EXPECT_EQ(CreateMessageBox(c.Buttons)->RunModal(), c.Answer) << c.Buttons << " " << c.Key;
    }
}

TEST_F(MessageBoxTest, ABoxOpenedInsideAnotherReturnsFirstAndTheOuterStaysModal) {
    std::vector<int> answers;
    bool modalAfterInner = false;
    bool lockAfterInner = false;
    std::unique_ptr<MessageBoxWindow> outer = CreateMessageBox(BoxAnswer::Ok);
    MessageBoxWindow* outerRaw = outer.get();
    MessageBoxWindow* innerRaw = nullptr;
    Host.Script = [&](int turn) {
        if (innerRaw) {
            ClickOn(*innerRaw->YesButton());
        } else if (turn == 1) {
            std::unique_ptr<MessageBoxWindow> inner =
                CreateMessageBox(BoxAnswer::Yes | BoxAnswer::No);
            innerRaw = inner.get();
            answers.push_back(inner->RunModal());
            innerRaw = nullptr;
            modalAfterInner = IsModalLoopRunning();
            lockAfterInner = Host.Lock;
            EXPECT_EQ(CurrentWindow(), outerRaw);
        } else {
            AnswerModalBox(BoxAnswer::Ok);  // as a screen switch does
        }
    };
    answers.push_back(outer->RunModal());
    EXPECT_EQ(answers, (std::vector<int>{BoxAnswer::Yes, BoxAnswer::Ok}));
    EXPECT_TRUE(modalAfterInner);
    EXPECT_TRUE(lockAfterInner);  // the outer box's lock stays
    EXPECT_FALSE(Host.Lock);
    EXPECT_EQ(CurrentWindow(), &Beneath);
}

TEST_F(MessageBoxTest, NoBoxShowsDuringLoadingAndAClosedGameAnswersNothing) {
    Host.Loading = true;
    EXPECT_EQ(ShowMessageBox("Overwrite?", BoxAnswer::Yes | BoxAnswer::No), BoxAnswer::No);
    EXPECT_TRUE(Host.Calls.empty());

    Host.Loading = false;
    Host.MaxTurns = 5;
    EXPECT_EQ(ShowMessageBox("Overwrite?", BoxAnswer::Yes | BoxAnswer::No), BoxAnswer::None);
    EXPECT_EQ(CurrentWindow(), &Beneath);
}

TEST_F(MessageBoxTest, ADedicatedServerAnswersItsOwnBoxAfterTenSeconds) {
    Host.DedicatedServer = true;
    EXPECT_EQ(ShowMessageBox("Player left.", BoxAnswer::Ok), BoxAnswer::Ok);
    EXPECT_EQ(Host.Turns, 41);  // frames of a quarter second: past 10 seconds in the 41st
}

TEST_F(MessageBoxTest, ALongTextScrollsWithTheWheel) {
    std::unique_ptr<MessageBoxWindow> box = CreateMessageBox(BoxAnswer::Ok);
    MessageBoxWindow* raw = box.get();
    for (int i = 0; i < 30; ++i) raw->Text().AddLine("A line of the long text", 0xFF000000u, 2);
    Host.Script = [&](int turn) {
        if (turn == 1) {
            ASSERT_NE(raw->Scroller(), nullptr);
            EXPECT_FALSE(raw->Scroller()->Hidden);
            EXPECT_FLOAT_EQ(raw->Text().ScrollOffset, 0);
            Input.Handle(MouseEvent{.Message = MouseMessage::Wheel, .WheelDelta = -WheelStep});
            EXPECT_FLOAT_EQ(raw->Text().ScrollOffset, -10);
        }
        if (turn == 2) raw->SetAnswer(BoxAnswer::Ok);
    };
    EXPECT_EQ(box->RunModal(), BoxAnswer::Ok);
}

}  // namespace
}  // namespace w9
