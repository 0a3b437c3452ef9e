// The picture services that the application owns from the device's creation to its release:
// the texture cache, the font table, the overlay queue, the queued primitives and the world
// batches; and the game's ways to reach them.
#pragma once

#include "core/base/installed.h"
#include "platform/gfx/device.h"
#include "render/overlay/font_table.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_cache.h"
#include "render/world/queued_primitives.h"
#include "render/world/world_batches.h"

namespace w9 {

struct RenderServices {
    RenderServices(gfx::Device& device, TextureSettings settings)
        : Textures(device, std::move(settings)) {}

    Installed<TextureCache> Textures;
    Installed<FontTable> Fonts;
    Installed<OverlayQueue> Overlay;
    Installed<PrimitiveQueue> Primitives;
    Installed<WorldBatches> Batches;
};

// Pictures that no screen or model uses any more are let go.
void ReleaseUnusedTextures();
// Animated textures advance by real seconds.
void AnimateTextures(float realFrameTime);
// Draws what the frame queued on the overlay.
void FlushOverlay();
void ClearQueuedPrimitives();
void ClearBatches();
// "FPS:%.1f" at the top left, in white, in a font slot.
void QueueFramesPerSecond(float framesPerSecond, int fontSlot);

}  // namespace w9
