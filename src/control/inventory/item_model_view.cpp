#include "control/inventory/item_model_view.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "control/camera.h"
#include "control/camera/game_camera.h"
#include "gui/gui_context.h"
#include "items/item.h"
#include "model/model_cache.h"
#include "model/model_instance.h"
#include "platform/gfx/device.h"

namespace w9 {

namespace {

// An item this close would stand inside the eye: the orbit is at least this far out.
constexpr float SmallOrbit = 0.3f;
constexpr float NearestOrbit = 0.5f;
constexpr float NearPlane = 0.05f;
constexpr float FarPlane = 100.0f;
// The game's starting field of view, before a camera exists.
constexpr float StartingVerticalFov = 0.7853982f;
// A plain light from over the viewer's left shoulder, and a soft fill, as a lit showcase.
constexpr gfx::Color ShowcaseAmbient = 0xFF8C8C8Cu;
constexpr gfx::ColorF KeyLight{1.0f, 1.0f, 0.95f, 0};
constexpr float QuarterTurn = 1.5707964f;

float VerticalFov() {
    const Camera* camera = FindCamera();
    return camera && camera->VerticalFov() > 0 ? camera->VerticalFov() : StartingVerticalFov;
}

// The box of the model turned by the matrix, from all eight corners.
BoundingBox TurnedBox(const BoundingBox& box, const Matrix4& turn) {
    Vector3 low{1e30f, 1e30f, 1e30f}, high{-1e30f, -1e30f, -1e30f};
    for (int corner = 0; corner < 8; ++corner) {
        Vector3 p{corner & 1 ? box.Max.X : box.Min.X, corner & 2 ? box.Max.Y : box.Min.Y,
                  corner & 4 ? box.Max.Z : box.Min.Z};
        p = TransformPoint(p, turn);
        low = {std::min(low.X, p.X), std::min(low.Y, p.Y), std::min(low.Z, p.Z)};
        high = {std::max(high.X, p.X), std::max(high.Y, p.Y), std::max(high.Z, p.Z)};
    }
    BoundingBox turned;
    turned.Set(low, high);
    return turned;
}

}  // namespace

float OrbitForBox(const Vector3& size, const ViewRect& rect, int screenWidth, int screenHeight,
                  float tanHalfX, float tanHalfY) {
    const float width = static_cast<float>(std::max(1, rect.Right - rect.Left));
    const float height = static_cast<float>(std::max(1, rect.Bottom - rect.Top));
    const auto w = static_cast<float>(screenWidth), h = static_cast<float>(screenHeight);
    float across = std::sqrt(size.X * size.X + size.Z * size.Z) * (w / width) / (2 * tanHalfX);
    float up = std::sqrt(size.Y * size.Y + size.Z * size.Z) * (h / height) / (2 * tanHalfY);
    return std::max(across, up) + size.Z / 2;
}

void ShiftIntoRect(ModelFraming& framing, float distance, const ViewRect& rect, int screenWidth,
                   int screenHeight, float tanHalfX, float tanHalfY) {
    const auto w = static_cast<float>(screenWidth), h = static_cast<float>(screenHeight);
    framing.OffsetX =
        tanHalfX * static_cast<float>(rect.Left + rect.Right - screenWidth) * distance / w;
    framing.OffsetY =
        tanHalfY * static_cast<float>(rect.Top + rect.Bottom - screenHeight) * distance / h;
}

ModelFraming FrameItemModel(const Vector3& boxSize, const ViewRect& rect, int screenWidth,
                            int screenHeight, float tanHalfX, float tanHalfY) {
    ModelFraming framing;
    // The model turns: its long side is treated as its width.
    Vector3 size = boxSize;
    if (size.Z > size.X) std::swap(size.X, size.Z);
    float distance = OrbitForBox(size, rect, screenWidth, screenHeight, tanHalfX, tanHalfY);
    if (distance < SmallOrbit) distance *= 2;
    if (distance < NearestOrbit) distance = NearestOrbit;
    framing.OrbitDistance = distance;
    ShiftIntoRect(framing, distance, rect, screenWidth, screenHeight, tanHalfX, tanHalfY);
    return framing;
}

float ModelViewFov() { return VerticalFov(); }

void SetUpShowcase(gfx::Device& device, const Vector3& eye, const Vector3& forward,
                   const Vector3& right) {
    const Vector3 up{0, 1, 0};
    const int w = std::max(1, ScreenWidth()), h = std::max(1, ScreenHeight());
    // Over the scene and the panels alike.
    device.Clear(gfx::ClearFlags::Depth, 0, 1.0f, 0);
    device.SetTransform(gfx::Transform::View,
                        ToDeviceMatrix(Matrix4::LookAtLH(eye, eye + forward, up)));
    device.SetTransform(
        gfx::Transform::Projection,
        ToDeviceMatrix(Matrix4::PerspectiveFovLH(
            VerticalFov(), static_cast<float>(w) / static_cast<float>(h), NearPlane, FarPlane)));
    device.Enable(gfx::State::DepthTest, true);
    device.Enable(gfx::State::DepthWrite, true);
    device.Enable(gfx::State::Fog, false);
    device.Enable(gfx::State::Lighting, true);
    device.SetState(gfx::State::Ambient, ShowcaseAmbient);
    gfx::Light key;
    Vector3 towards = Normalize(forward + right * 0.6f - up * 0.7f);
    key.Direction = {towards.X, towards.Y, towards.Z};
    key.Diffuse = KeyLight;
    device.SetLight(0, key);
    device.EnableLight(0, true);
    for (int light = 1; light < gfx::LightCount; ++light) device.EnableLight(light, false);
}

ItemModelView::ItemModelView(const ViewRect& rect, const Item& item) : m_Rect(rect) {
    const std::string& name = item.Type().ModelName;
    if (name.empty() || !ModelFileExists(name)) return;
    m_Model = std::make_unique<ActorEntity>(name, 0, 0, false, false);
    if (!m_Model->Model()) {
        m_Model.reset();
        return;
    }
    // Turned as the type lays it down, and drawn where the view puts it, never in the level.
    const Vector3& turns = item.Type().BackRotation;
    ModelInstance& model = *m_Model->Model();
    Matrix4 turn =
        Matrix4::RotationX(turns.X) * Matrix4::RotationY(turns.Y) * Matrix4::RotationZ(turns.Z);
    // The view frames the long side as the width: an item modelled front to back (a rifle with
    // its barrel along z) is laid across, so that at rest the view shows its side, muzzle right.
    BoundingBox box = TurnedBox(model.CurrentBox, turn);
    if (box.Max.Z - box.Min.Z > box.Max.X - box.Min.X)
        turn = turn * Matrix4::RotationY(QuarterTurn);
    model.SetWorldMatrix(turn);
    Fit();
}

ItemModelView::~ItemModelView() = default;

bool ItemModelView::Ok() const { return m_Model && m_Model->Model(); }

void ItemModelView::Fit() {
    const ModelInstance& model = *m_Model->Model();
    BoundingBox box = TurnedBox(model.CurrentBox, model.WorldMatrix);
    const float tanHalfY = std::tan(VerticalFov() / 2);
    const int w = std::max(1, ScreenWidth()), h = std::max(1, ScreenHeight());
    const float tanHalfX = tanHalfY * static_cast<float>(w) / static_cast<float>(h);
    m_Framing = FrameItemModel(box.Max - box.Min, m_Rect, w, h, tanHalfX, tanHalfY);
    m_Centre = (box.Min + box.Max) * 0.5f;
}

bool ItemModelView::Render(gfx::Device& device) {
    if (!RenderRequested) return false;
    RenderRequested = false;
    if (!Ok()) return false;
    const float r = m_Framing.OrbitDistance;
    const Vector3 forward{std::sin(Yaw), 0, std::cos(Yaw)};
    const Vector3 right{std::cos(Yaw), 0, -std::sin(Yaw)};
    const Vector3 up{0, 1, 0};
    // The eye circles the centre; moved across and up, it sees the model inside the rectangle.
    Vector3 eye = m_Centre - forward * r;
    eye = eye - right * m_Framing.OffsetX + up * m_Framing.OffsetY;

    gfx::StateBlock saved = device.CaptureState(gfx::StateMask::All());
    SetUpShowcase(device, eye, forward, right);
    m_Model->Model()->Draw(device);
    device.SetTexture(0, {});
    device.Apply(saved);
    return true;
}

}  // namespace w9
