#include "scene/shadows/shadow_casters.h"

#include "model/model_instance.h"
#include "physics/ground_object.h"

namespace w9 {

std::vector<ModelInstance*> GroundObjectShadowModels(bool movingOnly) {
    std::vector<ModelInstance*> models;
    BodyLists* lists = FindBodyLists();
    if (!lists) return models;
    for (const std::unique_ptr<PhysicsBody>& body : lists->GroundObjects.Bodies()) {
        if (!body || body->RemoveMark || !body->IsVisible()) continue;
        if (movingOnly && !body->Moving) continue;
        if (ModelInstance* model = body->Instance()) models.push_back(model);
    }
    return models;
}

bool ModelShadow::Shown() const {
    const ModelInstance* parent = m_Model.Parent();
    return m_Model.Visible && (!parent || parent->Visible);
}

Matrix4 ModelShadow::WorldMatrix() const { return m_Model.WorldMatrix; }

BoundingBox ModelShadow::WorldBox() const {
    std::array<float, 6> bounds = m_Model.GetWorldBounds();
    BoundingBox box;
    box.Min = {bounds[0], bounds[1], bounds[2]};
    box.Max = {bounds[3], bounds[4], bounds[5]};
    return box;
}

Vector3 ModelShadow::PassCentre() const {
    // A character's body box is already in the world; other models' boxes follow the model.
    if (m_CharacterBody) {
        BoundingBox box = WorldBox();
        return (box.Min + box.Max) * 0.5f;
    }
    return m_Model.Centre + m_Model.WorldMatrix.Translation();
}

void ModelShadow::DrawGeometry(gfx::Device& device) {
    m_Renderer.SetCasterConstants(device, m_Model.WorldMatrix);
    m_Model.DrawGeometry(device);
}

void FrameShadowCasters::AddCharacter(const CharacterShadowModels& character,
                                      ShadowRenderer& renderer) {
    if (!character.Body) return;
    int leader = int(m_Descs.size());
    m_Models.push_back(std::make_unique<ModelShadow>(*character.Body, true, renderer));
    m_Descs.push_back({.Model = m_Models.back().get(), .Leader = -1, .Character = character.Zone});
    if (!character.Held) return;
    m_Models.push_back(std::make_unique<ModelShadow>(*character.Held, false, renderer));
    m_Descs.push_back(
        {.Model = m_Models.back().get(), .Leader = leader, .Character = character.Zone});
}

void FrameShadowCasters::Collect(int shadowDetails, ShadowRenderer& renderer,
                                 const ClipVolume& view) {
    m_Descs.clear();
    m_Models.clear();
    for (const CharacterShadowModels& character : CharacterShadowModelsOf(false, view))
        AddCharacter(character, renderer);
    for (ModelInstance* model : GroundObjectShadowModels(shadowDetails <= 1)) {
        m_Models.push_back(std::make_unique<ModelShadow>(*model, false, renderer));
        m_Descs.push_back({.Model = m_Models.back().get(), .Leader = -1, .Character = {}});
    }
    if (shadowDetails >= 2) {
        for (const CharacterShadowModels& character : CharacterShadowModelsOf(true, view))
            AddCharacter(character, renderer);
    }
}

}  // namespace w9
