// The progress display drawn while a level is entered: a bar that grows from its bottom edge as
// the loading goes on, and, once it is done, a four-frame animation of entering.
#pragma once

#include <functional>

namespace w9 {

class OverlayQueue;
class TextureResource;

// The strategic map drawn behind the bar: the map screen's desk, and over it the map window
// itself; reloadSectorPicture asks the window to load its sector's picture anew, as at the start
// of a loading.
void DrawLoadingMapBackdrop(bool reloadSectorPicture);
// The strategic map window, as the loading shows it.
void DrawLoadingMapWindow(bool reloadSectorPicture);

struct LoadingProgressStrip {
    int BarX = 0;
    int BarY = 0;
    int EnteringX = 0;
    int EnteringY = 0;
    float Progress = 0;  // of the latest bar drawn, 0 to 1
    int AnimationFrame = 0;
    bool Drawing = false;
    // Draws what lies under the bar: the strategic map in the game.
    std::function<void(bool reloadSectorPicture)> Backdrop;

    // Progress 0 and the places from the scale factors.
    void Reset(float scaleX, float scaleY);
    // The bar at progress p (0 to 1); above 1 the full bar and the next entering frame.
    void Draw(float progress, TextureResource* bar, TextureResource* const* enteringFrames,
              OverlayQueue& overlay);

private:
    void DrawBar(float progress, TextureResource* bar, OverlayQueue& overlay);
};

// The game's one strip.
// The world's strip, null before world set-up and after shutdown.
LoadingProgressStrip* FindLoadingStrip();

}  // namespace w9
