#include "platform/gfx/states.h"

#include <bit>

namespace w9::gfx {

namespace {

std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }
std::uint32_t Word(bool value) { return value ? 1 : 0; }
template <class E>
std::uint32_t Word(E value) {
    return std::uint32_t(value);
}

void SetDefaultStage(StageValues& stage, int index) {
    auto set = [&](StageState state, std::uint32_t value) { stage.Values[int(state)] = value; };
    bool first = index == 0;
    set(StageState::ColorOp, Word(first ? TextureOp::Modulate : TextureOp::Disable));
    set(StageState::ColorArg1, Word(TextureArg::Texture));
    set(StageState::ColorArg2, Word(TextureArg::Current));
    set(StageState::AlphaOp, Word(first ? TextureOp::SelectArg1 : TextureOp::Disable));
    set(StageState::AlphaArg1, Word(TextureArg::Texture));
    set(StageState::AlphaArg2, Word(TextureArg::Current));
    set(StageState::TexCoordIndex, std::uint32_t(index));
    set(StageState::TexCoordGen, Word(TexCoordGen::None));
    set(StageState::TextureTransform, Word(TextureTransform::Disable));
    set(StageState::AddressU, Word(Address::Wrap));
    set(StageState::AddressV, Word(Address::Wrap));
    set(StageState::MinFilter, Word(Filter::Point));
    set(StageState::MagFilter, Word(Filter::Point));
    set(StageState::MipFilter, Word(Filter::None));
}

}  // namespace

DeviceState DeviceState::Defaults() {
    DeviceState state;
    auto set = [&](State which, std::uint32_t value) { state.Values[int(which)] = value; };
    set(State::DepthTest, Word(true));
    set(State::DepthWrite, Word(true));
    set(State::DepthFunc, Word(CompareFunc::LessEqual));
    set(State::CullMode, Word(CullMode::CounterClockwise));
    set(State::ShadeMode, Word(ShadeMode::Gouraud));
    set(State::AlphaFunc, Word(CompareFunc::Always));
    set(State::SrcBlend, Word(BlendFactor::One));
    set(State::DestBlend, Word(BlendFactor::Zero));
    set(State::BlendOp, Word(BlendOp::Add));
    set(State::ColorWriteMask, 0xF);
    set(State::FogStart, Bits(0));
    set(State::FogEnd, Bits(1));
    set(State::Lighting, Word(true));
    set(State::ColorVertex, Word(true));
    set(State::DiffuseSource, Word(MaterialSource::Diffuse));
    set(State::SpecularSource, Word(MaterialSource::Specular));
    set(State::AmbientSource, Word(MaterialSource::Material));
    set(State::EmissiveSource, Word(MaterialSource::Material));
    set(State::StencilFunc, Word(CompareFunc::Always));
    set(State::StencilMask, 0xFFFFFFFF);
    set(State::StencilWriteMask, 0xFFFFFFFF);
    set(State::StencilFail, Word(StencilOp::Keep));
    set(State::StencilDepthFail, Word(StencilOp::Keep));
    set(State::StencilPass, Word(StencilOp::Keep));
    set(State::PointSize, Bits(1));
    set(State::PointSizeMax, Bits(64));
    set(State::PointScaleA, Bits(1));
    set(State::TextureFactor, 0xFFFFFFFF);
    for (int stage = 0; stage < FixedStageCount; ++stage) {
        SetDefaultStage(state.Stages[stage], stage);
    }
    return state;
}

float DeviceState::GetFloat(State state) const { return std::bit_cast<float>(Get(state)); }

StateMask StateMask::All() {
    StateMask mask;
    mask.m_Bits.set();
    return mask;
}

StateMask& StateMask::Add(State state) {
    m_Bits.set(int(state));
    return *this;
}

StateMask& StateMask::Add(int stage, StageState state) {
    m_Bits.set(StageBit(stage, state));
    return *this;
}

StateMask& StateMask::Add(Transform transform) {
    m_Bits.set(TransformBit + int(transform));
    return *this;
}

StateMask& StateMask::AddLight(int index) {
    m_Bits.set(LightBit + index);
    return *this;
}

StateMask& StateMask::AddMaterial() {
    m_Bits.set(MaterialBit);
    return *this;
}

StateMask& StateMask::AddClipPlane() {
    m_Bits.set(ClipPlaneBit);
    return *this;
}

StateMask& StateMask::AddTexture(int unit) {
    m_Bits.set(TextureBit + unit);
    return *this;
}

StateMask& StateMask::AddProgram() {
    m_Bits.set(ProgramBit);
    return *this;
}

StateMask& StateMask::AddViewport() {
    m_Bits.set(ViewportBit);
    return *this;
}

template <class From, class To, class Part>
bool StateMask::ForEachPart(From& from, To& to, Part&& part) const {
    for (std::size_t bit = m_Bits._Find_first(); bit < m_Bits.size();
         bit = m_Bits._Find_next(bit)) {
        int b = int(bit);
        bool going = true;
        if (b < StageBase) {
            going = part(from.Values[b], to.Values[b]);
        } else if (b < TransformBit) {
            int stage = (b - StageBase) / StageStateCount, i = (b - StageBase) % StageStateCount;
            going = part(from.Stages[stage].Values[i], to.Stages[stage].Values[i]);
        } else if (b < LightBit) {
            going = part(from.Transforms[b - TransformBit], to.Transforms[b - TransformBit]);
        } else if (b < MaterialBit) {
            int i = b - LightBit;
            going = part(from.Lights[i], to.Lights[i]) &&
                    part(from.LightEnabled[i], to.LightEnabled[i]);
        } else if (b == MaterialBit) {
            going = part(from.Mat, to.Mat);
        } else if (b == ClipPlaneBit) {
            going = part(from.ClipPlane, to.ClipPlane);
        } else if (b < ProgramBit) {
            going = part(from.Textures[b - TextureBit], to.Textures[b - TextureBit]);
        } else if (b == ProgramBit) {
            going = part(from.Program, to.Program);
        } else {
            going = part(from.View, to.View);
        }
        if (!going) return false;
    }
    return true;
}

void CopyMasked(const DeviceState& from, const StateMask& mask, DeviceState& to) {
    mask.ForEachPart(from, to, [](const auto& source, auto& target) {
        target = source;
        return true;
    });
}

bool SameMasked(const DeviceState& a, const StateMask& mask, const DeviceState& b) {
    return mask.ForEachPart(a, b, [](const auto& x, const auto& y) { return x == y; });
}

}  // namespace w9::gfx
