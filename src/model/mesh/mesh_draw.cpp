#include "model/mesh/mesh_draw.h"

#include <cmath>

#include "core/base/installed.h"
#include "model/mesh/mesh_node.h"
#include "platform/gfx/device.h"
#include "render/textures/texture_cache.h"

namespace w9 {

namespace {

using gfx::StageState;
using gfx::State;
using gfx::TextureArg;
using gfx::TextureOp;

// Builds a state block value by value.
class BlockBuilder {
public:
    BlockBuilder& Set(State state, std::uint32_t value) {
        m_Block.Mask.Add(state);
        m_Block.Values.Values[int(state)] = value;
        return *this;
    }
    template <class E>
    BlockBuilder& Stage(int stage, StageState state, E value) {
        m_Block.Mask.Add(stage, state);
        m_Block.Values.Stages[stage].Values[int(state)] = std::uint32_t(value);
        return *this;
    }
    BlockBuilder& Texture(int unit) {
        m_Block.Mask.AddTexture(unit);
        return *this;
    }
    BlockBuilder& Program() {
        m_Block.Mask.AddProgram();
        return *this;
    }
    gfx::StateBlock Build() const { return m_Block; }

private:
    gfx::StateBlock m_Block{gfx::StateMask(), gfx::DeviceState::Defaults()};
};

LevelStateBlocks MakeBlocks() {
    LevelStateBlocks blocks;
    // Light-mapped pieces carry their light: the device's lighting stays off for them.
    blocks.LightMapApply = BlockBuilder()
                               .Set(State::Lighting, 0)
                               .Stage(0, StageState::ColorOp, TextureOp::SelectArg1)
                               .Stage(0, StageState::AlphaOp, TextureOp::SelectArg1)
                               .Stage(1, StageState::ColorArg1, TextureArg::Texture)
                               .Stage(1, StageState::ColorArg2, TextureArg::Current)
                               .Stage(1, StageState::ColorOp, TextureOp::ModulateColorAddAlpha)
                               .Stage(1, StageState::TexCoordIndex, 1)
                               .Stage(2, StageState::ColorOp, TextureOp::Disable)
                               .Build();
    blocks.LightMapRestore = blocks.LightMapApply;
    blocks.LitApply = BlockBuilder()
                          .Set(State::Lighting, 1)
                          .Stage(0, StageState::AlphaOp, TextureOp::SelectArg1)
                          .Stage(0, StageState::ColorOp, TextureOp::Modulate)
                          .Stage(1, StageState::ColorOp, TextureOp::Disable)
                          .Build();
    blocks.LitRestore = blocks.LitApply;
    blocks.AlphaTestRestore =
        BlockBuilder()
            .Set(State::AlphaTest, 1)
            .Set(State::AlphaRef, 255)
            .Set(State::AlphaFunc, std::uint32_t(gfx::CompareFunc::GreaterEqual))
            .Stage(0, StageState::MinFilter, gfx::Filter::Linear)
            .Stage(0, StageState::MipFilter, gfx::Filter::None)
            .Stage(0, StageState::MagFilter, gfx::Filter::Linear)
            .Build();
    blocks.BlendApply = BlockBuilder().Set(State::DepthWrite, 0).Build();
    BlockBuilder texture;
    texture.Stage(0, StageState::ColorOp, TextureOp::SelectArg1)
        .Stage(0, StageState::ColorArg1, TextureArg::Texture)
        .Stage(0, StageState::AlphaOp, TextureOp::SelectArg1)
        .Stage(0, StageState::AlphaArg1, TextureArg::Texture)
        .Stage(1, StageState::ColorOp, TextureOp::Disable)
        .Stage(1, StageState::AlphaOp, TextureOp::Disable);
    blocks.TextureApply = texture.Build();
    blocks.TextureRestore = texture.Set(State::DepthTest, 0).Texture(0).Build();
    blocks.Overlay = BlockBuilder()
                         .Set(State::Lighting, 1)
                         .Set(State::Ambient, 0x3C3C3Cu)
                         .Set(State::DepthTest, 0)
                         .Set(State::DepthBias, 1)
                         .Stage(0, StageState::ColorOp, TextureOp::SelectArg1)
                         .Stage(0, StageState::AlphaOp, TextureOp::SelectArg1)
                         .Stage(1, StageState::ColorOp, TextureOp::Disable)
                         .Stage(1, StageState::AlphaOp, TextureOp::Disable)
                         .Build();
    BlockBuilder shadow;
    shadow.Set(State::Blend, 1).Set(State::Lighting, 0).Texture(0).Texture(1).Texture(2).Program();
    for (StageState filter :
         {StageState::MinFilter, StageState::MagFilter, StageState::MipFilter}) {
        shadow.Stage(0, filter, gfx::Filter::Point);
        shadow.Stage(1, filter, gfx::Filter::Anisotropic);
        shadow.Stage(2, filter, gfx::Filter::Anisotropic);
    }
    shadow.Stage(0, StageState::AddressU, gfx::Address::Clamp)
        .Stage(0, StageState::AddressV, gfx::Address::Clamp);
    blocks.ShadowReceiverRestore = shadow.Build();
    return blocks;
}

gfx::TextureId TextureOfResource(TextureResource* resource) {
    TextureCache* cache = Installed<TextureCache>::Find();
    return cache && resource ? cache->TextureOf(resource) : gfx::TextureId();
}

// Fade of see-through subsets with distance: none within 15 m, full from 30 m.
constexpr float FadeNear = 15;
constexpr float FadeFar = 30;
constexpr float FadePerMetre = 0.06666667f;
constexpr std::int32_t FadeAlphaLift = 100;

}  // namespace

const LevelStateBlocks& LevelBlocks() {
    static const LevelStateBlocks blocks = MakeBlocks();
    return blocks;
}

int PieceModeOf(const MeshNode& node) {
    return (node.LightMapTexture ? PieceModeLightMapped : 0) |
           (node.AlphaBlendingWanted ? PieceModeBlended : 0);
}

void PieceStates::Restore(gfx::Device& device) {
    for (auto block = m_RestorePoints.rbegin(); block != m_RestorePoints.rend(); ++block)
        device.Apply(*block);
    m_RestorePoints.clear();
}

void PieceStates::PushRestorePoint(gfx::Device& device, const gfx::StateBlock& block) {
    gfx::StateBlock captured = block;
    device.Capture(captured);
    m_RestorePoints.push_back(std::move(captured));
}

void PieceStates::Select(gfx::Device& device, const MeshNode& node) {
    int mode = PieceModeOf(node);
    if (mode == m_Mode) return;
    Restore(device);
    m_Mode = mode;
    const LevelStateBlocks& blocks = LevelBlocks();
    if (mode & PieceModeLightMapped) {
        PushRestorePoint(device, blocks.LightMapRestore);
        device.Apply(blocks.LightMapApply);
    } else {
        PushRestorePoint(device, blocks.LitRestore);
        device.Apply(blocks.LitApply);
    }
    if (mode & PieceModeBlended) {
        PushRestorePoint(device, blocks.AlphaTestRestore);
        device.Apply(blocks.BlendApply);
    }
}

void MeshNode::DrawSubset(gfx::Device& device, std::uint32_t attributeId) {
    if (Geometry.FaceCount() == 0) return;
    for (const AttributeRange& range : Geometry.AttributeRanges()) {
        if (range.AttributeId == attributeId) return Geometry.DrawRange(device, range);
    }
}

void MeshNode::Draw(gfx::Device& device) {
    MeshHooks& hooks = CurrentMeshHooks();
    LightMapTexture = LightMapIndex >= 0 ? hooks.LightMapTexture(LightMapIndex) : nullptr;
    int layer = GetTextureLayer();
    std::vector<bool> drawn(Subsets.size(), false);
    if (hooks.DrawWithShaderMaterial(*this, drawn)) return;
    const std::vector<bool>* skip = nullptr;
    if (LightMapTexture) {
        if (hooks.ReceivesShadow(*this)) return DrawShadowReceiver(device);
        device.SetTexture(1, TextureOfResource(LightMapTexture));
        device.SetStageState(
            0, StageState::AlphaOp,
            HasVertexColours || HasFades() ? TextureOp::Modulate : TextureOp::SelectArg1);
        skip = &drawn;
    } else {
        hooks.SelectLightsForBox(LocalBox);
    }
    DrawSubsetsLit(device, layer, skip);
}

void MeshNode::DrawSubsetsLit(gfx::Device& device, int layer, const std::vector<bool>* skip) {
    bool night = CurrentMeshHooks().NightVisionMaterials();
    for (std::uint32_t i = 0; i < SubsetCount(); ++i) {
        if (skip && i < skip->size() && (*skip)[i]) continue;
        device.SetMaterial(night ? Subsets[i].NightMaterial : Subsets[i].Material);
        TextureResource* texture = SubsetTexture(i, layer);
        if (texture) {
            device.SetTexture(0, TextureOfResource(texture));
        } else {
            device.SetStageState(0, StageState::ColorOp, TextureOp::SelectArg2);
        }
        DrawSubset(device, i);
        if (!texture) device.SetStageState(0, StageState::ColorOp, TextureOp::SelectArg1);
    }
}

void MeshNode::DrawGeometry(gfx::Device& device) {
    GetTextureLayer();
    for (std::uint32_t i = 0; i < SubsetCount(); ++i) DrawSubset(device, i);
}

void MeshNode::DrawShadowReceiver(gfx::Device& device) {
    MeshHooks& hooks = CurrentMeshHooks();
    gfx::StateBlock restore = LevelBlocks().ShadowReceiverRestore;
    device.Capture(restore);
    device.Enable(State::Blend, true);
    device.Enable(State::Lighting, false);
    device.SetTexture(2, TextureOfResource(LightMapTexture));
    for (StageState filter :
         {StageState::MinFilter, StageState::MagFilter, StageState::MipFilter}) {
        device.SetStageState(0, filter, gfx::Filter::Point);
        device.SetStageState(1, filter, gfx::Filter::Anisotropic);
        device.SetStageState(2, filter, gfx::Filter::Anisotropic);
    }
    device.SetStageState(0, StageState::AddressU, gfx::Address::Clamp);
    device.SetStageState(0, StageState::AddressV, gfx::Address::Clamp);
    hooks.BeginShadowReceiver(device, *this);
    bool night = hooks.NightVisionMaterials();
    int layer = GetTextureLayer();
    for (std::uint32_t i = 0; i < SubsetCount(); ++i) {
        device.SetMaterial(night ? Subsets[i].NightMaterial : Subsets[i].Material);
        // A subset without a picture samples plain white, not what the stage held before.
        device.SetTexture(1, TextureOfResource(SubsetTexture(i, layer)));
        DrawSubset(device, i);
    }
    hooks.EndShadowReceiver(device);
    device.Apply(restore);
}

void MeshNode::DrawWithTexture(gfx::Device& device, gfx::TextureId texture, bool noDepthTest) {
    gfx::StateBlock restore = LevelBlocks().TextureRestore;
    device.Capture(restore);
    device.Apply(LevelBlocks().TextureApply);
    if (noDepthTest) device.Enable(State::DepthTest, false);
    GetTextureLayer();
    for (std::uint32_t i = 0; i < SubsetCount(); ++i) {
        device.SetTexture(0, texture);
        DrawSubset(device, i);
    }
    device.Apply(restore);
}

bool MeshNode::UpdateFades(const Vector3& cameraPosition) {
    if (!Fades) return false;
    float distance = VectorDistance(cameraPosition, Centre);
    float f = distance >= FadeFar    ? 1.0f
              : distance >= FadeNear ? (distance - FadeNear) * FadePerMetre
                                     : 0.0f;
    bool changed = false;
    for (SubsetFade& fade : *Fades) {
        if (fade.BaseAlpha >= SubsetFade::NoFade) continue;
        std::int32_t alpha =
            std::int32_t(std::trunc(f * float(255 - fade.BaseAlpha) + float(fade.BaseAlpha))) +
            FadeAlphaLift;
        alpha = std::min(alpha, 255);
        if (alpha != fade.CurrentAlpha) {
            fade.CurrentAlpha = alpha;
            fade.Changed = true;
            changed = true;
        }
    }
    if (!changed) return false;
    // Marks stay set: such vertices are written again at every later change.
    for (const SubsetFade& fade : *Fades) {
        if (!fade.Changed) continue;
        for (std::int32_t v = 0; v < fade.VertexCount; ++v)
            Geometry.SetDiffuse(std::uint32_t(fade.FirstVertex + v),
                                std::uint32_t(fade.CurrentAlpha) << 24);
    }
    return true;
}

}  // namespace w9
