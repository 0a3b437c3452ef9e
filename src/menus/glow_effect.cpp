#include "menus/glow_effect.h"

#include <algorithm>
#include <string>

#include "core/base/log.h"

namespace w9 {

namespace {

constexpr gfx::VertexFormat QuadFormat =
    gfx::VertexFormat::PositionTransformed | gfx::VertexFormat::Diffuse | gfx::VertexFormat::Tex1;
constexpr int TapCount = 4;
constexpr gfx::Color Black = 0xFF000000u;
constexpr float QuadDepth = 0.99f;

// Pre-transformed quads in pixels; each tap samples the quad's own coordinates shifted by the
// offset in VertexConstants[tap].
const char* const BlurVertex = R"(
void main() {
    vec2 size = Viewport.zw;
    EmitPosition(vec4((InPosition.x - Viewport.x) / size.x * 2.0 - 1.0,
                      1.0 - (InPosition.y - Viewport.y) / size.y * 2.0, InPosition.z, 1.0));
    VsDiffuse = InDiffuse;
    VsSpecular = vec4(0.0);
    VsTex0 = vec4(InTex0 + VertexConstants[0].xy, 0.0, 1.0);
    VsTex1 = vec4(InTex0 + VertexConstants[1].xy, 0.0, 1.0);
    VsTex2 = vec4(InTex0 + VertexConstants[2].xy, 0.0, 1.0);
    VsTex3 = vec4(InTex0 + VertexConstants[3].xy, 0.0, 1.0);
    VsFog = 1.0;
}
)";

// The four taps, each weighed by its constant.
const char* const BlurFragment = R"(
void main() {
    FragColor = texture(Texture0, VsTex0.xy) * PixelConstants[0] +
                texture(Texture1, VsTex1.xy) * PixelConstants[1] +
                texture(Texture2, VsTex2.xy) * PixelConstants[2] +
                texture(Texture3, VsTex3.xy) * PixelConstants[3];
}
)";

// The first tap of a pass, in texels from the centre; passes 0..3 run across, 4..7 down, and
// each group of four taps steps away from its first.
constexpr std::array<int, 8> FirstTap = {0, 4, 0, -4, 0, 4, 0, -4};

}  // namespace

GlowEffect::GlowEffect(gfx::Device& device, int width, int height, int smallWidth,
                       std::optional<GlowTextures> given)
    : m_Device(device), m_Width(width), m_Height(height), m_SmallWidth(smallWidth) {
    m_SmallHeight = width > 0 ? smallWidth * height / width : 0;
    if (given) {
        m_Textures = *given;
        std::optional<gfx::TextureInfo> small = device.Info(given->SmallB);
        m_SmallHeight = small ? small->Height : 0;
        if (!small || !device.Info(given->Source) || !device.Info(given->SmallA)) m_Ok = false;
    } else if (width > 0 && height > 0 && smallWidth > 0 && m_SmallHeight > 0) {
        m_OwnTextures = true;
        auto target = [&](int w, int h) {
            gfx::TextureDesc desc;
            desc.Width = w;
            desc.Height = h;
            desc.Usage = gfx::TextureUsage::RenderTarget;
            return device.CreateTexture(desc);
        };
        m_Textures.Source = target(width, height);
        m_Textures.SmallA = target(smallWidth, m_SmallHeight);
        m_Textures.SmallB = target(smallWidth, m_SmallHeight);
        if (!m_Textures.Source || !m_Textures.SmallA || !m_Textures.SmallB) m_Ok = false;
    } else {
        m_Ok = false;
    }
    if (!m_Ok) {
        LogMessage(LogLevel::Note, "glow: its pictures could not be made; the line-up shows none");
        Release();
        return;
    }
    for (int pass = 0; pass < static_cast<int>(m_Passes.size()); ++pass) LayOutPass(pass);
    auto w = static_cast<float>(width), h = static_cast<float>(height);
    m_Mask = MakeQuad(1, 1, w - 1, h - 1, MaskDepth, MaskColor);
    m_Reduction = MakeQuad(0, 0, static_cast<float>(smallWidth), static_cast<float>(m_SmallHeight),
                           QuadDepth, 0xFFFFFFFFu);
    m_Composite = MakeQuad(0, 0, w, h, QuadDepth, 0);
    std::string error;
    m_Program = device.CreateProgram({BlurVertex, BlurFragment}, error);
    if (!m_Program) {
        LogMessage(LogLevel::Note, "glow: the blur program failed: {}", error);
        Release();
        m_Ok = false;
    }
}

