#include "control/inventory/item_model_view.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "control/camera.h"
#include "control/camera/game_camera.h"
#include "core/base/installed.h"
#include "gui/gui_context.h"
#include "items/item.h"
#include "model/model_cache.h"
#include "model/model_instance.h"
#include "platform/gfx/device.h"
#include "render/textures/texture_cache.h"
#include "render/world/queued_primitives.h"
#include "scene/effects/laser_sight.h"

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
// A fitted laser's beam shows this far from its muzzle.
constexpr float FittedBeamLength = 0.3f;
constexpr std::string_view MuzzlePoint = "FLASH";
constexpr std::string_view BeamTargetPoint = "FLASH_TARGET";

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

void GrowBox(BoundingBox& box, const Vector3& p) {
    box.Min = {std::min(box.Min.X, p.X), std::min(box.Min.Y, p.Y), std::min(box.Min.Z, p.Z)};
    box.Max = {std::max(box.Max.X, p.X), std::max(box.Max.Y, p.Y), std::max(box.Max.Z, p.Z)};
}

// A named point of a rigid model in the model's own space.
std::optional<Matrix4> LocalPoint(const ModelInstance& model, int index) {
    if (!model.NamedPoints || index < 0 || index >= model.NamedPoints->Count()) return std::nullopt;
    return model.NamedPoints->Matrices[static_cast<std::size_t>(index)];
}

std::optional<Vector3> LocalPointPosition(const ModelInstance& model, std::string_view name) {
    std::optional<Matrix4> at = LocalPoint(model, model.FindPoint(name));
    if (!at) return std::nullopt;
    return TransformPoint({0, 0, 0}, *at);
}

// The beam of a laser's model: from its muzzle to its aim point, cut to that length when given.
std::optional<Beam> LaserBeamOf(const ModelInstance& laser, const ItemType& type,
                                std::optional<float> length) {
    std::optional<Vector3> from = LocalPointPosition(laser, MuzzlePoint);
    std::optional<Vector3> to = LocalPointPosition(laser, BeamTargetPoint);
    if (!from || !to || LengthSquared(*to - *from) <= 0) return std::nullopt;
    Beam beam;
    beam.From = *from;
    beam.To = length ? *from + Normalize(*to - *from) * *length : *to;
    beam.Visible = type.BeamVisible;
    return beam;
}

bool IsLaser(const ItemType& type) {
    return type.Kind == ItemKind::Attachment && type.AttachmentKindOf == AttachmentKind::Laser;
}

std::unique_ptr<ActorEntity> ModelOfType(const ItemType& type) {
    const std::string& name = type.ModelName;
    if (name.empty() || !ModelFileExists(name)) return nullptr;
    auto entity = std::make_unique<ActorEntity>(name, 0, 0, false, false);
    if (!entity->Model()) return nullptr;
    return entity;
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
    m_Model = ModelOfType(item.Type());
    if (!m_Model) return;
    ModelInstance& model = *m_Model->Model();
    if (item.Kind() == ItemKind::Weapon) AttachParts(item);
    if (IsLaser(item.Type())) m_OwnBeam = LaserBeamOf(model, item.Type(), std::nullopt);
    // Turned as the type lays it down, and drawn where the view puts it, never in the level.
    const Vector3& turns = item.Type().BackRotation;
    Matrix4 turn =
        Matrix4::RotationX(turns.X) * Matrix4::RotationY(turns.Y) * Matrix4::RotationZ(turns.Z);
    // The view frames the long side as the width: an item modelled front to back (a rifle with
    // its barrel along z) is laid across, so that at rest the view shows its side, muzzle right.
    BoundingBox box = TurnedBox(ModelBox(), turn);
    if (box.Max.Z - box.Min.Z > box.Max.X - box.Min.X)
        turn = turn * Matrix4::RotationY(QuarterTurn);
    model.SetWorldMatrix(turn);
    Fit();
}

