// The game hides the system pointer and draws its own: what the current mode shows at the cursor
// (a pointer picture, a control's own picture, the carried item, dragged windows, the context
// menu, the selection rectangle, the talk cursor) and the crawling arrows of a ballistic path.
#include <algorithm>
#include <cmath>

#include "control/controller/mode_handler.h"
#include "control/controller/player_controller.h"
#include "control/controller/trajectory.h"
#include "core/base/installed.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_cache.h"
#include "render/world/queued_primitives.h"

namespace w9 {
namespace {

constexpr float OutlineWidth = 1.5f;

constexpr const char* ArrowPicture = "bmp\\Controller\\TrajectorySmallArrow.bmp";

OverlayQueue* Overlay() { return Installed<OverlayQueue>::Find(); }

}  // namespace

void PlayerController::DrawTrajectoryArrows(const std::vector<Vector3>& points, float frameTime) {
    m_ArrowClock += frameTime;
    PrimitiveQueue* primitives = Installed<PrimitiveQueue>::Find();
    TextureCache* textures = Installed<TextureCache>::Find();
    if (!primitives || !textures || points.size() < 2) return;
    std::vector<TexturedVertex> strip = BuildArrowStrip(points, m_ArrowClock);
    primitives->QueueTextured(strip, gfx::Primitive::TriangleStrip, *textures,
                              GetTexture(ArrowPicture), false, false);
}

void PlayerController::DrawPicture(const CursorPicture& cursor, int x, int y) {
    OverlayQueue* overlay = Overlay();
    if (!overlay || !cursor.Picture) return;
    overlay->QueueSprite(cursor.Picture, static_cast<float>(x - cursor.HotSpotX),
                         static_cast<float>(y - cursor.HotSpotY));
}

void PlayerController::DrawRubberBand() {
    OverlayQueue* overlay = Overlay();
    if (!overlay) return;
    float x0 = static_cast<float>(std::min(m_CursorX, m_DragStartX));
    float x1 = static_cast<float>(std::max(m_CursorX, m_DragStartX));
    float y0 = static_cast<float>(std::min(m_CursorY, m_DragStartY));
    float y1 = static_cast<float>(std::max(m_CursorY, m_DragStartY));
    if (!m_SelectionOutline && Installed<TextureCache>::Find()) {
        m_SelectionOutline = GetTexture("bmp\\HUD\\MultSelection.tga");
    }
    if (TextureResource* outline = m_SelectionOutline) {
        float w = std::max(outline->Width, 1.0f), h = std::max(outline->Height, 1.0f);
        overlay->QueueSpriteScaled(outline, x0, y0, (x1 - x0) / w, OutlineWidth / h);
        overlay->QueueSpriteScaled(outline, x0, y0, OutlineWidth / w, (y1 - y0) / h);
        overlay->QueueSpriteScaled(outline, x0, y1, (x1 - x0) / w, OutlineWidth / h);
        overlay->QueueSpriteScaled(outline, x1, y0, OutlineWidth / w, (y1 - y0) / h);
    }
    if (TextureResource* fill = m_SelectionFill; fill && x1 - x0 > 2 && y1 - y0 > 2) {
        float w = std::max(fill->Width, 1.0f), h = std::max(fill->Height, 1.0f);
        overlay->QueueSpriteScaled(fill, x0 + 1, y0 + 1, (x1 - x0 - 2) / w, (y1 - y0 - 2) / h);
    }
}

void PlayerController::DrawCursor(float frameTime) {
    if (m_CursorHidden || m_MouseLook) return;
    Handler().DrawCursor(*this, frameTime);
}

}  // namespace w9
