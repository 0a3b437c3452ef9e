// The models of the items a character holds: the one in the hands, hung at the right hand, and
// the weapon slung over the shoulder, laid on the back along the spine every frame.
#include <cmath>

#include "core/base/installed.h"
#include "core/math/matrix.h"
#include "core/settings/config.h"
#include "items/container.h"
#include "items/item.h"
#include "model/model_cache.h"
#include "model/model_instance.h"
#include "monster/display/appearance.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "monster/selection.h"

namespace w9 {
namespace {

// A weapon longer than this from its back point to its muzzle hangs higher and steeper.
constexpr float LongWeaponSquared = 1.1025f;
constexpr float MissedBodyDepth = 0.1f;

bool PointOf(const ModelInstance& model, std::string_view name, Vector3& point) {
    Matrix4 matrix;
    if (!model.GetPointMatrix(model.FindPoint(name), matrix)) return false;
    point = matrix.Translation();
    return true;
}

// The weapon in the first shoulder pocket that holds one.
const Item* CarriedWeapon(const ItemContainer& inventory) {
    for (PocketKind kind : {PocketKind::Shoulder, PocketKind::OtherShoulder}) {
        const Pocket* pocket = const_cast<ItemContainer&>(inventory).FindPocket(kind);
        if (!pocket || pocket->Empty()) continue;
        const Item* item = pocket->Items().front().Held.get();
        if (item->Kind() == ItemKind::Weapon) return item;
    }
    return nullptr;
}

void Turn(Matrix4& matrix, const Vector3& axis, float angle) {
    float length = Length(axis);
    if (length > 0) matrix = matrix * Matrix4::RotationAxis(axis * (1 / length), angle);
}

}  // namespace

Vector3 MonsterWeapon::GetHandPoint() const {
    const Monster& self = SelfOf(*this);
    Vector3 point = self.Position() + Vector3{0, 1.2f, 0};
    if (const ModelInstance* body = self.Model()) PointOf(*body, "RHAND", point);
    return point;
}

// The muzzle: the FLASH point of the model in the hands; 1.2 above the feet without one. The
// item attachments carry no models of their own, so the muzzle is always the weapon's.
Vector3 MonsterWeapon::GetWeaponPoint() const {
    const Monster& self = SelfOf(*this);
    Vector3 point = self.Position() + Vector3{0, 1.2f, 0};
    if (const ModelInstance* hands = self.HandModel()) PointOf(*hands, "FLASH", point);
    return point;
}

// The item attachments have no models of their own: the back point and the grip are the
// weapon's.
std::optional<Vector3> MonsterWeapon::GetWeaponBackPoint() const {
    const ModelInstance* hands = SelfOf(*this).HandModel();
    Vector3 point;
    if (!hands || !PointOf(*hands, "BACKPOINT", point)) return std::nullopt;
    return point;
}

std::optional<Matrix4> MonsterWeapon::GetWeaponLeftHandMatrix() const {
    const ModelInstance* hands = SelfOf(*this).HandModel();
    Matrix4 matrix;
    if (!hands || !hands->GetPointMatrix(hands->FindPoint("LEFTHAND"), matrix)) return std::nullopt;
    return matrix;
}

void MonsterAppearance::AttachHandModel(const Item* item) {
    Monster& self = SelfOf(*this);
    m_Hands.reset();
    if (!item || item->Type().ModelName.empty()) return;
    m_Hands = std::make_unique<ActorEntity>(item->Type().ModelName, 1, 8, false, false);
    // A model that did not load hangs nothing on the hand.
    if (!m_Hands->Model()) {
        m_Hands.reset();
        return;
    }
    if (ModelInstance* body = Model()) {
        body->AttachChild(m_Hands->Model(), body->Point(StandardPoint::RightHand));
        m_Hands->Model()->Visible = body->Visible;
    }
    if (MainSelectedCharacter() == &self && self.HoldsWeapon() &&
        !self.IsFireModeAvailable(self.CursorAimingType, self.CursorBurstType)) {
        self.CursorAimingType = FireMode::RoughFire;
        self.CursorBurstType = TriggerMode::Single;
    }
}

void MonsterAppearance::PlaceCarriedWeapon() {
    Monster& self = SelfOf(*this);
    const Config* config = Installed<Config>::Find();
    if ((config && !config->ShowWeaponOnShoulder) || !self.IsLocalSide()) return;
    const ItemContainer* inventory = self.Inventory();
    const Item* item = inventory ? CarriedWeapon(*inventory) : nullptr;
    ModelInstance* body = Model();
    if (!item || !body) {
        m_Carried.reset();
        m_CarriedItem = nullptr;
        return;
    }
    PlaceModel(body->Visible);
    body->UpdateBoneMatrices();
    body->UpdateFromParent(true);

    if (m_CarriedItem != item) {
        m_CarriedItem = item;
        m_Carried.reset();
    }
    if (!m_Carried) {
        if (item->Type().ModelName.empty()) return;
        m_Carried = std::make_unique<ActorEntity>(item->Type().ModelName, 1, 0, false, false);
    }
    ModelInstance* weapon = m_Carried->Model();
    if (!weapon) return;
    weapon->Visible = body->Visible;
    if (!weapon->Visible) return;

    Vector3 right, left, spine, upperSpine;
    if (!PointOf(*body, "Bip01 R Clavicle", right) || !PointOf(*body, "Bip01 L Clavicle", left) ||
        !PointOf(*body, "Bip01 Spine", spine) || !PointOf(*body, "Bip01 Spine2", upperSpine))
        return;
    Vector3 u = Normalize(left - right);
    Vector3 v = Normalize(upperSpine - spine);
    Vector3 n = Cross(v, u);
    float heading = self.Heading();
    Vector3 side = Normalize(Matrix4::RotationY(heading).Column(0) * -1.0f);

    const Vector3& turns = item->Type().BackRotation;
    Matrix4 matrix = Matrix4::RotationX(turns.X);
    matrix = Matrix4::RotationY(turns.Y) * matrix;
    matrix = Matrix4::RotationZ(turns.Z) * matrix;
    matrix = Matrix4::RotationY(-heading) * matrix;
    float c = Dot(side, u);
    Vector3 axis = Cross(side, u);
    if (c > 0.999999f || c < -0.999999f) {
        axis = v;
        c = c > 0 ? 1.0f : -1.0f;
    }
    Turn(matrix, {0, 1, 0}, 3.14159265f);
    Turn(matrix, axis, std::acos(c));
    Turn(matrix, u, -0.5f - std::acos(std::clamp(v.Y, -1.0f, 1.0f)));
    Turn(matrix, n, -0.1f - std::acos(std::clamp(Dot(v, u), -1.0f, 1.0f)));
    Turn(matrix, u, -0.1f);
    matrix.SetTranslation(right);
    weapon->SetWorldMatrix(matrix);

    Vector3 back = right;
    bool hasBack = PointOf(*weapon, "BACKPOINT", back);
    float along, across, gap;
    if (hasBack) {
        Vector3 muzzle;
        bool longWeapon =
            PointOf(*weapon, "FLASH", muzzle) && LengthSquared(back - muzzle) > LongWeaponSquared;
        if (longWeapon) Turn(matrix, n, -0.5f);
        along = longWeapon ? -0.3f : -0.09f;
        across = longWeapon ? 0.1f : 0.08f;
        gap = 0.01f;
    } else {
        Turn(matrix, u, -0.15f);
        along = 0.1f;
        across = 0.04f;
        gap = 0.08f;
    }
    Vector3 rayStart = right - n - v * 0.1f;
    float depth = MissedBodyDepth;
    Matrix4 toModel = Inverse(body->WorldMatrix);
    Vector3 from = TransformPoint(rayStart, toModel);
    Vector3 to = TransformPoint(rayStart + n * 2.0f, toModel);
    if (std::optional<RayHit> hit = body->IntersectRayNearest(from, to - from);
        hit && hit->Distance >= 0 && hit->Distance <= 1)
        depth = 1 - 2 * hit->Distance + gap;
    matrix.SetTranslation(right + (right - back) - v * along - u * across - n * depth);
    weapon->SetWorldMatrix(matrix);
}

}  // namespace w9