GlowEffect::~GlowEffect() { Release(); }

void GlowEffect::Release() {
    if (m_OwnTextures) {
        for (gfx::TextureId texture : {m_Textures.Source, m_Textures.SmallA, m_Textures.SmallB}) {
            if (texture) m_Device.Destroy(texture);
        }
    }
    m_Textures = {};
    m_OwnTextures = false;
    if (m_Program) m_Device.Destroy(m_Program);
    m_Program = {};
}

GlowEffect::Quad GlowEffect::MakeQuad(float left, float top, float right, float bottom, float depth,
                                      gfx::Color color) {
    // A strip: left bottom, left top, right bottom, right top.
    return {{{left, bottom, depth, 1, color, 0, 1},
             {left, top, depth, 1, color, 0, 0},
             {right, bottom, depth, 1, color, 1, 1},
             {right, top, depth, 1, color, 1, 0}}};
}

void GlowEffect::LayOutPass(int index) {
    bool down = index >= 4;
    bool small = !down || m_Mode == Mode::Composite;
    Pass& pass = m_Passes[index];
    pass.Corners =
        MakeQuad(0, 0, static_cast<float>(small ? m_SmallWidth : m_Width),
                 static_cast<float>(small ? m_SmallHeight : m_Height), QuadDepth, 0xFFFFFFFFu);
    int step = FirstTap[index] < 0 || (FirstTap[index] == 0 && index % 4 == 2) ? -1 : 1;
    float texel = 1.0f / static_cast<float>(down ? m_SmallHeight : m_SmallWidth);
    for (int tap = 0; tap < TapCount; ++tap) {
        float offset = static_cast<float>(FirstTap[index] + step * tap) * texel;
        pass.Taps[tap] = down ? gfx::Float4{0, offset, 0, 0} : gfx::Float4{offset, 0, 0, 0};
    }
}

void GlowEffect::Configure(bool farTaps, const std::array<float, 8>& weights, Mode mode,
                           int alpha) {
    m_FarTaps = farTaps;
    for (int copy = 0; copy < 4; ++copy) {
        for (int i = 0; i < 8; ++i) m_Weights[copy * 8 + i] = weights[i];
    }
    if (mode != m_Mode) {
        m_Mode = mode;
        for (int pass = 4; pass < 8; ++pass) LayOutPass(pass);
        ++m_Relayouts;
    }
    auto composite = static_cast<gfx::Color>(std::clamp(alpha, 0, 255)) << 24;
    for (Vertex& corner : m_Composite) corner.Diffuse = composite;
}

void GlowEffect::BeginSource() {
    m_Kept = m_Device.CaptureState(gfx::StateMask::All());
    if (!m_Ok) return;
    m_KeptTarget = m_Device.RenderTarget();
    m_KeptDepth = m_Device.RenderDepth();
    m_Device.SetRenderTarget(m_Textures.Source, m_KeptDepth);
    m_Device.Clear(gfx::ClearFlags::Target, Black);
}

void GlowEffect::DisableFog() { m_Device.Enable(gfx::State::Fog, false); }

void GlowEffect::DrawMask() {
    using gfx::StageState, gfx::TextureOp, gfx::TextureArg;
    m_Device.Enable(gfx::State::DepthTest, true);
    m_Device.Enable(gfx::State::DepthWrite, false);
    m_Device.Enable(gfx::State::Blend, false);
    m_Device.SetTexture(0, {});
    m_Device.SetStageState(0, StageState::ColorOp, TextureOp::SelectArg1);
    m_Device.SetStageState(0, StageState::ColorArg1, TextureArg::Diffuse);
    m_Device.SetStageState(0, StageState::AlphaOp, TextureOp::Disable);
    m_Device.SetStageState(1, StageState::ColorOp, TextureOp::Disable);
    DrawQuad(m_Mask);
    m_Device.Enable(gfx::State::DepthWrite, true);
}

void GlowEffect::DrawQuad(const Quad& quad) {
    m_Device.DrawUser(gfx::Primitive::TriangleStrip, QuadFormat, std::span<const Vertex>(quad));
}

void GlowEffect::DrawPass(int index) {
    m_Device.SetVertexConstants(0, m_Passes[index].Taps);
    DrawQuad(m_Passes[index].Corners);
}

