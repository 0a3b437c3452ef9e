#include "menus/glow_effect.h"

#include <gtest/gtest.h>

#include "menus/lineup_view.h"
#include "platform/gfx_gl_fixture.h"

namespace w9 {
namespace {

using gfx::Color;

constexpr int Width = 64, Height = 32, Small = 16;  // one small texel is 4 x 4 pixels
constexpr Color Dark = 0xFF101010u;

int Red(Color c) { return int((c >> 16) & 0xFF); }

class GlowEffectTest : public gfx::GlPicture {
protected:
    void SetUp() override {
        GlPicture::SetUp();
        gfx::TextureDesc desc{.Width = Width,
                              .Height = Height,
                              .Usage = gfx::TextureUsage::RenderTarget,
                              .DepthBuffer = true};
        m_Scene = Dev().CreateTexture(desc);
        ASSERT_TRUE(m_Scene);
        Dev().SetRenderTarget(m_Scene, true);
        Dev().Clear(gfx::ClearFlags::All, 0xFF000000u, 1.0f);
    }
    void TearDown() override {
        Dev().SetRenderTarget({}, true);
        Dev().Destroy(m_Scene);
        GlPicture::TearDown();
    }

    // The line-up's own call.
    static void RunGlow(GlowEffect& glow) {
        glow.Configure(false, CharacterLineupView::GlowWeights, GlowEffect::Mode::Add, 100);
        glow.BeginSource();
        glow.DisableFog();
        glow.DrawMask();
        glow.Apply();
    }

    gfx::TextureId m_Scene;
};

TEST_F(GlowEffectTest, EmptyPartsGlowOverTheEdgeOfWhatWasDrawn) {
    DrawScreenQuad(0, 0, Width / 2, Height, Dark);  // the left half is drawn, the right empty
    GlowEffect glow(Dev(), Width, Height, Small);
    ASSERT_TRUE(glow.Ok());
    EXPECT_EQ(glow.SmallHeight(), 8);
    RunGlow(glow);
    EXPECT_EQ(Dev().RenderTarget(), m_Scene);
    // Deep in the empty part: the mask's 100 through both kernels (each summing to 1.15).
    int open = Red(Pixel(52, Height / 2));
    EXPECT_GT(open, 115);
    EXPECT_LT(open, 145);
    // Just inside the drawn part the glow spills over, fading with the distance from the edge.
    int edge = Red(Pixel(Width / 2 - 2, Height / 2));
    int inner = Red(Pixel(Width / 2 - 8, Height / 2));
    EXPECT_GT(edge, Red(Dark) + 20);
    EXPECT_GT(edge, inner);
    // Far from any empty pixel it stays as drawn.
    EXPECT_TRUE(Near(Pixel(2, Height / 2), Dark));
    // The device's state is the caller's again.
    EXPECT_FALSE(Dev().CurrentState().Values[int(gfx::State::Blend)]);
    EXPECT_TRUE(Dev().CurrentState().Values[int(gfx::State::DepthTest)]);
}

TEST_F(GlowEffectTest, ASceneThatFillsTheTargetGetsNoGlow) {
    DrawScreenQuad(0, 0, Width, Height, Dark);
    GlowEffect glow(Dev(), Width, Height, Small);
    RunGlow(glow);
    for (int x : {0, 20, Width / 2, Width - 1}) EXPECT_TRUE(Near(Pixel(x, Height / 2), Dark)) << x;
}

TEST_F(GlowEffectTest, FailedCreationLeavesItInert) {
    DrawScreenQuad(0, 0, Width / 2, Height, Dark);
    // Too large a picture to make, and lent pictures that do not exist.
    GlowEffect tooLarge(Dev(), gfx::Device::MaxTextureSide + 1, Height, Small);
    GlowEffect unknown(Dev(), Width, Height, Small, GlowTextures{});
    for (GlowEffect* glow : {&tooLarge, &unknown}) {
        EXPECT_FALSE(glow->Ok());
        Dev().Enable(gfx::State::Fog, true);
        RunGlow(*glow);
        EXPECT_FALSE(Dev().CurrentState().Values[int(gfx::State::Fog)]);
        EXPECT_EQ(Dev().RenderTarget(), m_Scene);
        EXPECT_TRUE(Near(Pixel(52, Height / 2), 0xFF000000u));
        EXPECT_TRUE(Near(Pixel(Width / 2 - 2, Height / 2), Dark));
    }
}

TEST_F(GlowEffectTest, OnlyAChangedModeLaysThePassesOutAgain) {
    GlowEffect glow(Dev(), Width, Height, Small);
    glow.Configure(false, CharacterLineupView::GlowWeights, GlowEffect::Mode::Add, 100);
    glow.Configure(false, CharacterLineupView::GlowWeights, GlowEffect::Mode::Add, 100);
    EXPECT_EQ(glow.Relayouts(), 0);
    glow.Configure(true, CharacterLineupView::GlowWeights, GlowEffect::Mode::Composite, 100);
    glow.Configure(true, CharacterLineupView::GlowWeights, GlowEffect::Mode::Composite, 100);
    EXPECT_EQ(glow.Relayouts(), 1);
    EXPECT_EQ(glow.CurrentMode(), GlowEffect::Mode::Composite);
}

}  // namespace
}  // namespace w9
