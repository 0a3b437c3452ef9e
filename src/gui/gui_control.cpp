#include "gui/gui_control.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/base/installed.h"
#include "gui/gui_context.h"
#include "gui/gui_window.h"
#include "gui/hint_popup.h"
#include "platform/gfx/device.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_cache.h"

namespace w9 {

namespace {

// Control pictures sit in this folder of the picture folder.
constexpr std::string_view ControlFolder = "HUD\\";

// A texel this opaque or more is solid.
constexpr std::uint8_t SolidAlpha = 0x1F;

TextureResource* LoadControlPicture(std::string_view name) {
    if (name.empty()) return nullptr;
    TextureCache* cache = Installed<TextureCache>::Find();
    return cache ? cache->GetBmpTexture(name, ControlFolder) : nullptr;
}

bool IsHorizontal(SlideMode mode) {
    return mode == SlideMode::LeftToHome || mode == SlideMode::RightToEdge;
}

}  // namespace

GuiControl::GuiControl() = default;

GuiControl::GuiControl(int x, int y, std::string_view normal, std::string_view pressed,
                       std::string_view mask, SlideMode slide, int slideEdge, bool visibleSide)
    : X(x), Y(y), Slide(slide), SlideEdge(slideEdge), HomeX(x), HomeY(y), VisibleSide(visibleSide) {
    Picture.Normal = LoadControlPicture(normal);
    Picture.Pressed = LoadControlPicture(pressed);
    Picture.Mask = LoadControlPicture(mask);
    if (TextureResource* sizer = Picture.Normal ? Picture.Normal : Picture.Mask) {
        Width = static_cast<int>(sizer->Width);
        Height = static_cast<int>(sizer->Height);
    }
}

GuiControl::~GuiControl() {
    // A popup still showing this control's hint would point at freed text.
    if (Hint) {
        if (GuiWindow* window = CurrentWindow()) {
            HintPopup* popup = window->Popup();
            if (popup && popup->Shown() == Hint.get()) popup->Reset();
        }
    }
    if (GuiContext* context = FindGuiContext(); context && context->Captured == this) {
        context->Captured = nullptr;
    }
}

GuiControl* GuiControl::HitTest(int x, int y, bool useMask, bool rectangleOnly) {
    if (Hidden || Slide != SlideMode::None || Disabled) return nullptr;
    if (Pocket) Pocket->NoteHitTest(*this, x, y);
    for (std::size_t i = Children.Size(); i-- > 0;) {
        if (GuiControl* hit = Children.At(i)->HitTest(x, y, useMask, rectangleOnly)) return hit;
    }
    return HitTestPicture(x, y, useMask, rectangleOnly);
}

GuiControl* GuiControl::HitTestPicture(int x, int y, bool useMask, bool rectangleOnly) {
    Hover = false;
    int localX = x - X;
    int localY = y - Y;
    if (Angle != 0) {
        int cx = Width / 2;
        int cy = Height / 2;
        float dx = static_cast<float>(localX - cx);
        float dy = static_cast<float>(localY - cy);
        float c = std::cos(Angle);
        float s = std::sin(Angle);
        localX = static_cast<int>(c * dx + s * dy + static_cast<float>(cx));
        localY = static_cast<int>(-s * dx + c * dy + static_cast<float>(cy));
    }
    if (localX < 0 || localX >= Width || localY < 0 || localY >= Height) {
        if (!Captured) Pressed = Checked;
        return nullptr;
    }
    bool solid = true;
    if (!Picture.Normal && !Picture.Mask) {
        solid = true;
    } else if (useMask && Picture.Mask) {
        solid = SolidTexel(Picture.Mask, localX, localY);
    } else if (rectangleOnly) {
        solid = true;
    } else if (Picture.Normal) {
        solid = SolidTexel(Picture.Normal, localX, localY);
    } else {
        // Only a mask and neither test asked for: its texel still tells the shape.
        solid = SolidTexel(Picture.Mask, localX, localY);
    }
    if (!solid) {
        Pressed = Checked;
        return nullptr;
    }
    Hover = true;
    return this;
}

bool GuiControl::SolidTexel(TextureResource* picture, int localX, int localY) const {
    TextureCache* cache = Installed<TextureCache>::Find();
    if (!cache) return false;
    float texelX = 0;
    float texelY = 0;
    if (picture->IsSprite()) {
        texelX = static_cast<float>(localX) / picture->ScaleX + picture->Rect.Left;
        texelY = static_cast<float>(localY) / picture->ScaleY + picture->Rect.Top;
    } else {
        texelX = static_cast<float>(localX) / picture->ScaleX;
        texelY = static_cast<float>(localY) / picture->ScaleY;
    }
    gfx::TextureId texture = cache->TextureOf(picture);
    gfx::PixelView<const gfx::Color> pixels = cache->Device().Pixels(texture);
    int tx = static_cast<int>(texelX);
    int ty = static_cast<int>(texelY);
    if (!pixels || tx < 0 || ty < 0 || tx >= pixels.Width || ty >= pixels.Height) return false;
    gfx::Color texel = pixels.At(tx, ty);
    return texel != 0 && (texel >> 24) >= SolidAlpha;
}

void GuiControl::Draw(float frameTime) {
    if (Hidden) return;
    DrawPictures(frameTime);
    for (std::size_t i = 0; i < Children.Size(); ++i) {
        GuiControl* child = Children.At(i);
        child->X = X + child->OffsetX;
        child->Y = Y + child->OffsetY;
        child->Draw(frameTime);
    }
    if (Pocket) Pocket->Draw(*this, frameTime);
    if (Drawable) Drawable->Draw(*this, frameTime);
    if (ItemView) ItemView->Draw(*this, frameTime);
}

void GuiControl::DrawPictures(float frameTime) {
    if (Hidden) return;
    VisibleRect visible = GetVisibleRect();

    if (BlinkPhase > -2 * BlinkPeriod) BlinkPhase -= frameTime;
    if (BlinkTimeLeft > 0) {
        if (BlinkPhase < -BlinkPeriod) BlinkPhase = BlinkPeriod;
        BlinkTimeLeft -= frameTime;
        if (Pressed) BlinkTimeLeft = 0;
    }

    TextureResource* shown = nullptr;
    if ((Disabled || Greyed) && Picture.Disabled) shown = Picture.Disabled;
    if (!shown && Pressed && Picture.Pressed) shown = Picture.Pressed;
    if (!shown && Hover && Picture.Hover) shown = Picture.Hover;
    if (!shown && BlinkPhase > 0 && Picture.Blink) shown = Picture.Blink;
    if (!shown) shown = Picture.Normal;

    if (shown) {
        OverlayQueue& overlay = Installed<OverlayQueue>::Get();
        float x = static_cast<float>(visible.X);
        float y = static_cast<float>(visible.Y);
        if (Slide != SlideMode::None && ClipWhileSliding) {
            if (Angle != 0) {
                overlay.QueueSpriteRegionRotated(shown, visible.Source, x, y, Angle);
            } else {
                overlay.QueueSpriteRegion(shown, visible.Source, x, y);
            }
        } else if (Angle != 0) {
            overlay.QueueSpriteRotated(shown, static_cast<float>(X), static_cast<float>(Y), 1, 1,
                                       Angle);
        } else {
            overlay.QueueSprite(shown, static_cast<float>(X), static_cast<float>(Y));
        }
    }
    if (DrawCallback) DrawCallback(frameTime);
}

VisibleRect GuiControl::GetVisibleRect() const {
    VisibleRect visible;
    visible.Source = {0, static_cast<float>(Width), 0, static_cast<float>(Height)};
    visible.X = X;
    visible.Y = Y;
    if (Slide == SlideMode::None) return visible;
    if (IsHorizontal(Slide)) {
        if (!VisibleSide) {
            visible.Source.Right = static_cast<float>(std::min(Width, SlideEdge - X));
        } else {
            visible.Source.Left = static_cast<float>(std::max(0, SlideEdge - X));
            visible.X = std::max(SlideEdge, X);
        }
    } else {
        if (!VisibleSide) {
            visible.Source.Bottom = static_cast<float>(std::min(Height, SlideEdge - Y));
        } else {
            visible.Source.Top = static_cast<float>(std::max(0, SlideEdge - Y));
            visible.Y = std::max(SlideEdge, Y);
        }
    }
    return visible;
}

bool GuiControl::SlideStep(int step) {
    switch (Slide) {
        case SlideMode::LeftToHome:
            if (X > HomeX) {
                X = std::max(HomeX, X - step);
            } else if (X == HomeX) {
                Slide = SlideMode::None;
            }
            break;
        case SlideMode::RightToEdge:
            if (X < SlideEdge) {
                X = std::min(SlideEdge, X + step);
            } else if (X == SlideEdge) {
                Slide = SlideMode::None;
            }
            break;
        case SlideMode::UpToHome:
            if (Y > HomeY) {
                Y = std::max(HomeY, Y - step);
            } else if (Y == HomeY) {
                Slide = SlideMode::None;
            }
            break;
        case SlideMode::DownToEdge:
            if (Y < SlideEdge) {
                Y = std::min(SlideEdge, Y + step);
            } else if (Y == SlideEdge) {
                Slide = SlideMode::None;
            }
            break;
        case SlideMode::None: break;
    }
    return Slide == SlideMode::None;
}

void GuiControl::SetPicture(TextureResource* picture) {
    Picture.Normal = picture;
    if (picture) {
        Width = static_cast<int>(picture->Width);
        Height = static_cast<int>(picture->Height);
    }
}

void GuiControl::AddChild(std::unique_ptr<GuiControl> child) {
    if (!child) return;
    child->Parent = this;
    GuiControl* raw = child.get();
    Children.PushFront(raw, std::move(child));
}

void GuiControl::AddChild(GuiControl* child) {
    if (!child) return;
    child->Parent = this;
    Children.PushFront(child);
}

void GuiControl::SetHint(std::string_view text) { SetHintValue(text, 0); }

void GuiControl::SetHintValue(std::string_view text, int value) {
    if (Hint && Hint->Text == text) return;
    if (Hint) {
        if (GuiWindow* window = CurrentWindow()) {
            HintPopup* popup = window->Popup();
            if (popup && popup->Shown() == Hint.get()) popup->Reset();
        }
        Hint.reset();
    }
    if (!text.empty()) Hint = std::make_unique<HintText>(HintText{value, std::string(text)});
}

void FollowAnchor(GuiControl& control, const GuiControl& anchor) {
    control.X = control.HomeX + anchor.X - anchor.HomeX;
    control.Y = control.HomeY + anchor.Y - anchor.HomeY;
}

void PressButton(GuiControl& control) {
    control.Pressed = true;
    control.Captured = true;
}

void ReleaseButton(GuiControl& control) {
    control.Captured = false;
    if (control.Toggle) {
        control.Checked = !control.Checked;
        control.Pressed = control.Checked;
    } else {
        control.Pressed = false;
    }
}

bool ReleaseButtonClicked(GuiControl& control) {
    bool over = control.Hover;
    ReleaseButton(control);
    return over;
}

void ClearButtonState(GuiControl& control) {
    control.Pressed = false;
    control.Checked = false;
}

void ClickControl(GuiControl& control) {
    control.OnLeftPress(control);
    control.OnLeftRelease(control);
}

}  // namespace w9
