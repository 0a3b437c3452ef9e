#include "level/objects/scene_object.h"

#include <algorithm>

#include "core/base/installed.h"
#include "model/model_cache.h"
#include "physics/ground_object.h"

namespace w9 {

namespace {

std::string ModelPath(std::string_view file) {
    return std::string(SceneObjectFolder) + std::string(file);
}

}  // namespace

std::string DamagedModelFile(std::string_view file) {
    std::size_t dot = file.rfind('.');
    std::size_t slash = file.find_last_of("\\/");
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return std::string(file) + "_d";
    return std::string(file.substr(0, dot)) + "_d" + std::string(file.substr(dot));
}

SceneObject::SceneObject(std::int32_t id, std::string_view file, const Matrix4& placement,
                         float health)
    : Health(health), m_File(file) {
    Init(id, placement.Translation(), ModelPath(file), false, SceneObjectFlags, false);
    SetPlacement(placement, placement.Translation());
}

void SceneObject::OnExplosion(const Vector3& blastCentre, float strength) {
    if (Health <= 0) return;
    Vector3 middle = Position + TransformNormal((Box.Min + Box.Max) * 0.5f, World);
    float distanceSquared = LengthSquared(middle - blastCentre);
    Health -= strength / std::max(1.0f, distanceSquared);
    if (Health > 0) return;
    Health = 0;
    ModelCache* cache = Installed<ModelCache>::Find();
    if (!m_ShowsDamaged && cache && cache->HasPackagedModel(ModelPath(DamagedModelFile(m_File))))
        m_DamagePending = true;
}

float SceneObject::ApplyBlast(const Vector3& blastCentre, float strength) {
    OnExplosion(blastCentre, strength);
    return -1.0f;  // it stands where it stands
}

void SceneObject::ApplyPendingModel() {
    if (!m_DamagePending) return;
    m_DamagePending = false;
    m_ShowsDamaged = true;
    LoadModel(ModelPath(DamagedModelFile(m_File)), false, SceneObjectFlags);
    SetPlacement(World, Position);
}

void SceneObject::AssignNewId() { SetId(NextGroundObjectId()); }

void SceneObject::SetPlacement(const Matrix4& matrix, const Vector3& position) {
    World = matrix;
    World.SetTranslation({0, 0, 0});
    Position = position;
    UpdateWorldMatrix(false);
    RefreshBoxFromModel();
}

std::unique_ptr<SceneObject> LoadSceneObject(std::int32_t id, std::string_view file,
                                             const Matrix4& placement, float health) {
    auto object = std::make_unique<SceneObject>(id, file, placement, health);
    if (id < 0) object->AssignNewId();
    return object;
}

}  // namespace w9
