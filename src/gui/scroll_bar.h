// A scroll bar, also used as a slider and as a fill gauge: a track picture with a thumb that the
// player drags or moves with two optional arrow buttons, over a range of values. On a vertical
// bar the maximum is at the top; on a horizontal one the minimum is at the left.
#pragma once

#include <string_view>

#include "gui/gui_control.h"

namespace w9 {

// While an arrow is held the position moves by the repeat speed in this direction.
enum class RepeatDirection : int { None = 0, Increase = 3, Decrease = 4 };

class ScrollBar : public GuiControl {
public:
    // Pictures named under "bmp\HUD\".
    ScrollBar(int x, int y, std::string_view bar, std::string_view pressed,
              SlideMode slide = SlideMode::None, int slideEdge = 0, bool visibleSide = false);

    // Two owned children: above and below a vertical bar, right and left of a horizontal one.
    // The first adds the arrow step, the second subtracts it.
    void AddArrowButtons(std::string_view firstNormal, std::string_view firstPressed,
                         std::string_view secondNormal, std::string_view secondPressed);
    // Shows the bar when the thumb has room to move; nothing unless both sizes are positive.
    void UpdateThumb(float contentSize, float visibleSize);
    // Hidden when the range is empty; answers hidden.
    bool UpdateVisibility();
    // Snaps to an end within 1 per cent of the range and rounds whole-number bars.
    void ClampPosition();
    void StepForward(float amount);
    void StepBack(float amount);
    // Takes hold of the thumb, remembering where on it the pointer is.
    void GrabThumb();
    // Lets go of the held thumb where the pointer is, so that a press and release that come
    // within one frame still move it.
    void ReleaseThumb();
    void Draw(float frameTime) override;

    // Pixels along the bar of the thumb as drawn.
    float ThumbLength() const;
    // Screen coordinate along the bar of the thumb's start.
    float ThumbStart() const;

    TextureResource* Thumb = nullptr;
    TextureResource* ThumbPressed = nullptr;
    float ThumbScaleX = 1;
    float ThumbScaleY = 1;
    float Minimum = 0;
    float Maximum = 0;
    float Position = 0;
    int MarginX = 0;  // the track starts this far inside the bar's ends
    int MarginY = 0;
    float FreeLength = 0;  // track length less the thumb's
    bool Vertical = false;
    int GrabOffset = 0;  // the pointer's distance from the thumb's centre when grabbed
    bool ProportionalThumb = false;
    float ArrowStep = 0;
    bool WholeNumbers = false;
    bool Gauge = false;  // the bar's picture is drawn cut at the position
    bool ArrowHeld = false;
    GuiControl* FirstArrow = nullptr;  // children of the bar
    GuiControl* SecondArrow = nullptr;
    float RepeatSpeed = 0;  // units a second
    RepeatDirection Repeat = RepeatDirection::None;

private:
    float BarLength() const;
    float ThumbPictureLength() const;
    void FollowPointer();
    void DrawGauge();
};

}  // namespace w9
