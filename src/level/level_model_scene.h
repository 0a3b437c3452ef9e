// The level's scene list of model instances: what the model cache puts into the level. Each
// instance is drawn from the list and registered in the cell grid by its world box, so traces
// find it by box or, with mask bit 11, by its mesh.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "model/model_instance.h"

namespace w9 {

class LevelGeometry;

class LevelModelScene : public ModelScene {
public:
    explicit LevelModelScene(LevelGeometry& geometry) : m_Geometry(geometry) {}
    ~LevelModelScene() override;

    void AddSceneNode(ModelInstance& instance) override;
    void RemoveSceneNode(ModelInstance& instance) override;
    void OrderAfterParent(ModelInstance& child) override;
    void UpdateCells(ModelInstance& instance) override;

    bool HasSceneNode(const ModelInstance& instance) const;
    // Takes every instance off the list and out of the grid (the model cache takes them back).
    void Clear();
    // In drawing order: an attached instance after its parent.
    const std::vector<ModelInstance*>& Instances() const { return m_Instances; }
    // The instances whose object flags have the bodies' bit (2).
    const std::vector<ModelInstance*>& Bodies() const { return m_Bodies; }
    // The instance a trace's model handle names, or null.
    ModelInstance* InstanceOfModel(std::int32_t handle) const;
    // The trace handle of the instance, -1 when it is not in the grid.
    std::int32_t HandleOf(const ModelInstance& instance) const;

private:
    void Unregister(ModelInstance& instance);

    LevelGeometry& m_Geometry;
    std::vector<ModelInstance*> m_Instances;  // not owned: the model cache owns them
    std::vector<ModelInstance*> m_Bodies;
    std::unordered_map<const ModelInstance*, std::int32_t> m_Handles;
};

}  // namespace w9
