// The adapters through which the engine reaches the game: what meshes ask of the level and the
// scene (light maps, lights, shader materials, shadows, surface materials), what models ask of
// their owners (shown, highlighted, dressed, shadow constants), where log lines go (the
// console) and what the music setting switches. The world installs them with its contents.
#pragma once

#include "core/base/installed.h"
#include "model/mesh/mesh_hooks.h"
#include "model/model_instance.h"

namespace w9 {

// What the level's meshes ask of the scene.
class GameMeshHooks final : public MeshHooks {
public:
    TextureResource* LightMapTexture(int index) override;
    void SelectLightsForBox(const BoundingBox& worldBox) override;
    bool NightVisionMaterials() override;
    bool DrawWithShaderMaterial(MeshNode& node, std::vector<bool>& drawnSubsets) override;
    bool ReceivesShadow(const MeshNode& node) override;
    void BeginShadowReceiver(gfx::Device& device, const MeshNode& node) override;
    void EndShadowReceiver(gfx::Device& device) override;
    // Where the view of the frame being drawn stands.
    Vector3 CameraPosition() override;
    std::uint32_t SurfaceMaterialOf(std::string_view textureName) override;
    bool DeferredTextureLoading() override;
};

// What the models of the game's characters, bodies and things on the ground ask of them.
class GameModelHooks final : public ModelHooks {
public:
    // Things on the ground show once the player's people have seen them.
    bool IsShown(const ModelInstance& model) override;
    // A character's model that is drawn though hidden shows as a flat silhouette; a thing on
    // the ground lights up while the player looks for items to take.
    gfx::TextureId Highlight(const ModelInstance& model) override;
    bool ShowsEquipment(const ModelInstance& model, int kind, int subKind) override;
    void SetMaterialOverride(int meshKind) override;
    void SetShadowCasterConstants(gfx::Device& device, const Matrix4& world) override;
    bool MainViewShown() override;
    int ShadowDetail() override;
};

class EngineHooks {
public:
    EngineHooks();
    ~EngineHooks();
    EngineHooks(const EngineHooks&) = delete;
    EngineHooks& operator=(const EngineHooks&) = delete;

    Installed<MeshHooks, GameMeshHooks> Meshes;
    Installed<ModelHooks, GameModelHooks> Models;
};

}  // namespace w9
