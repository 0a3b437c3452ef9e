// The texture stages, alpha test and fog on real OpenGL, against values worked out by hand.
#include "gfx_gl_fixture.h"

namespace w9::gfx {
namespace {

using GfxGlStages = GlPicture;

// Texture and diffuse colours chosen so that every operation gives a different result.
constexpr Color TextureColor = 0x40FF2080;  // a 0.25, r 1.0, g 0.125, b 0.5
constexpr Color DiffuseColor = 0x804080C0;  // a 0.5, r 0.25, g 0.5, b 0.75

struct StageCase {
    const char* Name;
    TextureOp ColorOp;
    TextureArg Arg1, Arg2;
    TextureOp AlphaOp;
    Color Expected;  // alpha from the alpha operation with texture and diffuse
};

TEST_F(GfxGlStages, EachOperationCombinesItsArguments) {
    const StageCase cases[] = {
        {"select 1", TextureOp::SelectArg1, TextureArg::Texture, TextureArg::Diffuse,
         TextureOp::SelectArg1, 0x40FF2080},
        {"select 2", TextureOp::SelectArg2, TextureArg::Texture, TextureArg::Diffuse,
         TextureOp::SelectArg2, 0x804080C0},
        {"modulate", TextureOp::Modulate, TextureArg::Texture, TextureArg::Diffuse,
         TextureOp::Modulate, MakeColor(32, 64, 16, 96)},
        {"add", TextureOp::Add, TextureArg::Texture, TextureArg::Diffuse, TextureOp::Add,
         MakeColor(192, 255, 160, 255)},
        {"modulate colour, add alpha", TextureOp::ModulateColorAddAlpha, TextureArg::Texture,
         TextureArg::Diffuse, TextureOp::SelectArg1, MakeColor(0x40, 128, 80, 160)},
        {"modulate inverse alpha, add colour", TextureOp::ModulateInvAlphaAddColor,
         TextureArg::Texture, TextureArg::Diffuse, TextureOp::SelectArg1,
         MakeColor(0x40, 255, 128, 255)},
        {"complement", TextureOp::SelectArg2, TextureArg::Texture,
         TextureArg::Diffuse | TextureArg::Complement, TextureOp::SelectArg2,
         MakeColor(0x7F, 191, 127, 63)},
        {"alpha replicate", TextureOp::SelectArg1, TextureArg::Texture | TextureArg::AlphaReplicate,
         TextureArg::Diffuse, TextureOp::SelectArg1, MakeColor(0x40, 0x40, 0x40, 0x40)},
    };
    Dev().Enable(State::Blend, false);
    Dev().SetTexture(0, MakeTexture(1, 1, std::array<Color, 1>{TextureColor}));
    for (const StageCase& c : cases) {
        Dev().SetStageState(0, StageState::ColorOp, c.ColorOp);
        Dev().SetStageState(0, StageState::ColorArg1, c.Arg1);
        Dev().SetStageState(0, StageState::ColorArg2, c.Arg2);
        Dev().SetStageState(0, StageState::AlphaOp, c.AlphaOp);
        Dev().SetStageState(0, StageState::AlphaArg1, c.Arg1);
        Dev().SetStageState(0, StageState::AlphaArg2, c.Arg2);
        DrawScreenQuad(0, 0, 8, 8, DiffuseColor);
        EXPECT_TRUE(Near(Pixel(4, 4), c.Expected)) << c.Name;
    }
}

TEST_F(GfxGlStages, LaterStagesTakeTheCurrentColourAndDisableEndsTheChain) {
    Dev().Enable(State::Blend, false);
    Dev().SetTexture(0, MakeTexture(1, 1, std::array<Color, 1>{TextureColor}));
    Dev().SetTexture(1, MakeTexture(1, 1, std::array<Color, 1>{0xFF102030}));
    Dev().SetStageState(0, StageState::ColorOp, TextureOp::SelectArg1);
    Dev().SetStageState(0, StageState::ColorArg1, TextureArg::Texture);
    Dev().SetStageState(0, StageState::AlphaOp, TextureOp::SelectArg1);
    Dev().SetStageState(0, StageState::AlphaArg1, TextureArg::Texture);
    Dev().SetStageState(1, StageState::ColorOp, TextureOp::Add);
    Dev().SetStageState(1, StageState::ColorArg1, TextureArg::Texture);
    Dev().SetStageState(1, StageState::ColorArg2, TextureArg::Current);
    Dev().SetStageState(1, StageState::AlphaOp, TextureOp::Disable);
    DrawScreenQuad(0, 0, 8, 8, DiffuseColor);
    EXPECT_TRUE(Near(Pixel(4, 4), MakeColor(0x40, 0xFF, 0x40, 0xB0)));

    Dev().SetStageState(1, StageState::ColorOp, TextureOp::Disable);
    DrawScreenQuad(0, 0, 8, 8, DiffuseColor);
    EXPECT_TRUE(Near(Pixel(4, 4), TextureColor));
}

TEST_F(GfxGlStages, StageWithoutTexturePassesItsInputOn) {
    Dev().Enable(State::Blend, false);
    // The default first stage modulates texture and current; without a texture the diffuse
    // colour comes through.
    DrawScreenQuad(0, 0, 8, 8, DiffuseColor);
    EXPECT_TRUE(Near(Pixel(4, 4), DiffuseColor));
}

TEST_F(GfxGlStages, AlphaTestDropsPixelsThatFailTheReference) {
    Dev().Enable(State::Blend, false);
    Dev().Enable(State::AlphaTest, true);
    Dev().SetState(State::AlphaRef, 150u);
    Dev().SetState(State::AlphaFunc, CompareFunc::GreaterEqual);
    Dev().SetStageState(0, StageState::AlphaOp, TextureOp::SelectArg1);
    Dev().SetStageState(0, StageState::AlphaArg1, TextureArg::Diffuse);
    DrawScreenQuad(0, 0, 8, 8, 0x64FF0000);   // alpha 100: dropped
    DrawScreenQuad(8, 0, 16, 8, 0x96FF0000);  // alpha 150: kept
    EXPECT_TRUE(Near(Pixel(4, 4), 0xFF000000));
    EXPECT_TRUE(Near(Pixel(12, 4), 0x96FF0000));
}

TEST_F(GfxGlStages, BaselineBlendsSourceAlphaOverTheTarget) {
    Dev().Enable(State::Blend, true);
    Dev().SetState(State::SrcBlend, BlendFactor::SrcAlpha);
    Dev().SetState(State::DestBlend, BlendFactor::InvSrcAlpha);
    Dev().SetStageState(0, StageState::AlphaArg1, TextureArg::Diffuse);
    Dev().Clear(ClearFlags::Target, 0xFF0000FF);
    DrawScreenQuad(0, 0, 8, 8, 0x80FF0000);  // half red over blue
    Color c = Pixel(4, 4);
    EXPECT_NEAR(int(RedOf(c)), 128, 2);
    EXPECT_NEAR(int(BlueOf(c)), 127, 2);
}

// A quad filling the screen at view depth 0.5 (identity transforms, so clip space is view space).
void DrawRedQuadAtHalfDepth() {
    Color red = 0xFFFF0000;
    std::array<ColorVertex, 4> quad{
        {{-1, 1, 0.5f, red}, {1, 1, 0.5f, red}, {-1, -1, 0.5f, red}, {1, -1, 0.5f, red}}};
    GlPicture::Dev().DrawUser(Primitive::TriangleStrip, ColorFormat,
                              std::span<const ColorVertex>(quad));
}

TEST_F(GfxGlStages, LinearFogByDepthAndByRange) {
    Dev().Enable(State::Fog, true);
    Dev().SetState(State::FogColor, 0xFF0000FFu);
    Dev().SetStateFloat(State::FogStart, 0);
    Dev().SetStateFloat(State::FogEnd, 1);
    DrawRedQuadAtHalfDepth();
    // Depth 0.5 of 0..1: half fog.
    EXPECT_TRUE(Near(Pixel(32, 32), MakeColor(255, 128, 0, 128)));

    // By range, the corners lie sqrt(1 + 1 + 0.25) = 1.5 away; with the end at 2 a quarter of
    // the colour stays, and every corner is alike so the whole quad is so.
    Dev().Enable(State::RangeFog, true);
    Dev().SetStateFloat(State::FogEnd, 2);
    DrawRedQuadAtHalfDepth();
    EXPECT_TRUE(Near(Pixel(32, 32), MakeColor(255, 64, 0, 191)));
}

TEST_F(GfxGlStages, ClipPlaneDropsTheNegativeSide) {
    Dev().Enable(State::ClipPlane, true);
    Dev().SetClipPlane({1, 0, 0, 0});  // keeps x >= 0: the right half
    DrawRedQuadAtHalfDepth();
    EXPECT_TRUE(Near(Pixel(16, 32), 0xFF000000));
    EXPECT_TRUE(Near(Pixel(48, 32), 0xFFFF0000));
}

TEST_F(GfxGlStages, PointSpritesSpanTheirTextureTopDown) {
    std::array<Color, 4> pixels{0xFFFF0000, 0xFFFF0000, 0xFF00FF00, 0xFF00FF00};
    Dev().SetTexture(0, MakeTexture(2, 2, pixels));
    Dev().SetStageState(0, StageState::MinFilter, Filter::Point);
    Dev().SetStageState(0, StageState::MagFilter, Filter::Point);
    Dev().Enable(State::PointSprite, true);
    Dev().SetStateFloat(State::PointSize, 16);
    struct PointVertex {
        float X, Y, Z;
    };
    std::array<PointVertex, 1> point{{{0, 0, 0.5f}}};
    Dev().DrawUser(Primitive::PointList, VertexFormat::Position,
                   std::span<const PointVertex>(point));
    // A 16-pixel square around the centre: red above, green below.
    EXPECT_TRUE(Near(Pixel(32, 27), 0xFFFF0000));
    EXPECT_TRUE(Near(Pixel(32, 37), 0xFF00FF00));
    EXPECT_TRUE(Near(Pixel(32, 44), 0xFF000000));
}

}  // namespace
}  // namespace w9::gfx
