// The application's hold on the picture services it owns: textures, fonts, the overlay queue,
// the queued primitives and the batches.
#pragma once

namespace w9 {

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
