// The special materials some mesh subsets draw with instead of their texture and light map:
// see-through subsets with fades reflect the sky, and a model that asks for it (a trophy) wears
// a moving lightning overlay. The level's meshes offer every node to them before drawing it.
#pragma once

#include <optional>
#include <vector>

#include "core/math/matrix.h"
#include "render/world/shader_material.h"

namespace w9 {

class MeshNode;
class Monster;
class TextureResource;

// The override a model sets while its nodes are drawn.
struct MaterialOverride {
    int Kind = 0;
    bool Active = false;
};
inline constexpr int LightningOverrideKind = 3;

// What the materials need of the frame.
struct ShaderMaterialFrame {
    Matrix4 View;
    Matrix4 Projection;
    Vector3 Camera;
    float GameFrameTime = 0;
    bool Highlights = true;  // the options' setting
};

class ShaderMaterials {
public:
    // True when the node was drawn here entirely; otherwise the subsets drawn here are marked
    // and the node's own drawing skips them.
    bool Apply(gfx::Device& device, MeshNode& node, std::vector<bool>& drawn,
               const ShaderMaterialFrame& frame);

    void SetOverride(int kind) { m_Override = {kind, kind != 0}; }
    const MaterialOverride& Override() const { return m_Override; }
    // Drawn by shader materials in the last Apply.
    int DrawnCount() const { return m_Marks.Count(); }
    float LightningAngle() const { return m_LightningAngle; }

    // The sky reflection's program is made again on its next use.
    void OnDeviceLost();
    void OnDeviceReset(gfx::Device& device);

private:
    void DrawSkyReflection(gfx::Device& device, MeshNode& node, std::vector<bool>& drawn,
                           const ShaderMaterialFrame& frame);
    void DrawLightning(gfx::Device& device, MeshNode& node, const ShaderMaterialFrame& frame);

    MaterialOverride m_Override;
    DrawnMarks m_Marks;
    VertexProgram m_SkyReflection;
    std::optional<SkyReflectionBlocks> m_SkyBlocks;
    TextureResource* m_SkyTexture = nullptr;
    TextureResource* m_LightningTexture = nullptr;
    TextureResource* m_LightningModelTexture = nullptr;
    bool m_LightningLoaded = false;
    float m_LightningAngle = 0;
};

// The world's materials, or null before the world's contents are set up.
ShaderMaterials* CurrentShaderMaterials();
// The level's meshes offer each node here before drawing it (see ShaderMaterials::Apply).
bool DrawNodeWithShaderMaterial(MeshNode& node, std::vector<bool>& drawnSubsets);
// Whether an actor part of the equipment kind (0: the body itself) shows on the character, by
// what it wears.
bool ShowsEquipmentOf(const Monster& character, int kind, int subKind);

}  // namespace w9
