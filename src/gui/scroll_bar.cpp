#include "gui/scroll_bar.h"

#include <cmath>

#include "core/base/installed.h"
#include "gui/gui_context.h"
#include "render/overlay/overlay_queue.h"

namespace w9 {

namespace {

// Units a second that a held arrow moves the position, at 800 pixels of width.
constexpr float RepeatUnitsPerSecond = 30;
// A position this share of the range from an end snaps to it.
constexpr float SnapShare = 0.01f;

}  // namespace

ScrollBar::ScrollBar(int x, int y, std::string_view bar, std::string_view pressed, SlideMode slide,
                     int slideEdge, bool visibleSide)
    : GuiControl(x, y, bar, pressed, {}, slide, slideEdge, visibleSide),
      RepeatSpeed(ScreenScaleX() * RepeatUnitsPerSecond) {
    OnLeftPress = [this](GuiControl&) { GrabThumb(); };
    OnLeftRelease = [](GuiControl& control) { ClearButtonState(control); };
}

void ScrollBar::AddArrowButtons(std::string_view firstNormal, std::string_view firstPressed,
                                std::string_view secondNormal, std::string_view secondPressed) {
    auto first = std::make_unique<GuiControl>(-1, -1, firstNormal, firstPressed, std::string_view{},
                                              SlideMode::None, 0, true);
    auto second = std::make_unique<GuiControl>(-1, -1, secondNormal, secondPressed,
                                               std::string_view{}, SlideMode::None, 0, true);
    if (Vertical) {
        first->OffsetX = (Width - first->Width) / 2;
        first->OffsetY = -first->Height;
        second->OffsetX = (Width - second->Width) / 2;
        second->OffsetY = Height;
    } else {
        first->OffsetX = Width;
        first->OffsetY = (Height - first->Height) / 2;
        second->OffsetX = -first->Width;
        second->OffsetY = (Height - second->Height) / 2;
    }
    first->OnLeftPress = [this](GuiControl& arrow) {
        PressButton(arrow);
        ArrowHeld = true;
        Position += ArrowStep;
        ClampPosition();
    };
    second->OnLeftPress = [this](GuiControl& arrow) {
        PressButton(arrow);
        ArrowHeld = true;
        Position -= ArrowStep;
        ClampPosition();
    };
    auto release = [this](GuiControl& arrow) {
        ArrowHeld = false;
        ReleaseButton(arrow);
    };
    first->OnLeftRelease = release;
    second->OnLeftRelease = release;
    FirstArrow = first.get();
    SecondArrow = second.get();
    AddChild(std::move(first));
    AddChild(std::move(second));
}

float ScrollBar::BarLength() const { return static_cast<float>(Vertical ? Height : Width); }

float ScrollBar::ThumbPictureLength() const {
    if (!Thumb) return 0;
    return Vertical ? Thumb->Height : Thumb->Width;
}

float ScrollBar::ThumbLength() const {
    return ThumbPictureLength() * (Vertical ? ThumbScaleY : ThumbScaleX);
}

void ScrollBar::UpdateThumb(float contentSize, float visibleSize) {
    if (contentSize <= 0 || visibleSize <= 0) return;
    float margin = static_cast<float>(Vertical ? MarginY : MarginX);
    FreeLength = BarLength() - 2 * margin - ThumbPictureLength();
    if (FreeLength > 0) {
        Hidden = false;
    } else {
        FreeLength = 0;
    }
    ThumbScaleX = ThumbScaleY = 1;
    if (ProportionalThumb && ThumbPictureLength() > 0) {
        (Vertical ? ThumbScaleY : ThumbScaleX) = FreeLength / ThumbPictureLength();
    }
    ClampPosition();
}

bool ScrollBar::UpdateVisibility() {
    float margin = static_cast<float>(Vertical ? MarginY : MarginX);
    FreeLength = std::max(0.0f, BarLength() - 2 * margin - ThumbPictureLength());
    Hidden = Minimum >= Maximum;
    return Hidden;
}

void ScrollBar::ClampPosition() {
    float snap = (Maximum - Minimum) * SnapShare;
    if (Position >= Maximum - snap) {
        Position = Maximum;
    } else if (Position <= Minimum + snap) {
        Position = Minimum;
    }
    if (WholeNumbers) Position = std::floor(Position + 0.5f);
}

void ScrollBar::StepForward(float amount) {
    Position += amount;
    ClampPosition();
}

void ScrollBar::StepBack(float amount) {
    Position -= amount;
    ClampPosition();
}

float ScrollBar::ThumbStart() const {
    float range = Maximum - Minimum;
    // An empty range or a thumb without room keeps the thumb at the start of its track.
    float along = range > 0 ? (Position - Minimum) * FreeLength / range : 0;
    if (Vertical) return static_cast<float>(Y + MarginY) + FreeLength - along;
    return static_cast<float>(X + MarginX) + along;
}

void ScrollBar::GrabThumb() {
    Checked = true;
    Pressed = true;
    float start = ThumbStart();
    float pointer = static_cast<float>(Vertical ? PointerY() : PointerX());
    if (pointer >= start && pointer <= start + ThumbLength()) {
        GrabOffset = static_cast<int>(pointer - (start + ThumbLength() / 2));
    } else {
        GrabOffset = 0;
    }
}

void ScrollBar::ReleaseThumb() {
    if (Pressed && !ArrowHeld) FollowPointer();
}

void ScrollBar::FollowPointer() {
    // Without room to move or a range the position stays.
    if (FreeLength <= 0 || Maximum <= Minimum) return;
    float range = Maximum - Minimum;
    if (Vertical) {
        float p = static_cast<float>(PointerY() - GrabOffset);
        float along = p - ThumbLength() / 2 - static_cast<float>(MarginY) - static_cast<float>(Y);
        Position = Minimum + range * (1 - along / FreeLength);
    } else {
        float p = static_cast<float>(PointerX() - GrabOffset);
        float along = p - ThumbLength() / 2 - static_cast<float>(MarginX) - static_cast<float>(X);
        Position = Minimum + range * along / FreeLength;
    }
    ClampPosition();
}

void ScrollBar::DrawGauge() {
    TextureResource* picture = Picture.Normal;
    if (!picture) return;
    VisibleRect visible = GetVisibleRect();
    float range = Maximum - Minimum;
    float along = range > 0 ? (Position - Minimum) * FreeLength / range : 0;
    SpriteRect cut = visible.Source;
    float x = static_cast<float>(visible.X);
    float y = static_cast<float>(visible.Y);
    if (Vertical) {
        // Filled from the bottom up to the position.
        float top = static_cast<float>(MarginY) + FreeLength - along;
        if (top > cut.Top) {
            y += top - cut.Top;
            cut.Top = top;
        }
    } else {
        cut.Right = std::min(cut.Right, static_cast<float>(MarginX) + along);
    }
    if (cut.Right <= cut.Left || cut.Bottom <= cut.Top) return;
    Installed<OverlayQueue>::Get().QueueSpriteRegion(picture, cut, x, y);
}

void ScrollBar::Draw(float frameTime) {
    if (Hidden) return;
    if (!IsLeftButtonDown()) {
        Pressed = false;
        Checked = false;
    }
    if (Pressed && !ArrowHeld) FollowPointer();
    if (ArrowHeld && Repeat != RepeatDirection::None) {
        Position += (Repeat == RepeatDirection::Increase ? 1 : -1) * frameTime * RepeatSpeed;
        ClampPosition();
    }
    if (Gauge) {
        DrawGauge();
    } else {
        GuiControl::Draw(frameTime);
    }
    if (Slide != SlideMode::None) return;
    TextureResource* thumb = Pressed && ThumbPressed ? ThumbPressed : Thumb;
    if (!thumb) return;
    float start = ThumbStart();
    float x = Vertical ? static_cast<float>(X + MarginX) : start;
    float y = Vertical ? start : static_cast<float>(Y + MarginY);
    Installed<OverlayQueue>::Get().QueueSpriteScaled(thumb, x, y, ThumbScaleX, ThumbScaleY);
}

}  // namespace w9
