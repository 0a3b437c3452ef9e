#include "control/hud/phrase_balloon.h"

#include <algorithm>

#include "core/base/installed.h"
#include "gui/gui_context.h"
#include "gui/gui_window.h"
#include "render/overlay/font_table.h"
#include "render/overlay/overlay_queue.h"
#include "world/game_mode.h"

namespace w9 {

namespace {

constexpr int TextFont = 1;
constexpr int CaptionFont = 2;
constexpr Argb CaptionColour = 0xFFFFFFFFu;

// The frame's real time, which runs on through a pause.
float RealStep(float frameTime) { return std::min(frameTime, 0.1f); }

int FaceWidth(const TextureResource* face) { return face ? face->Width : 0; }
int FaceHeight(const TextureResource* face) { return face ? face->Height : 0; }

}  // namespace

std::string_view PhraseBalloon::BackgroundFor(std::string_view text) {
    return text.size() <= SmallBalloonLength ? "Main\\LastPhrase.w9b" : "Main\\LastPhraseBig.w9b";
}

PhraseBalloon::PhraseBalloon(const TextureResource* face, std::string_view text, bool strategicMap)
    : GuiControl(0, 0, BackgroundFor(text), BackgroundFor(text), {}) {
    float sx = ScreenScaleX();
    float sy = ScreenScaleY();
    X = static_cast<int>((strategicMap ? 53 : 603) * sx);
    Y = static_cast<int>((strategicMap ? 38 : 30) * sy);
    if (strategicMap) {
        HomeX = X;
        HomeY = Y;
    }
    OnLeftPress = [](GuiControl& c) { PressButton(c); };
    OnLeftRelease = [](GuiControl& c) {
        ReleaseButton(c);
        c.Hidden = true;
    };
    Face = face;
    FaceOffsetX = 12 * sx;
    FaceOffsetY = -4 * sy;
    float marginX = 11 * sx;
    float marginY = 10 * sy;
    float faceWidth = static_cast<float>(FaceWidth(face));
    Text.Init(static_cast<int>(static_cast<float>(Width) - faceWidth - FaceOffsetX - 2 * marginX),
              static_cast<int>(static_cast<float>(Height) - 2 * marginY),
              static_cast<int>(static_cast<float>(X) + FaceOffsetX + faceWidth + marginX),
              static_cast<int>(static_cast<float>(Y) + marginY), TextFont);
}

void PhraseBalloon::Draw(float frameTime) {
    float step = RealStep(frameTime);
    if (Hidden) {
        if (WaitTime > 0) {
            WaitTime -= step;
            if (WaitTime <= 0) {
                WaitTime = 0;
                Hidden = false;
            }
        }
        return;
    }
    GuiControl::Draw(frameTime);
    Text.Draw(frameTime);
    if (OverlayQueue* overlay = Installed<OverlayQueue>::Find()) {
        if (Face) {
            overlay->QueueSprite(const_cast<TextureResource*>(Face),
                                 static_cast<float>(X) + FaceOffsetX,
                                 static_cast<float>(Y) + FaceOffsetY);
        }
        if (Caption) {
            overlay->QueueText(X + CaptionX, Y + CaptionY, *Caption, CaptionColour, CaptionFont);
        }
    }
    ShowTime -= step;
    if (ShowTime <= 0) Hidden = true;
}

float BalloonQueueTime(const GuiWindow& window) {
    float longest = 0;
    for (std::size_t i = 0; i < window.Children.Size(); ++i) {
        const auto* balloon = dynamic_cast<const PhraseBalloon*>(window.Children.At(i));
        if (!balloon || balloon->Hidden) continue;
        longest = std::max(longest, balloon->ShowTime + balloon->WaitTime);
    }
    return longest;
}

void ShowPhraseBalloon(const TextureResource* face, std::string_view text, float seconds,
                       Argb colour, std::optional<std::string_view> caption) {
    GuiWindow* window = CurrentWindow();
    if (!window) return;
    bool strategicMap = FindGameMode()->Is(ScreenId::StrategicMap);
    auto balloon = std::make_unique<PhraseBalloon>(face, text, strategicMap);
    balloon->Text.AddLine(text, colour, TextFont);
    balloon->WaitTime = BalloonQueueTime(*window);
    balloon->ShowTime = seconds;
    balloon->Hidden = balloon->WaitTime > 0;
    if (caption) {
        const FontTable* fonts = Installed<FontTable>::Find();
        std::string cut = fonts ? fonts->TruncateString(*caption, CaptionFont, FaceWidth(face))
                                : std::string(*caption);
        int captionWidth = fonts ? fonts->TextWidth(cut, CaptionFont) : 0;
        balloon->CaptionX = static_cast<int>(
            static_cast<float>(FaceWidth(face) - captionWidth) * 0.5f + balloon->FaceOffsetX);
        balloon->CaptionY =
            static_cast<int>(balloon->FaceOffsetY + static_cast<float>(FaceHeight(face)));
        balloon->Caption = std::move(cut);
    }
    window->AddControl(std::move(balloon));
}

}  // namespace w9
