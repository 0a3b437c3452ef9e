// The casters of a frame's sun shadows: characters' bodies with the items in their hands, and
// items on the ground, each wrapped for the shadow renderer.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "render/world/shadow_renderer.h"

namespace w9 {

class ClipVolume;
class ModelInstance;

// A character's models as its shadow needs them.
struct CharacterShadowModels {
    ModelInstance* Body = nullptr;
    ModelInstance* Held = nullptr;  // the item in its hands, when that has a model
    ShadowZone Zone;                // its group index and two location numbers
};

// The shown body models of every side's members whose boxes meet the view, or, with
// outsiders, of the characters outside the sides (not tested against the view).
std::vector<CharacterShadowModels> CharacterShadowModelsOf(bool outsiders, const ClipVolume& view);
// The visible models of the objects on the ground; only the moving ones when movingOnly.
std::vector<ModelInstance*> GroundObjectShadowModels(bool movingOnly);

// A model that casts for one frame.
class ModelShadow final : public ShadowModel {
public:
    ModelShadow(ModelInstance& model, bool characterBody, ShadowRenderer& renderer)
        : m_Model(model), m_CharacterBody(characterBody), m_Renderer(renderer) {}
    bool Shown() const override;
    Matrix4 WorldMatrix() const override;
    BoundingBox WorldBox() const override;
    Vector3 PassCentre() const override;
    void DrawGeometry(gfx::Device& device) override;

private:
    ModelInstance& m_Model;
    bool m_CharacterBody;
    ShadowRenderer& m_Renderer;
};

// The frame's casters, kept until the next frame lists its own.
class FrameShadowCasters {
public:
    // Characters (and, from detail 2 on, the characters outside the sides) and items on the
    // ground (at detail 1 only the moving ones), in the order the renderer expects.
    void Collect(int shadowDetails, ShadowRenderer& renderer, const ClipVolume& view);
    std::span<const ShadowCasterDesc> Descs() const { return m_Descs; }

private:
    void AddCharacter(const CharacterShadowModels& character, ShadowRenderer& renderer);

    std::vector<std::unique_ptr<ModelShadow>> m_Models;
    std::vector<ShadowCasterDesc> m_Descs;
};

// The world's casters of the current frame; the renderer holds their addresses until the next
// one. Null while there is no world.
FrameShadowCasters* FindShadowCasters();

}  // namespace w9
