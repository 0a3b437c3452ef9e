#include "gui/message_box.h"

#include <cmath>

#include "core/base/installed.h"
#include "platform/system/virtual_keys.h"
#include "render/textures/texture_cache.h"

namespace w9 {

namespace {

constexpr Argb TextColour = 0xFF000000u;
constexpr int TextFont = 2;
// A dedicated server answers an open box after this many seconds.
constexpr float ServerAnswerSeconds = 10;
// Pixels that a held arrow key and one wheel notch move the text.
constexpr float KeyScrollStep = 10;
constexpr float WheelScrollStep = 10;

TextureResource* BoxPicture(std::string_view name) {
    TextureCache* cache = Installed<TextureCache>::Find();
    return cache ? cache->GetBmpTexture(name, "HUD\\") : nullptr;
}

bool PointIn(const TextList& list, int x, int y) {
    return x >= list.X && x <= list.X + list.Width && y >= list.Y && y <= list.Y + list.Height;
}

bool MoreBelow(const TextList& list) {
    return static_cast<float>(list.GetContentHeight()) + list.ScrollOffset >
           static_cast<float>(list.Height);
}

bool MoreAbove(const TextList& list) { return list.ScrollOffset < 0; }

}  // namespace

MessageBoxWindow::MessageBoxWindow(int buttons) : GuiWindow(MessageBoxWindowId) {
    auto frame = std::make_unique<GuiControl>(0, 0, "MessageBox\\Back.w9b", std::string_view{},
                                              std::string_view{});
    frame->X = frame->HomeX = (ScreenWidth() - frame->Width) / 2;
    frame->Y = frame->HomeY = (ScreenHeight() - frame->Height) / 2;
    frame->OnLeftPress = [this](GuiControl& control) {
        int x = PointerX() - control.X;
        int y = PointerY() - control.Y;
        if (x >= 0 && x < control.Width && y >= 0 && y < control.Height) {
            m_Dragging = true;
            m_GrabX = x;
            m_GrabY = y;
        }
    };
    frame->OnLeftRelease = [this](GuiControl&) { m_Dragging = false; };
    m_Frame = AddControl(std::move(frame));

    if (buttons & BoxAnswer::Yes) {
        m_Yes = MakeButton("MessageBox\\YesBtn.w9b", "MessageBox\\YesBtn_Sel.w9b", BoxAnswer::Yes);
    }
    if (buttons & BoxAnswer::No) {
        m_No = MakeButton("MessageBox\\NoBtn.w9b", "MessageBox\\NoBtn_Sel.w9b", BoxAnswer::No);
    }
    if (buttons & BoxAnswer::Ok) {
        m_Ok = MakeButton("MessageBox\\OKBtn.w9b", "MessageBox\\OKBtn_Sel.w9b", BoxAnswer::Ok);
    }
    if (buttons & BoxAnswer::Cancel) {
        m_Cancel = MakeButton("MessageBox\\CancelBtn.w9b", "MessageBox\\CancelBtn_Sel.w9b",
                              BoxAnswer::Cancel);
    }
    m_UpCursor = BoxPicture("MessageBox\\UpCursor.w9b");
    m_DownCursor = BoxPicture("MessageBox\\DownCursor.w9b");
    Layout();
}

MessageBoxWindow::~MessageBoxWindow() {
    if (GuiContext* context = FindGuiContext(); context && context->RunningBox == this) {
        context->RunningBox = nullptr;
    }
}

GuiControl* MessageBoxWindow::MakeButton(std::string_view normal, std::string_view pressed,
                                         int answer) {
    auto button = std::make_unique<GuiControl>(0, 0, normal, pressed, std::string_view{});
    button->OnLeftPress = [](GuiControl& control) { PressButton(control); };
    button->OnLeftRelease = [this, answer](GuiControl& control) {
        ReleaseButton(control);
        if (control.HitTest(PointerX(), PointerY(), true, true) == &control) m_Answer = answer;
    };
    GuiControl* raw = button.get();
    m_Frame->AddChild(std::move(button));
    return raw;
}

void MessageBoxWindow::Layout() {
    float sx = ScreenScaleX();
    float sy = ScreenScaleY();
    int top = static_cast<int>(std::lround(sy * 126));
    auto place = [top](GuiControl* button, int x) {
        if (!button) return;
        button->OffsetX = x;
        button->OffsetY = top;
    };
    int left = static_cast<int>(sx * 10);
    int right = static_cast<int>(sx * 141);
    int count = (m_Yes != nullptr) + (m_No != nullptr) + (m_Ok != nullptr) + (m_Cancel != nullptr);
    if (count == 1 && m_Ok) {
        place(m_Ok, static_cast<int>((sx * 10 + sx * 141) / 2));
    } else if (count == 2 && m_Yes) {
        place(m_Yes, left);
        place(m_No, right);
    } else if (count == 2) {
        place(m_Ok, left);
        place(m_Cancel, right);
    } else if (count == 3 && m_Yes && m_No && m_Cancel) {
        int k = 1;
        for (GuiControl* button : {m_Yes, m_No, m_Cancel}) {
            place(button, m_Frame->Width * k / 4 - button->Width / 2);
            ++k;
        }
    }
    for (std::size_t i = 0; i < m_Frame->Children.Size(); ++i) {
        GuiControl* child = m_Frame->Children.At(i);
        child->X = child->HomeX = m_Frame->X + child->OffsetX;
        child->Y = child->HomeY = m_Frame->Y + child->OffsetY;
    }

    SetHidden(false);
    m_MarginX = sx * 10;
    m_MarginY = sy * 10.15f;
    m_TextBottom = static_cast<float>(top) - m_MarginY;
    m_Text.Init(static_cast<int>(static_cast<float>(m_Frame->Width) - 2 * m_MarginX - sx * 10),
                static_cast<int>(m_TextBottom - m_MarginY),
                static_cast<int>(static_cast<float>(m_Frame->X) + m_MarginX - sx * 3),
                static_cast<int>(static_cast<float>(m_Frame->Y) + m_MarginY), TextFont);
}

void MessageBoxWindow::PlaceText() {
    float sx = ScreenScaleX();
    m_Text.X = static_cast<int>(static_cast<float>(m_Frame->X) +
                                static_cast<float>(m_Frame->Width - m_Text.GetMaxLineWidth()) / 2 -
                                sx * 4);
    float y = static_cast<float>(m_Frame->Y) + m_MarginY;
    if (m_Text.GetContentHeight() < m_Text.Height) {
        y += (m_TextBottom - static_cast<float>(m_Text.GetContentHeight())) / 2;
    }
    m_Text.Y = static_cast<int>(y);
}

void MessageBoxWindow::MakeScrollBar() {
    auto bar = std::make_unique<ScrollBar>(0, 0, "MessageBox\\Scroller.w9b", std::string_view{});
    bar->Thumb = BoxPicture("MessageBox\\ScrollerPimpa.w9b");
    bar->ThumbPressed = bar->Thumb;
    m_Text.AttachScrollBar(*bar);
    bar->ArrowStep = (bar->Maximum - bar->Minimum) / 4;
    float thumbWidth = bar->Thumb ? bar->Thumb->Width : 0;
    bar->OffsetX = static_cast<int>(static_cast<float>(m_Frame->Width) - thumbWidth -
                                    m_MarginX * 0.2f - ScreenScaleX() * 9);
    bar->OffsetY = static_cast<int>(2 * ScreenScaleY() + m_MarginY);
    bar->X = m_Frame->X + bar->OffsetX;
    bar->Y = m_Frame->Y + bar->OffsetY;
    m_ScrollBar = bar.get();
    m_Frame->AddChild(std::move(bar));
}

int MessageBoxWindow::RunModal() {
    GuiContext* context = FindGuiContext();
    ModalHost* host = context ? context->Host : nullptr;
    if (!host) return BoxAnswer::None;
    if (host->IsLoading()) return BoxAnswer::No;

    host->BeginBox();
    if (!host->CanDrawBeneath()) DrawBeneath = false;
    PlaceText();
    if (!m_ScrollBar) MakeScrollBar();
    m_Beneath = host->ShowBox(*this);
    context->Current = this;
    if (TextureCache* cache = Installed<TextureCache>::Find()) {
        Cursor = {cache->GetBmpTexture("NewController\\Options.w9b"), 0, 0};
    }

    bool outerModal = context->ModalLoopRunning;
    MessageBoxWindow* outerBox = context->RunningBox;
    context->ModalLoopRunning = true;
    context->RunningBox = this;
    bool outerLock = host->SetAutoPauseLock(true);

    while (host->IsRunning() && m_Answer == BoxAnswer::None) host->RunTurn();

    // An outer box keeps its own lock on the automatic pause.
    host->SetAutoPauseLock(outerLock);
    context->ModalLoopRunning = outerModal;
    context->RunningBox = outerBox;
    OnModalEnd();

    if (context->Current == this) {
        context->Captured = nullptr;
        context->Current = m_Beneath;
        host->HideBox(*this, m_Beneath);
    }
    host->EndBox();
    return m_Answer;
}

void MessageBoxWindow::AnswerFromButton(GuiControl* button) {
    if (!button || button->HitTest(PointerX(), PointerY(), true, true) != button) return;
    if (button == m_Yes) m_Answer = BoxAnswer::Yes;
    if (button == m_No) m_Answer = BoxAnswer::No;
    if (button == m_Cancel) m_Answer = BoxAnswer::Cancel;
    if (button == m_Ok) m_Answer = BoxAnswer::Ok;
}

bool MessageBoxWindow::PointerInText() const { return PointIn(m_Text, PointerX(), PointerY()); }

void MessageBoxWindow::UpdatePointerPicture() {
    m_Frame->Cursor = {};
    if (!m_Frame->HitTest(PointerX(), PointerY(), true, true) || !PointerInText()) return;
    bool lowerHalf = PointerY() > m_Text.Y + m_Text.Height / 2;
    if (lowerHalf && MoreBelow(m_Text)) m_Frame->Cursor = {m_DownCursor, 0, 0};
    if (!lowerHalf && MoreAbove(m_Text)) m_Frame->Cursor = {m_UpCursor, 0, 0};
}

void MessageBoxWindow::Draw(float frameTime) {
    if (Hidden()) return;
    m_Elapsed += frameTime;
    GuiContext* context = FindGuiContext();
    if (context && context->Host && context->Host->IsDedicatedServer() &&
        m_Elapsed > ServerAnswerSeconds) {
        m_Answer = m_Ok ? BoxAnswer::Ok : BoxAnswer::Yes;
    }

    if (m_Dragging && !(context && context->MouseLook)) {
        int dx = PointerX() - m_GrabX - m_Frame->X;
        int dy = PointerY() - m_GrabY - m_Frame->Y;
        m_Frame->X += dx;
        m_Frame->Y += dy;
        m_Text.X += dx;
        m_Text.Y += dy;
    }

    if (DrawBeneath && m_Beneath && context) {
        context->Current = m_Beneath;
        m_Beneath->Draw(frameTime);
        context->Current = this;
    }

    // The frame with its buttons, the text and the callback's drawing; the scroll bar comes last,
    // over the text.
    bool barShown = m_ScrollBar && !m_ScrollBar->Hidden;
    if (barShown) m_ScrollBar->Hidden = true;
    GuiWindow::Draw(frameTime);
    if (barShown) m_ScrollBar->Hidden = false;
    m_Text.Draw(frameTime);
    if (DrawCallback) DrawCallback(*this, frameTime);
    if (m_ScrollBar) {
        if (m_ScrollBar->Pressed) {
            m_Text.ScrollFromBar(*m_ScrollBar);
        } else {
            m_Text.SyncScrollBar(*m_ScrollBar);
        }
        if (barShown) m_ScrollBar->Draw(frameTime);
    }
    UpdatePointerPicture();
}

bool MessageBoxWindow::OnKey(int code) {
    if (m_ScrollBar) {
        if (IsKeyHeld(VirtualKey::Up)) {
            m_ScrollBar->Position =
                std::min(m_ScrollBar->Position + KeyScrollStep, m_ScrollBar->Maximum);
            m_Text.ScrollFromBar(*m_ScrollBar);
            return true;
        }
        if (IsKeyHeld(VirtualKey::Down)) {
            m_ScrollBar->Position =
                std::max(m_ScrollBar->Position - KeyScrollStep, m_ScrollBar->Minimum);
            m_Text.ScrollFromBar(*m_ScrollBar);
            return true;
        }
    }
    if (code == WindowInput::LeftClick) {
        if (PointerInText()) {
            bool lowerHalf = PointerY() > m_Text.Y + m_Text.Height / 2;
            if (m_Text.AutoScroll) {
                m_Text.AutoScroll = false;
                m_Text.ScrollSpeed = 0;
            } else if (lowerHalf && MoreBelow(m_Text)) {
                m_Text.AutoScroll = true;
                m_Text.ScrollSpeed = -m_Text.SpeedMagnitude;
            } else if (!lowerHalf && MoreAbove(m_Text)) {
                m_Text.AutoScroll = true;
                m_Text.ScrollSpeed = m_Text.SpeedMagnitude;
            }
        }
        return false;  // the controller goes on with the click
    }
    if (code == VirtualKey::Return || code == VirtualKey::Space) {
        if (m_Yes) m_Answer = BoxAnswer::Yes;
        if (m_Ok) m_Answer = BoxAnswer::Ok;
        return true;
    }
    if (code == VirtualKey::Escape) {
        if (m_Cancel) {
            m_Answer = BoxAnswer::Cancel;
        } else if (m_Ok) {
            m_Answer = BoxAnswer::Ok;
        }
        if (m_No) {
            m_Answer = BoxAnswer::No;
        } else if (m_Yes) {
            m_Answer = BoxAnswer::Yes;
        }
        return true;
    }
    return false;
}

void MessageBoxWindow::OnMouseWheel(float delta) {
    if (!m_ScrollBar || m_ScrollBar->Hidden) return;
    if (delta > 0) {
        m_ScrollBar->StepForward(delta * WheelScrollStep);
    } else if (delta < 0) {
        m_ScrollBar->StepBack(-delta * WheelScrollStep);
    }
    m_Text.ScrollFromBar(*m_ScrollBar);
}

int ShowMessageBox(std::string_view text, int buttons, bool drawBeneath) {
    std::unique_ptr<MessageBoxWindow> box = CreateMessageBox(buttons);
    box->DrawBeneath = drawBeneath;
    box->Text().AddLine(text, TextColour, box->Text().FontSlot, TextList::IndexId);
    return box->RunModal();
}

std::unique_ptr<MessageBoxWindow> CreateMessageBox(int buttons) {
    return std::make_unique<MessageBoxWindow>(buttons);
}

void AnswerModalBox(int answer) {
    GuiContext* context = FindGuiContext();
    if (context && context->RunningBox) context->RunningBox->SetAnswer(answer);
}

}  // namespace w9
