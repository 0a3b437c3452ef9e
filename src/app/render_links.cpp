#include "app/render_links.h"

#include <fmt/format.h>

#include "app/application.h"

namespace w9 {

namespace {
constexpr Argb White = 0xFFFFFFFF;
}  // namespace

void ReleaseUnusedTextures() {
    if (TextureCache* textures = Installed<TextureCache>::Find()) {
        textures->ReleaseUnusedTextures(true);
    }
}

void AnimateTextures(float realFrameTime) {
    if (TextureCache* textures = Installed<TextureCache>::Find()) textures->Animate(realFrameTime);
}

void FlushOverlay() {
    OverlayQueue* overlay = Installed<OverlayQueue>::Find();
    TextureCache* textures = Installed<TextureCache>::Find();
    FontTable* fonts = Installed<FontTable>::Find();
    if (overlay && textures && fonts) overlay->Flush(App().Device(), *textures, *fonts);
}

void ClearQueuedPrimitives() {
    if (PrimitiveQueue* primitives = Installed<PrimitiveQueue>::Find()) primitives->Clear();
}

void ClearBatches() {
    if (WorldBatches* batches = Installed<WorldBatches>::Find()) batches->Clear();
}

void QueueFramesPerSecond(float framesPerSecond, int fontSlot) {
    if (OverlayQueue* overlay = Installed<OverlayQueue>::Find()) {
        overlay->QueueText(2, 0, fmt::format("FPS:{:.1f}", framesPerSecond), White, fontSlot);
    }
}

}  // namespace w9
