#include "menus/help_window.h"

#include <memory>
#include <string>

#include "core/base/installed.h"
#include "gui/gui_context.h"
#include "gui/gui_window.h"
#include "gui/scroll_bar.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_cache.h"

namespace w9 {

namespace {

constexpr std::string_view PieceFolder = "HUD\\HelpWindow\\";
constexpr std::string_view PieceNames[4] = {"back0.w9b", "back1.w9b", "back2.w9b", "back3.w9b"};
constexpr int Top = 0;
constexpr int Bottom = 3;
constexpr float TextX = 31;
constexpr float TextY = 31;
constexpr float TextWidth = 330;
// The text's height with no middle piece; each middle piece adds its own.
constexpr float BaseTextHeight = 112;
constexpr float BarX = 376;
constexpr float BarWidth = 20;
constexpr float OkX = 138;
// The OK button's place below the top of the bottom piece.
constexpr float OkBelowBottomTop = 81;
constexpr int TextFont = 6;
constexpr Argb TextInk = 0xFF000000u;

int ScaledX(float x) { return static_cast<int>(x * ScreenScaleX()); }
int ScaledY(float y) { return static_cast<int>(y * ScreenScaleY()); }

int HeightOf(const TextureResource* picture) {
    return picture ? static_cast<int>(picture->Height) : 0;
}

}  // namespace

HelpWindow::HelpWindow(std::string_view text) : PopupControl(0, 0) {
    Hidden = true;
    for (int i = 0; i < 4; ++i) m_Pieces[i] = GetBmpTexture(PieceNames[i], PieceFolder);
    Width = m_Pieces[Top] ? static_cast<int>(m_Pieces[Top]->Width) : 0;

    auto ok = std::make_unique<GuiControl>(0, 0, "HelpWindow\\ok_on.w9b", "HelpWindow\\ok_off.w9b",
                                           std::string_view{});
    ok->Picture.Hover = GetBmpTexture("HelpWindow\\ok_on.w9b", "HUD\\");
    ok->OffsetX = ScaledX(OkX);
    ok->OnLeftPress = [](GuiControl& control) { PressButton(control); };
    ok->OnLeftRelease = [this](GuiControl& control) {
        ReleaseButton(control);
        Close();
    };
    m_Ok = ok.get();

    auto area = std::make_unique<GuiControl>();
    area->OffsetX = ScaledX(TextX);
    area->OffsetY = ScaledY(TextY);
    area->Width = ScaledX(TextWidth);
    m_TextArea = area.get();

    auto bar = std::make_unique<ScrollBar>(0, 0, "HelpWindow\\empty.w9b", std::string_view{});
    bar->Thumb = bar->ThumbPressed = GetBmpTexture("scroller.w9b", "hud\\HelpWindow\\");
    bar->Vertical = true;
    bar->OffsetX = ScaledX(BarX);
    bar->OffsetY = ScaledY(TextY);
    bar->Width = ScaledX(BarWidth);
    m_Bar = bar.get();

    // Children are drawn from the head: the text area, the bar, then OK.
    AddChild(std::move(ok));
    AddChild(std::move(bar));
    AddChild(std::move(area));
    m_Text.Init(m_TextArea->Width, 0, 0, 0, TextFont);
    Fit(text);
}

void HelpWindow::LayOut(int middle) {
    m_Middle = middle;
    int height = HeightOf(m_Pieces[Top]) + HeightOf(m_Pieces[Bottom]);
    int textHeight = ScaledY(BaseTextHeight);
    for (int i = 1; i <= middle; ++i) {
        height += HeightOf(m_Pieces[i]);
        textHeight += HeightOf(m_Pieces[i]);
    }
    Height = height;
    m_Ok->OffsetY = height - HeightOf(m_Pieces[Bottom]) + ScaledY(OkBelowBottomTop);
    m_TextArea->Height = textHeight;
    m_Text.Height = textHeight;
    m_Bar->Height = textHeight;
    m_Text.AttachScrollBar(*m_Bar);
    m_Bar->Position = m_Bar->Maximum;  // the top of the bar shows the first line
    m_Text.ScrollFromBar(*m_Bar);
    MoveTo(X, Y);
}

void HelpWindow::Fit(std::string_view text) {
    m_Text.AddLine(text, TextInk, TextFont);
    int middle = 0;
    LayOut(middle);
    while (!m_Bar->Hidden && middle < MaxMiddlePieces) LayOut(++middle);
}

float HelpWindow::CentredX() const {
    return static_cast<float>(
        static_cast<int>((800 - static_cast<float>(Width) / ScreenScaleX()) / 2));
}

float HelpWindow::CentredY() const {
    return static_cast<float>(
        static_cast<int>((600 - static_cast<float>(Height) / ScreenScaleY()) / 2));
}

void HelpWindow::ShowCentred(std::function<void()> onOk) {
    SetOnOk(std::move(onOk));
    Show(CentredX(), CentredY());
}

void HelpWindow::Close() {
    std::function<void()> onOk = std::move(m_OnOk);
    GuiWindow* window = CurrentWindow();
    std::unique_ptr<GuiControl> self = Hide();
    // This runs in the OK button's callback: the window is freed after the screen's next draw.
    if (window && self) window->Retire(std::move(self));
    if (onOk) onOk();
}

void HelpWindow::Draw(float frameTime) {
    if (Hidden) return;
    OverlayQueue& overlay = Installed<OverlayQueue>::Get();
    float y = static_cast<float>(Y);
    auto piece = [&](TextureResource* picture) {
        if (!picture) return;
        overlay.QueueSprite(picture, static_cast<float>(X), y);
        y += picture->Height;
    };
    piece(m_Pieces[Top]);
    for (int i = 1; i <= m_Middle; ++i) piece(m_Pieces[i]);
    piece(m_Pieces[Bottom]);

    m_Text.X = X + m_TextArea->OffsetX;
    m_Text.Y = Y + m_TextArea->OffsetY;
    if (!m_Bar->Hidden) m_Text.ScrollFromBar(*m_Bar);
    m_Text.Draw(frameTime);

    FollowDrag();
    GuiControl::Draw(frameTime);
}

void ShowHelpText(std::string_view text, std::function<void()> onOk) {
    auto window = std::make_unique<HelpWindow>(text);
    HelpWindow* raw = window.get();
    raw->SetOnOk(std::move(onOk));
    PopupControl::ShowOwned(std::move(window), raw->CentredX(), raw->CentredY());
}

HelpWindow* ShownHelpWindow() {
    GuiWindow* window = CurrentWindow();
    if (!window) return nullptr;
    for (std::size_t i = 0; i < window->Children.Size(); ++i) {
        if (auto* help = dynamic_cast<HelpWindow*>(window->Children.At(i))) return help;
    }
    return nullptr;
}

}  // namespace w9
