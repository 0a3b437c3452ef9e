#include "scene/materials/shader_materials.h"

#include <cmath>
#include <memory>

#include "model/mesh/mesh_node.h"
#include "render/textures/texture_cache.h"

namespace w9 {

namespace {

using gfx::StageState;
using gfx::TextureArg;
using gfx::TextureOp;

constexpr float LightningTurnRate = 0.5f;  // radians a second

// Every vertex's normal points away from the node's centre: the reflection curves over the
// pane like a slightly bulging sheet.
void GiveRadialNormals(MeshNode& node) {
    gfx::VertexFormat format = node.Geometry.Format();
    if (gfx::Has(format, gfx::VertexFormat::Normal)) return;
    node.Geometry =
        node.Geometry.CloneTo(format | gfx::VertexFormat::Normal | gfx::VertexFormat::Diffuse);
    for (std::uint32_t v = 0; v < node.Geometry.VertexCount(); ++v) {
        node.Geometry.SetNormal(v, Normalize(node.Geometry.Position(v) - node.Centre));
    }
}

void GiveComputedNormals(MeshNode& node) {
    gfx::VertexFormat format = node.Geometry.Format();
    if (gfx::Has(format, gfx::VertexFormat::Normal)) return;
    node.Geometry = node.Geometry.CloneTo(format | gfx::VertexFormat::Normal);
    node.Geometry.ComputeNormals();
}

void DropNormals(MeshNode& node) {
    gfx::VertexFormat format = node.Geometry.Format();
    if (!gfx::Has(format, gfx::VertexFormat::Normal)) return;
    node.Geometry = node.Geometry.CloneTo(
        gfx::VertexFormat(std::uint32_t(format) & ~std::uint32_t(gfx::VertexFormat::Normal)));
}

}  // namespace

bool ShaderMaterials::Apply(gfx::Device& device, MeshNode& node, std::vector<bool>& drawn,
                            const ShaderMaterialFrame& frame) {
    m_Marks.Reset(node.SubsetCount());
    if (!node.HasFades()) {
        if (!m_Override.Active || m_Override.Kind != LightningOverrideKind) return false;
        DrawLightning(device, node, frame);
        return true;
    }
    if (!frame.Highlights || !node.DetachedObjects.empty()) {
        DropNormals(node);
        node.UpdateFades(frame.Camera);
        return false;
    }
    DrawSkyReflection(device, node, drawn, frame);
    return false;
}

void ShaderMaterials::DrawSkyReflection(gfx::Device& device, MeshNode& node,
                                        std::vector<bool>& drawn,
                                        const ShaderMaterialFrame& frame) {
    if (!m_SkyReflection.HasSource() && !m_SkyReflection.Create(device, SkyReflectionSource()))
        return;
    if (!m_SkyBlocks) m_SkyBlocks = CreateSkyReflectionBlocks(device);
    if (!m_SkyTexture) m_SkyTexture = GetBmpTexture("sky.tga", "FX\\");

    std::vector<gfx::Float4> constants =
        SkyReflectionConstants(frame.View, frame.Projection, frame.Camera);
    m_SkyReflection.SetConstants(0, constants);
    device.SetTexture(0, TextureOf(m_SkyTexture));
    device.SetTexture(1, TextureOf(node.LightMapTexture));
    GiveRadialNormals(node);

    gfx::StateBlock& restore = m_SkyBlocks->Restore;
    device.Capture(restore);
    device.Apply(m_SkyBlocks->Apply);
    device.SetProgram(m_SkyReflection.Handle());
    drawn.assign(node.SubsetCount(), false);
    for (std::uint32_t i = 0; i < node.SubsetCount(); ++i) {
        node.DrawSubset(device, i);
        drawn[i] = true;
        m_Marks.Mark(i);
    }
    device.SetProgram({});
    device.Apply(restore);
}

void ShaderMaterials::DrawLightning(gfx::Device& device, MeshNode& node,
                                    const ShaderMaterialFrame& frame) {
    if (!m_LightningLoaded) {
        m_LightningLoaded = true;
        m_LightningTexture = GetBmpTexture("Lightning.tga", "FX\\");
        if (!node.Subsets.empty() && !node.Subsets[0].TextureName.empty())
            m_LightningModelTexture = GetTexture(node.Subsets[0].TextureName, {}, true);
    }
    GiveComputedNormals(node);
    m_LightningAngle += LightningTurnRate * frame.GameFrameTime;

    gfx::TextureId lightning = TextureOf(m_LightningTexture);
    device.SetTexture(0, lightning);
    device.SetTexture(1, lightning);
    device.SetStageState(0, StageState::ColorOp, TextureOp::SelectArg1);
    device.SetStageState(0, StageState::ColorArg1, TextureArg::Texture);
    device.SetStageState(0, StageState::AlphaOp, TextureOp::Disable);
    device.SetStageState(1, StageState::ColorOp, TextureOp::Add);
    device.SetStageState(1, StageState::ColorArg1, TextureArg::Texture);
    device.SetStageState(1, StageState::ColorArg2, TextureArg::Current);
    device.SetStageState(2, StageState::ColorOp, TextureOp::Disable);

    gfx::Matrix4 turn = gfx::Matrix4::Identity();
    turn(0, 0) = 0.5f;
    turn(1, 1) = -0.5f;
    turn(2, 0) = std::sin(m_LightningAngle);
    turn(2, 1) = std::cos(m_LightningAngle);
    device.SetTransform(gfx::Transform::Texture1, turn);
    device.SetStageState(1, StageState::TextureTransform, gfx::TextureTransform::Count2);
    device.SetStageState(1, StageState::TexCoordGen, gfx::TexCoordGen::CameraSpaceNormal);

    gfx::TextureId model = TextureOf(m_LightningModelTexture);
    for (std::uint32_t i = 0; i < node.SubsetCount(); ++i) {
        device.SetTexture(0, model);
        node.DrawSubset(device, i);
    }

    // The stage's transform flags stay as they are: the next user of stage 1 sets its own.
    device.SetTransform(gfx::Transform::Texture1, gfx::Matrix4::Identity());
    device.SetStageState(1, StageState::TexCoordGen, gfx::TexCoordGen::None);
    device.SetStageState(1, StageState::TexCoordIndex, 1);
    device.SetStageState(1, StageState::ColorOp, TextureOp::Disable);
    device.SetStageState(1, StageState::AlphaOp, TextureOp::Disable);
}

void ShaderMaterials::OnDeviceLost() { m_SkyReflection.OnDeviceLost(); }

void ShaderMaterials::OnDeviceReset(gfx::Device& device) {
    if (m_SkyReflection.HasSource()) m_SkyReflection.OnDeviceReset(device);
}

}  // namespace w9
