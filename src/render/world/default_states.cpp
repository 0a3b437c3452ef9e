#include "render/world/default_states.h"

#include "platform/gfx/device.h"

namespace w9 {

using gfx::StageState;
using gfx::State;

void SetDefaultRenderStates(gfx::Device& device) {
    device.Enable(State::DepthTest, true);
    device.Enable(State::DepthWrite, true);
    device.SetState(State::DepthFunc, gfx::CompareFunc::LessEqual);
    device.SetState(State::DepthBias, 0u);
    device.SetState(State::ShadeMode, gfx::ShadeMode::Gouraud);
    device.SetState(State::CullMode, gfx::CullMode::CounterClockwise);
    device.Enable(State::AlphaTest, false);
    device.SetState(State::AlphaRef, 0u);
    device.SetState(State::AlphaFunc, gfx::CompareFunc::Always);
    device.Enable(State::Blend, true);
    device.SetState(State::SrcBlend, gfx::BlendFactor::SrcAlpha);
    device.SetState(State::DestBlend, gfx::BlendFactor::InvSrcAlpha);
    device.SetState(State::BlendOp, gfx::BlendOp::Add);
    device.SetState(State::ColorWriteMask, 15u);
    device.Enable(State::Fog, false);
    device.SetState(State::FogColor, 0u);
    device.SetStateFloat(State::FogStart, 0);
    device.SetStateFloat(State::FogEnd, 0);
    device.Enable(State::RangeFog, false);
    device.Enable(State::Lighting, false);
    device.SetState(State::Ambient, 0u);
    device.Enable(State::ColorVertex, false);
    device.Enable(State::NormalizeNormals, false);
    device.Enable(State::SpecularEnable, false);
    device.SetState(State::DiffuseSource, gfx::MaterialSource::Diffuse);
    device.SetState(State::SpecularSource, gfx::MaterialSource::Specular);
    device.SetState(State::AmbientSource, gfx::MaterialSource::Specular);
    device.SetState(State::EmissiveSource, gfx::MaterialSource::Material);
    device.Enable(State::Stencil, false);
    device.SetState(State::StencilFunc, gfx::CompareFunc::Always);
    device.SetState(State::StencilRef, 0u);
    device.SetState(State::StencilMask, 0xFFFFFFFFu);
    device.SetState(State::StencilWriteMask, 0xFFFFFFFFu);
    device.SetState(State::StencilFail, gfx::StencilOp::Keep);
    device.SetState(State::StencilDepthFail, gfx::StencilOp::Keep);
    device.SetState(State::StencilPass, gfx::StencilOp::Keep);
    device.Enable(State::ClipPlane, false);
    device.Enable(State::PointSprite, false);
    device.Enable(State::PointScale, false);
    device.SetStateFloat(State::PointSize, 0);
    device.SetStateFloat(State::PointSizeMin, 0);
    device.SetStateFloat(State::PointSizeMax, 0);
    device.SetStateFloat(State::PointScaleA, 0);
    device.SetStateFloat(State::PointScaleB, 0);
    device.SetStateFloat(State::PointScaleC, 0);
    device.SetState(State::TextureFactor, 0u);

    for (int stage = 0; stage < gfx::FixedStageCount; ++stage) {
        bool first = stage == 0;
        device.SetStageState(stage, StageState::ColorOp,
                             first ? gfx::TextureOp::Modulate : gfx::TextureOp::Disable);
        device.SetStageState(stage, StageState::ColorArg1, gfx::TextureArg::Texture);
        device.SetStageState(stage, StageState::ColorArg2, gfx::TextureArg::Diffuse);
        device.SetStageState(stage, StageState::AlphaOp,
                             first ? gfx::TextureOp::SelectArg1 : gfx::TextureOp::Disable);
        device.SetStageState(stage, StageState::AlphaArg1, gfx::TextureArg::Texture);
        device.SetStageState(stage, StageState::AlphaArg2, gfx::TextureArg::Diffuse);
        device.SetStageState(stage, StageState::TexCoordIndex, std::uint32_t(stage));
        device.SetStageState(stage, StageState::TexCoordGen, gfx::TexCoordGen::None);
        device.SetStageState(stage, StageState::TextureTransform, gfx::TextureTransform::Disable);
        device.SetStageState(stage, StageState::AddressU, gfx::Address::Wrap);
        device.SetStageState(stage, StageState::AddressV, gfx::Address::Wrap);
        device.SetStageState(stage, StageState::MinFilter, gfx::Filter::Linear);
        device.SetStageState(stage, StageState::MagFilter, gfx::Filter::Linear);
        device.SetStageState(stage, StageState::MipFilter, gfx::Filter::Linear);
    }
}

}  // namespace w9
