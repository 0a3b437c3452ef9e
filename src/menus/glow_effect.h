// The glow behind the line-up's figures: the parts of a picture where nothing was drawn are
// masked into a picture of their own, shrunk to a small one, blurred across and down and added
// back onto the picture, so that light from the empty parts spills softly over the edges of what
// stands in front of them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/gfx/device.h"

namespace w9 {

// Pictures a caller lends the effect in place of making its own: the mask (the size of the
// target) and the two small ones.
struct GlowTextures {
    gfx::TextureId Source, SmallA, SmallB;
};

class GlowEffect {
public:
    // The brightness the mask gives the empty parts, in every channel.
    static constexpr gfx::Color MaskColor = 0x64646464u;
    static constexpr float MaskDepth = 0.9999f;

    enum class Mode : std::uint8_t {
        Add = 0,        // the blur is added straight onto the caller's picture
        Composite = 1,  // the blur is laid over it with the configured alpha
    };

    // For a target of width x height; the small pictures are smallWidth wide and keep the
    // target's proportions. Any failure leaves the effect inert (Ok() false).
    GlowEffect(gfx::Device& device, int width, int height, int smallWidth,
               std::optional<GlowTextures> given = std::nullopt);
    ~GlowEffect();
    GlowEffect(const GlowEffect&) = delete;
    GlowEffect& operator=(const GlowEffect&) = delete;

    bool Ok() const { return m_Ok; }
    int SmallWidth() const { return m_SmallWidth; }
    int SmallHeight() const { return m_SmallHeight; }
    Mode CurrentMode() const { return m_Mode; }
    // How often the passes down the picture were laid out again for a new mode.
    int Relayouts() const { return m_Relayouts; }

    // Far taps add the taps four to seven texels out; weights 0..3 serve the near taps (the
    // first at the centre), 4..7 the far ones; alpha 0..255 is the composite's.
    void Configure(bool farTaps, const std::array<float, 8>& weights, Mode mode, int alpha);
    // Keeps the device's state, then sends drawing into the mask with the caller's depth buffer.
    void BeginSource();
    void DisableFog();
    // Colours the mask wherever nothing nearer than the far end of the depth range was drawn.
    void DrawMask();
    // Shrinks, blurs and adds the glow onto the caller's picture; gives the device back its state.
    void Apply();

private:
    struct Vertex {
        float X, Y, Z, Rhw;
        gfx::Color Diffuse;
        float U, V;
    };
    using Quad = std::array<Vertex, 4>;
    // A blur pass: its quad and the four taps' offsets, in texture coordinates.
    struct Pass {
        Quad Corners{};
        std::array<gfx::Float4, 4> Taps{};
    };

    static Quad MakeQuad(float left, float top, float right, float bottom, float depth,
                         gfx::Color color);
    void LayOutPass(int index);
    void DrawQuad(const Quad& quad);
    void DrawPass(int index);
    void SetWeights(int group);
    void Release();

    gfx::Device& m_Device;
    bool m_Ok = true;
    bool m_OwnTextures = false;
    int m_Width = 0, m_Height = 0, m_SmallWidth = 0, m_SmallHeight = 0;
    GlowTextures m_Textures{};
    gfx::TextureId m_KeptTarget, m_KeptDepth;
    std::array<Pass, 8> m_Passes{};
    Quad m_Mask{}, m_Reduction{}, m_Composite{};
    gfx::StateBlock m_Kept;
    gfx::ProgramId m_Program;
    std::array<float, 32> m_Weights{};
    bool m_FarTaps = false;
    Mode m_Mode = Mode::Add;
    int m_Relayouts = 0;
};

}  // namespace w9
