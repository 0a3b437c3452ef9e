// The game hides the system pointer and draws its own: what the current mode shows at the cursor
// (a pointer picture, a control's own picture, the carried item, dragged windows, the context
// menu, the selection rectangle, the talk cursor) and the crawling arrows of a ballistic path.
#include <algorithm>
#include <cmath>

#include "control/controller/cursor_targets.h"
#include "control/controller/player_controller.h"
#include "control/controller/trajectory.h"
#include "control/inventory/carried_item.h"
#include "control/orders/player_orders.h"
#include "core/base/installed.h"
#include "gui/gui_window.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_cache.h"
#include "render/world/queued_primitives.h"

namespace w9 {
namespace {

constexpr float OutlineWidth = 1.5f;

constexpr const char* ArrowPicture = "bmp\\Controller\\TrajectorySmallArrow.bmp";

OverlayQueue* Overlay() { return Installed<OverlayQueue>::Find(); }

// The clock the path's arrows crawl and twist by; it runs on the frames that draw a path.
float g_ArrowClock = 0;

// The flight path of a throw or shot as a ribbon of arrows in the scene.
void DrawTrajectoryArrows(const std::vector<Vector3>& points, float frameTime) {
    g_ArrowClock += frameTime;
    PrimitiveQueue* primitives = Installed<PrimitiveQueue>::Find();
    TextureCache* textures = Installed<TextureCache>::Find();
    if (!primitives || !textures || points.size() < 2) return;
    std::vector<TexturedVertex> strip = BuildArrowStrip(points, g_ArrowClock);
    primitives->QueueTextured(strip, gfx::Primitive::TriangleStrip, *textures,
                              GetTexture(ArrowPicture), false, false);
}

}  // namespace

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
    switch (m_Mode) {
        case ControllerMode::Detonator:
            m_Host.HideSystemPointer();
            DrawPicture(m_CurrentCursor, m_CursorX, m_CursorY);
            break;
        case ControllerMode::Interface: {
            m_Host.HideSystemPointer();
            m_CurrentCursor = m_DefaultCursor;
            GuiControl* control = nullptr;
            InterfaceHit(&control);
            if (control && control->Cursor.Picture) m_CurrentCursor = control->Cursor;
            if (m_CurrentCursor.Picture == m_DefaultCursor.Picture) {
                if (GuiWindow* screen = m_Host.Screen(); screen && screen->Cursor.Picture) {
                    m_CurrentCursor = screen->Cursor;
                }
            }
            DrawPicture(m_CurrentCursor, m_CursorX, m_CursorY);
            break;
        }
        case ControllerMode::CarryingItem:
            if (m_Host.InMainScreen() && m_GiveCursor && GiveTargetAt(m_CursorX, m_CursorY) &&
                !SelectedControlled()) {
                DrawPicture({m_GiveCursor, 0, 0}, m_CursorX, m_CursorY);
                ShowMarker(m_Params.Carry.LandingMarker, false);
            } else if (m_Host.InMainScreen() && !FindItemDropTarget(m_CursorX, m_CursorY)) {
                DrawTrajectoryArrows(m_Params.Carry.TrajectoryPoints, frameTime);
            }
            break;
        case ControllerMode::WindowDrag: {
            std::vector<GuiControl*>& controls = m_Params.Drag.Controls;
            if (!controls.empty()) {
                int dx = m_Params.Drag.OffsetX + m_CursorX - controls.front()->X;
                int dy = m_Params.Drag.OffsetY + m_CursorY - controls.front()->Y;
                for (GuiControl* control : controls) {
                    control->X += dx;
                    control->Y += dy;
                    control->Draw(0);
                }
            }
            DrawPicture(m_CurrentCursor, m_CursorX, m_CursorY);
            break;
        }
        case ControllerMode::ObjectDrag:
            if (DraggedObject* object = m_Params.Drag.Object) {
                object->MoveTo(m_CursorX + m_Params.Drag.OffsetX,
                               m_CursorY + m_Params.Drag.OffsetY);
            }
            DrawPicture(m_CurrentCursor, m_CursorX, m_CursorY);
            break;
        case ControllerMode::PickUp:
        case ControllerMode::Interact: DrawPicture(m_CurrentCursor, m_CursorX, m_CursorY); break;
        case ControllerMode::ContextMenu: DrawContextMenu(*this); [[fallthrough]];
        case ControllerMode::OffLevel:
        case ControllerMode::Idle:
            m_CurrentCursor = m_DefaultCursor;
            DrawPicture(m_CurrentCursor, m_CursorX, m_CursorY);
            break;
        case ControllerMode::RubberBand:
            DrawRubberBand();
            DrawPicture(m_DefaultCursor, m_CursorX, m_CursorY);
            break;
        case ControllerMode::GrenadeAim:
        case ControllerMode::LauncherAim:
            DrawTrajectoryArrows(m_Params.Aim.TrajectoryPoints, frameTime);
            break;
        case ControllerMode::Talk: DrawPicture({m_TalkCursor, 0, 0}, m_CursorX, m_CursorY); break;
        default: break;
    }
}

}  // namespace w9