// Group g takes floats 4g..4g + 3 of the weights laid end to end; its first tap is the centre or
// the fourth texel, which the pass in the other direction samples too, so it gets half.
void GlowEffect::SetWeights(int group) {
    std::array<gfx::Float4, TapCount> constants{};
    for (int tap = 0; tap < TapCount; ++tap) {
        float w = m_Weights[group * 4 + tap] * (tap == 0 ? 0.5f : 1.0f);
        constants[tap] = {w, w, w, 0};
    }
    m_Device.SetPixelConstants(0, constants);
}

void GlowEffect::Apply() {
    using gfx::StageState, gfx::TextureOp, gfx::TextureArg, gfx::Filter;
    DisableFog();
    if (!m_Ok) return;
    // The mask shrunk to the small picture.
    m_Device.SetRenderTarget(m_Textures.SmallA, false);
    m_Device.Enable(gfx::State::DepthTest, false);
    m_Device.SetTexture(0, m_Textures.Source);
    m_Device.SetStageState(0, StageState::ColorOp, TextureOp::SelectArg1);
    m_Device.SetStageState(0, StageState::ColorArg1, TextureArg::Texture);
    m_Device.SetStageState(0, StageState::MinFilter, Filter::Anisotropic);
    DrawQuad(m_Reduction);
    // Across, added up into the second small picture.
    m_Device.SetRenderTarget(m_Textures.SmallB, false);
    m_Device.Enable(gfx::State::DepthTest, false);
    m_Device.Enable(gfx::State::DepthWrite, false);
    m_Device.Enable(gfx::State::Blend, true);
    m_Device.SetState(gfx::State::SrcBlend, gfx::BlendFactor::One);
    m_Device.SetState(gfx::State::DestBlend, gfx::BlendFactor::One);
    for (int stage = 0; stage < TapCount; ++stage) {
        m_Device.SetStageState(stage, StageState::AddressU, gfx::Address::Clamp);
        m_Device.SetStageState(stage, StageState::AddressV, gfx::Address::Clamp);
        m_Device.SetStageState(stage, StageState::MagFilter, Filter::Linear);
        m_Device.SetTexture(stage, m_Textures.SmallA);
    }
    m_Device.SetProgram(m_Program);
    m_Device.Clear(gfx::ClearFlags::Target, Black);
    SetWeights(0);
    DrawPass(0);
    DrawPass(2);
    if (m_FarTaps) {
        SetWeights(1);
        DrawPass(1);
        DrawPass(3);
    }
    // Down: onto the caller's picture, or back into the first small one for the composite.
    if (m_Mode == Mode::Add) {
        m_Device.SetRenderTarget(m_KeptTarget, m_KeptDepth);
    } else {
        m_Device.SetRenderTarget(m_Textures.SmallA, false);
        m_Device.Clear(gfx::ClearFlags::Target, 0);
    }
    for (int stage = 0; stage < TapCount; ++stage) m_Device.SetTexture(stage, m_Textures.SmallB);
    SetWeights(2);
    DrawPass(4);
    DrawPass(6);
    if (m_FarTaps) {
        SetWeights(3);
        DrawPass(5);
        DrawPass(7);
    }
    if (m_Mode == Mode::Composite) {
        m_Device.SetRenderTarget(m_KeptTarget, m_KeptDepth);
        m_Device.Apply(m_Kept);
        m_Device.Enable(gfx::State::DepthTest, false);
        m_Device.SetProgram({});
        m_Device.SetTexture(0, m_Textures.SmallA);
        m_Device.SetStageState(0, StageState::ColorOp, TextureOp::SelectArg1);
        m_Device.SetStageState(0, StageState::ColorArg1, TextureArg::Texture);
        m_Device.SetStageState(0, StageState::AlphaOp, TextureOp::SelectArg1);
        m_Device.SetStageState(0, StageState::AlphaArg1, TextureArg::Diffuse);
        m_Device.SetStageState(0, StageState::MagFilter, Filter::Linear);
        m_Device.SetStageState(1, StageState::ColorOp, TextureOp::Disable);
        DrawQuad(m_Composite);
    }
    // The kept state comes last: the caller gets its own depth test back.
    m_Device.Enable(gfx::State::DepthTest, true);
    m_Device.SetRenderTarget(m_KeptTarget, m_KeptDepth);
    m_Device.Apply(m_Kept);
    m_Device.SetProgram({});
}

}  // namespace w9
