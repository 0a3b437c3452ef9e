#include "level/level_model_scene.h"

#include <algorithm>

#include "level/geometry/level_geometry.h"

namespace w9 {

namespace {

// Object-flag bit of the instances that are also bodies.
constexpr int BodyFlag = 2;

}  // namespace

// The instances may be gone already: the list only forgets them.
LevelModelScene::~LevelModelScene() = default;

void LevelModelScene::Clear() {
    for (ModelInstance* instance : m_Instances)
        if (instance->Level == this) instance->Level = nullptr;
    for (const auto& [instance, handle] : m_Handles) m_Geometry.RemoveModel(handle);
    m_Handles.clear();
    m_Instances.clear();
    m_Bodies.clear();
}

void LevelModelScene::AddSceneNode(ModelInstance& instance) {
    if (!HasSceneNode(instance)) {
        m_Instances.push_back(&instance);
        if (instance.ObjectFlags & BodyFlag) m_Bodies.push_back(&instance);
    }
    instance.Level = this;
    UpdateCells(instance);
}

void LevelModelScene::RemoveSceneNode(ModelInstance& instance) {
    Unregister(instance);
    std::erase(m_Instances, &instance);
    std::erase(m_Bodies, &instance);
    if (instance.Level == this) instance.Level = nullptr;
}

bool LevelModelScene::HasSceneNode(const ModelInstance& instance) const {
    return std::find(m_Instances.begin(), m_Instances.end(), &instance) != m_Instances.end();
}

void LevelModelScene::OrderAfterParent(ModelInstance& child) {
    ModelInstance* parent = child.Parent();
    auto childAt = std::find(m_Instances.begin(), m_Instances.end(), &child);
    auto parentAt = std::find(m_Instances.begin(), m_Instances.end(), parent);
    if (!parent || childAt == m_Instances.end() || parentAt == m_Instances.end() ||
        childAt > parentAt)
        return;
    m_Instances.erase(childAt);
    parentAt = std::find(m_Instances.begin(), m_Instances.end(), parent);
    m_Instances.insert(parentAt + 1, &child);
}

void LevelModelScene::Unregister(ModelInstance& instance) {
    auto found = m_Handles.find(&instance);
    if (found == m_Handles.end()) return;
    m_Geometry.RemoveModel(found->second);
    m_Handles.erase(found);
    instance.CellRect = {0, 0, -1, -1};
}

void LevelModelScene::UpdateCells(ModelInstance& instance) {
    if (!instance.InCellGrid) {
        Unregister(instance);
        return;
    }
    auto found = m_Handles.find(&instance);
    std::int32_t handle;
    if (found == m_Handles.end()) {
        TraceModel model;
        model.Box = instance.LocalBox;  // the world box of a placed instance
        model.ObjectFlags = instance.ObjectFlags;
        model.Hittable = !instance.ExcludedFromTraces;
        ModelInstance* target = &instance;
        model.MeshRay = [target](const Vector3& start, const Vector3& end, float& fraction,
                                 Vector3& normal) {
            Matrix4 toModel = Inverse(target->WorldMatrix);
            Vector3 from = TransformPoint(start, toModel);
            std::optional<RayHit> hit =
                target->IntersectRayNearest(from, TransformPoint(end, toModel) - from);
            if (!hit || hit->Distance < 0 || hit->Distance > 1) return false;
            fraction = hit->Distance;
            normal = Normalize(start - end);  // the mesh gives no face normal: face the shooter
            return true;
        };
        handle = m_Geometry.AddModel(std::move(model));
        m_Handles[&instance] = handle;
    } else {
        handle = found->second;
        if (TraceModel* model = m_Geometry.FindModel(handle)) {
            model->ObjectFlags = instance.ObjectFlags;
            model->Hittable = !instance.ExcludedFromTraces;
        }
        m_Geometry.UpdateModelBox(handle, instance.LocalBox);
    }
    CellRect cells = m_Geometry.ModelCells(handle);
    instance.CellRect = {cells.FirstX, cells.FirstZ, cells.LastX, cells.LastZ};
}

ModelInstance* LevelModelScene::InstanceOfModel(std::int32_t handle) const {
    for (const auto& [instance, h] : m_Handles)
        if (h == handle) return const_cast<ModelInstance*>(instance);
    return nullptr;
}

std::int32_t LevelModelScene::HandleOf(const ModelInstance& instance) const {
    auto found = m_Handles.find(&instance);
    return found == m_Handles.end() ? -1 : found->second;
}

}  // namespace w9
