// The window as the game draws into it and reads the player's hands from it: the graphics device,
// the sun shadows, the pointer and the keys, the screen's size and the interface's scale, and a
// capture of the picture. The application owns them and answers; without it (a test of one part)
// there is no display and nothing is drawn.
#pragma once

#include <cstdint>

namespace w9 {

class GamePath;
class InputState;
class ShadowRenderer;

namespace gfx {
class Device;
}

class GameDisplay {
public:
    virtual ~GameDisplay() = default;

    virtual gfx::Device& Device() = 0;
    // The sun shadows of characters and items; null when they are off or unavailable.
    virtual ShadowRenderer* Shadows() = 0;
    virtual InputState& Input() = 0;
    virtual int ScreenWidth() const = 0;
    virtual int ScreenHeight() const = 0;
    // The interface is laid out for 800 x 600 and scaled by these.
    virtual float ScreenScaleX() const = 0;
    virtual float ScreenScaleY() const = 0;
    // Captures the back buffer now, whole or as a thumbnail 256 pixels wide (what saves keep);
    // false when it cannot be read.
    virtual bool CaptureScreen(bool thumbnail) = 0;
    // The next frame is captured as it is presented, before the buffers swap.
    virtual void RequestScreenshot(bool thumbnail) = 0;
    // Writes the last capture as a JPEG picture; false when it cannot.
    virtual bool WriteScreenshotJpeg(const GamePath& file) const = 0;
    // The same as a 24-bit BMP picture.
    virtual bool WriteScreenshotBmp(const GamePath& file) const = 0;
    // Whether the camera moved in this frame.
    virtual bool CameraMoved() const = 0;
    // The window has the focus.
    virtual bool Active() const = 0;
    // The program goes on (no request to close has come).
    virtual bool Running() const = 0;
    // Frame steps run so far.
    virtual std::int64_t FrameSteps() const = 0;
};

// The application's display, or null when none runs.
GameDisplay* FindDisplay();

}  // namespace w9