void ItemModelView::AttachParts(const Item& weapon) {
    const ModelInstance& model = *m_Model->Model();
    for (const auto& part : weapon.Attachments()) {
        const ItemType& type = part->Type();
        std::optional<Matrix4> at = LocalPoint(
            model, model.FindWeaponPartPoint(static_cast<WeaponPartKind>(type.AttachmentKindOf)));
        std::unique_ptr<ActorEntity> entity = at ? ModelOfType(type) : nullptr;
        if (!entity) continue;  // built in, or the weapon has no place for it on its model
        PartModel placed{std::move(entity), *at, std::nullopt};
        if (IsLaser(type))
            placed.LaserBeam = LaserBeamOf(*placed.Entity->Model(), type, FittedBeamLength);
        m_Parts.push_back(std::move(placed));
    }
    // The magazine hangs under the weapon when its type has a model of its own.
    const Item* clip = weapon.Clip();
    std::optional<Matrix4> mag = LocalPoint(model, model.Point(StandardPoint::Magazine));
    std::unique_ptr<ActorEntity> entity = clip && mag ? ModelOfType(clip->Type()) : nullptr;
    if (entity) {
        entity->Model()->Visible = model.Visible;
        m_Parts.push_back({std::move(entity), *mag, std::nullopt});
    }
}

BoundingBox ItemModelView::ModelBox() const {
    // A copy: the weapon's own box stays as its type's model has it.
    BoundingBox box = m_Model->Model()->CurrentBox;
    for (const PartModel& part : m_Parts) {
        const BoundingBox& own = part.Entity->Model()->CurrentBox;
        for (int corner = 0; corner < 8; ++corner) {
            Vector3 p{corner & 1 ? own.Max.X : own.Min.X, corner & 2 ? own.Max.Y : own.Min.Y,
                      corner & 4 ? own.Max.Z : own.Min.Z};
            GrowBox(box, TransformPoint(p, part.OnWeapon));
        }
    }
    box.Refresh();
    return box;
}

std::size_t ItemModelView::BeamCount() const {
    std::size_t count = m_OwnBeam ? 1 : 0;
    for (const PartModel& part : m_Parts) count += part.LaserBeam ? 1 : 0;
    return count;
}

ItemModelView::~ItemModelView() = default;

bool ItemModelView::Ok() const { return m_Model && m_Model->Model(); }

void ItemModelView::Fit() {
    BoundingBox box = TurnedBox(ModelBox(), m_Model->Model()->WorldMatrix);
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
    ModelInstance& weapon = *m_Model->Model();
    weapon.Draw(device);
    for (PartModel& part : m_Parts) {
        ModelInstance& model = *part.Entity->Model();
        model.SetWorldMatrix(part.OnWeapon * weapon.WorldMatrix);
        model.Draw(device);
    }
    DrawBeams(device);
    device.SetTexture(0, {});
    device.Apply(saved);
    return true;
}

void ItemModelView::DrawBeams(gfx::Device& device) {
    TextureCache* textures = Installed<TextureCache>::Find();
    if (!textures || BeamCount() == 0) return;
    PrimitiveQueue queue;
    auto queueBeam = [&](const Beam& beam, const Matrix4& world) {
        DrawLaserSight(queue, *textures, m_BeamPicture, TransformPoint(beam.From, world),
                       TransformPoint(beam.To, world), beam.Visible);
    };
    const Matrix4& weapon = m_Model->Model()->WorldMatrix;
    if (m_OwnBeam) queueBeam(*m_OwnBeam, weapon);
    for (const PartModel& part : m_Parts)
        if (part.LaserBeam) queueBeam(*part.LaserBeam, part.OnWeapon * weapon);
    device.SetTransform(gfx::Transform::World, gfx::Matrix4::Identity());
    device.Enable(gfx::State::Lighting, false);
    PrimitiveQueue::SetPassStates(device);
    device.Enable(gfx::State::Blend, true);
    device.SetState(gfx::State::SrcBlend, gfx::BlendFactor::SrcAlpha);
    device.SetState(gfx::State::DestBlend, gfx::BlendFactor::InvSrcAlpha);
    for (const QueuedPrimitive& primitive : queue.ColouredTextured())
        PrimitiveQueue::Draw(device, primitive);
}

}  // namespace w9
