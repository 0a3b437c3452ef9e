#include "control/inventory/character_model_view.h"

#include <algorithm>
#include <cmath>

#include "gui/gui_context.h"
#include "model/model_instance.h"
#include "monster/monster.h"
#include "platform/gfx/device.h"

namespace w9 {

namespace {

// A figure whose model has no box yet stands as tall as a person.
constexpr Vector3 PersonSize{0.8f, 1.9f, 0.5f};

struct Lens {
    int Width = 1, Height = 1;
    float TanHalfX = 1, TanHalfY = 1;
};

Lens ScreenLens() {
    Lens lens;
    lens.Width = std::max(1, ScreenWidth());
    lens.Height = std::max(1, ScreenHeight());
    lens.TanHalfY = std::tan(ModelViewFov() / 2);
    lens.TanHalfX =
        lens.TanHalfY * static_cast<float>(lens.Width) / static_cast<float>(lens.Height);
    return lens;
}

}  // namespace

ModelFraming FrameFigure(const Vector3& boxSize, const ViewRect& rect, int screenWidth,
                         int screenHeight, float tanHalfX, float tanHalfY, float zoom) {
    ModelFraming framing;
    framing.OrbitDistance =
        OrbitForBox(boxSize, rect, screenWidth, screenHeight, tanHalfX, tanHalfY);
    ShiftIntoRect(framing, framing.OrbitDistance * zoom, rect, screenWidth, screenHeight, tanHalfX,
                  tanHalfY);
    return framing;
}

CharacterModelView::CharacterModelView(const ViewRect& rect, Monster& figure)
    : m_Rect(rect), m_Figure(&figure) {
    Fit();
}

void CharacterModelView::Fit() {
    TurnSpeed = 0;
    Zoom = 1;
    Yaw = 0;
    RenderRequested = false;
    Vector3 size = PersonSize;
    Vector3 middle{0, PersonSize.Y / 2, 0};
    Vector3 origin;
    if (ModelInstance* model = m_Figure->Model()) {
        origin = model->WorldMatrix.Translation();
        const BoundingBox& box = model->CurrentBox;
        Vector3 boxSize = box.Max - box.Min;
        if (boxSize.X > 0 && boxSize.Y > 0) {
            size = boxSize;
            middle = (box.Min + box.Max) * 0.5f;
        }
    }
    Lens lens = ScreenLens();
    m_Framing =
        FrameFigure(size, m_Rect, lens.Width, lens.Height, lens.TanHalfX, lens.TanHalfY, Zoom);
    m_Centre = middle + origin;
    m_Centre.Y = FigureCentreHeight + origin.Y;
}

bool CharacterModelView::Render(gfx::Device& device) {
    if (!RenderRequested) return false;
    RenderRequested = false;
    ModelInstance* body = m_Figure->Model();
    if (!body) return false;
    Lens lens = ScreenLens();
    const float r = m_Framing.OrbitDistance * Zoom;
    ShiftIntoRect(m_Framing, r, m_Rect, lens.Width, lens.Height, lens.TanHalfX, lens.TanHalfY);
    const Vector3 up{0, 1, 0};
    Vector3 eye{m_Centre.X + std::sin(Yaw) * r, m_Centre.Y, m_Centre.Z - std::cos(Yaw) * r};
    Vector3 look = Normalize(m_Centre - eye);
    Vector3 across = Normalize(Cross(up, look));
    // Moved across and up, the eye sees the figure inside the rectangle.
    eye = eye - across * m_Framing.OffsetX + up * m_Framing.OffsetY;

    gfx::StateBlock saved = device.CaptureState(gfx::StateMask::All());
    SetUpShowcase(device, eye, look, across);
    body->Draw(device);
    if (ModelInstance* hands = m_Figure->HandModel()) hands->Draw(device);
    device.SetTexture(0, {});
    device.Apply(saved);
    return true;
}

}  // namespace w9
