#include "control/hud/loading_strip.h"

#include <string_view>

#include "control/hud/hud_pictures.h"
#include "control/player_input.h"
#include "core/base/installed.h"
#include "gui/gui_context.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_cache.h"
#include "render/textures/texture_resource.h"

namespace w9 {

namespace {

// Places on the 800 x 600 layout.
constexpr float BarLayoutX = 536.0f;
constexpr float BarLayoutY = 35.4f;
constexpr float EnteringLayoutX = 181.25f;
constexpr float EnteringLayoutY = 533.59f;

// The map screen's desk, which its window draws first, behind everything else.
constexpr std::string_view MapDeskPicture = "NewStratMap\\Background.w9b";
constexpr std::string_view ControlPictureFolder = "HUD\\";

}  // namespace

void DrawLoadingMapBackdrop(bool reloadSectorPicture) {
    OverlayQueue* overlay = Installed<OverlayQueue>::Find();
    TextureCache* cache = Installed<TextureCache>::Find();
    TextureResource* desk =
        cache ? cache->GetBmpTexture(MapDeskPicture, ControlPictureFolder) : nullptr;
    if (overlay && desk) overlay->QueueSprite(desk, 0, 0);
    DrawLoadingMapWindow(reloadSectorPicture);
}

void LoadingProgressStrip::Reset(float scaleX, float scaleY) {
    Progress = 0;
    BarX = static_cast<int>(BarLayoutX * scaleX);
    BarY = static_cast<int>(BarLayoutY * scaleY);
    EnteringX = static_cast<int>(EnteringLayoutX * scaleX);
    EnteringY = static_cast<int>(EnteringLayoutY * scaleY);
}

void LoadingProgressStrip::DrawBar(float progress, TextureResource* bar, OverlayQueue& overlay) {
    Progress = progress;
    if (!bar || progress <= 0) return;
    float top = (1 - progress) * bar->Height;
    SpriteRect rect{0, bar->Width, top, bar->Height};
    overlay.QueueSpriteRegion(bar, rect, static_cast<float>(BarX), static_cast<float>(BarY) + top);
}

void LoadingProgressStrip::Draw(float progress, TextureResource* bar,
                                TextureResource* const* enteringFrames, OverlayQueue& overlay) {
    Progress = progress;
    if (progress == 0 && Backdrop) Backdrop(!Drawing);
    Drawing = true;
    if (progress > 1) {
        Draw(1, bar, enteringFrames, overlay);
        ++AnimationFrame;
        if (enteringFrames) {
            if (TextureResource* frame = enteringFrames[AnimationFrame % EnteringFrameCount]) {
                overlay.QueueSprite(frame, static_cast<float>(EnteringX),
                                    static_cast<float>(EnteringY));
            }
        }
        Drawing = false;
        return;
    }
    if (progress > 0) {
        // The backdrop goes under the bar.
        Draw(0, bar, enteringFrames, overlay);
        Progress = progress;
    }
    DrawBar(progress, bar, overlay);
    Drawing = false;
}

void DrawLoadingScreen(float progress) {
    LoadingProgressStrip* found = FindLoadingStrip();
    if (!found) return;
    LoadingProgressStrip& strip = *found;
    if (progress == 0) strip.Reset(ScreenScaleX(), ScreenScaleY());
    OverlayQueue* overlay = Installed<OverlayQueue>::Find();
    if (!overlay) return;
    const HudPictureSet& pictures = HudPictures();
    if (!strip.Backdrop) strip.Backdrop = DrawLoadingMapBackdrop;
    strip.Draw(progress, pictures.LoadingBar, pictures.EnteringFrames.data(), *overlay);
}

}  // namespace w9
