// Resources and the remaining fixed-function states on real OpenGL: dirty-rectangle uploads,
// mip chains, vertex and index buffers, stencil, flat shading and texture coordinates.
#include "gfx_gl_fixture.h"

namespace w9::gfx {
namespace {

using GfxGlResources = GlPicture;

constexpr Color Red = 0xFFFF0000, Green = 0xFF00FF00, Blue = 0xFF0000FF, White = 0xFFFFFFFF;
constexpr Color Black = 0xFF000000;

void UsePointFilter(int stage = 0) {
    GlPicture::Dev().SetStageState(stage, StageState::MinFilter, Filter::Point);
    GlPicture::Dev().SetStageState(stage, StageState::MagFilter, Filter::Point);
}

TEST_F(GfxGlResources, EditedRectanglesReachTheTexture) {
    std::array<Color, 4> pixels{Red, Red, Red, Red};
    TextureId texture = MakeTexture(4, 1, pixels);
    Dev().SetTexture(0, texture);
    UsePointFilter();
    DrawScreenQuad(0, 0, 8, 2);
    EXPECT_TRUE(Near(Pixel(5, 0), Red));
    Dev().EditPixels(texture, 0, {2, 0, 3, 1}).At(2, 0) = Green;
    DrawScreenQuad(0, 0, 8, 2);
    EXPECT_TRUE(Near(Pixel(4, 0), Green));
    EXPECT_TRUE(Near(Pixel(5, 0), Green));
    EXPECT_TRUE(Near(Pixel(3, 0), Red));
    EXPECT_EQ(Dev().Pixels(texture).At(2, 0), Green);
}

TEST_F(GfxGlResources, MipChainAveragesTheLevelAbove) {
    TextureId texture = Dev().CreateTexture({.Width = 2, .Height = 2, .Levels = 0},
                                            std::array<Color, 4>{Red, Green, Blue, White});
    Dev().GenerateMips(texture);
    EXPECT_TRUE(Near(Dev().Pixels(texture, 1).At(0, 0), MakeColor(255, 128, 128, 128)));
    Dev().SetTexture(0, texture);
    UsePointFilter();
    Dev().SetStageState(0, StageState::MipFilter, Filter::Point);
    DrawScreenQuad(5, 5, 6, 6);  // two texels to a pixel: the second level
    EXPECT_TRUE(Near(Pixel(5, 5), MakeColor(255, 128, 128, 128)));
    Dev().SetTexture(0, {});
    Dev().Destroy(texture);
}

TEST_F(GfxGlResources, BufferDrawsAndRewrittenVertices) {
    auto quad = [](Color c) {
        return std::array<ColorVertex, 4>{
            {{-1, 1, 0.5f, c}, {0, 1, 0.5f, c}, {-1, 0, 0.5f, c}, {0, 0, 0.5f, c}}};
    };
    VertexBufferId vertices = Dev().CreateVertexBuffer(
        {.Bytes = 4 * sizeof(ColorVertex), .Format = ColorFormat, .Usage = BufferUsage::Dynamic});
    IndexBufferId indices = Dev().CreateIndexBuffer({.Count = 6});
    ASSERT_TRUE(vertices && indices);
    auto red = quad(Red);
    Dev().WriteVertices(vertices, 0, std::as_bytes(std::span(red)));
    std::array<std::uint16_t, 6> list{0, 1, 2, 2, 1, 3};
    Dev().WriteIndices(indices, 0, list);
    Dev().SetStream(vertices);
    Dev().SetIndices(indices);
    Dev().DrawIndexed(Primitive::TriangleList, 0, 0, 2);
    EXPECT_TRUE(Near(Pixel(16, 16), Red));
    EXPECT_TRUE(Near(Pixel(48, 48), Black));

    auto green = quad(Green);
    Dev().WriteVertices(vertices, 0, std::as_bytes(std::span(green)));
    Dev().Draw(Primitive::TriangleStrip, 0, 2);
    EXPECT_TRUE(Near(Pixel(16, 16), Green));
    Dev().Destroy(vertices);
    Dev().Destroy(indices);
}

TEST_F(GfxGlResources, StencilMasksLaterDraws) {
    Dev().Enable(State::Stencil, true);
    Dev().SetState(State::StencilFunc, CompareFunc::Always);
    Dev().SetState(State::StencilRef, 1u);
    Dev().SetState(State::StencilPass, StencilOp::Replace);
    Dev().SetState(State::ColorWriteMask, 0u);
    DrawScreenQuad(0, 0, 32, 64, White);  // marks the left half only
    Dev().SetState(State::ColorWriteMask, 15u);
    Dev().SetState(State::StencilFunc, CompareFunc::Equal);
    Dev().SetState(State::StencilPass, StencilOp::Keep);
    DrawScreenQuad(0, 0, 64, 64, Red);
    EXPECT_TRUE(Near(Pixel(16, 32), Red));
    EXPECT_TRUE(Near(Pixel(48, 32), Black));
}

TEST_F(GfxGlResources, FlatShadingTakesTheFirstCorner) {
    Dev().SetState(State::ShadeMode, ShadeMode::Flat);
    std::array<ColorVertex, 3> triangle{
        {{-1, 1, 0.5f, Red}, {1, 1, 0.5f, Green}, {-1, -1, 0.5f, Blue}}};
    Dev().DrawUser(Primitive::TriangleList, ColorFormat, std::span<const ColorVertex>(triangle));
    EXPECT_TRUE(Near(Pixel(56, 2), Red));
    EXPECT_TRUE(Near(Pixel(2, 56), Red));
}

TEST_F(GfxGlResources, StagesChooseTheirCoordinateSet) {
    struct TwoSetVertex {
        float X, Y, Z, Rhw;
        float U0, V0, U1, V1;
    };
    Dev().SetTexture(0, MakeTexture(2, 1, std::array<Color, 2>{Red, Green}));
    UsePointFilter();
    auto draw = [] {
        std::array<TwoSetVertex, 4> quad{{{-0.5f, -0.5f, 0.5f, 1, 0.25f, 0.5f, 0.75f, 0.5f},
                                          {7.5f, -0.5f, 0.5f, 1, 0.25f, 0.5f, 0.75f, 0.5f},
                                          {-0.5f, 7.5f, 0.5f, 1, 0.25f, 0.5f, 0.75f, 0.5f},
                                          {7.5f, 7.5f, 0.5f, 1, 0.25f, 0.5f, 0.75f, 0.5f}}};
        GlPicture::Dev().DrawUser(Primitive::TriangleStrip,
                                  VertexFormat::PositionTransformed | VertexFormat::Tex2,
                                  std::span<const TwoSetVertex>(quad));
    };
    draw();
    EXPECT_TRUE(Near(Pixel(4, 4), Red));
    Dev().SetStageState(0, StageState::TexCoordIndex, 1u);
    draw();
    EXPECT_TRUE(Near(Pixel(4, 4), Green));
}

TEST_F(GfxGlResources, CameraSpaceNormalsThroughTheTextureMatrix) {
    std::array<Color, 4> pixels{Red, Blue, Blue, Green};
    Dev().SetTexture(0, MakeTexture(4, 1, pixels));
    UsePointFilter();
    Dev().SetStageState(0, StageState::TexCoordGen, TexCoordGen::CameraSpaceNormal);
    Dev().SetStageState(0, StageState::TextureTransform, TextureTransform::Count2);
    Matrix4 half;  // u = 0.5 nx + 0.5, v = 0.5 ny + 0.5
    half(0, 0) = half(1, 1) = 0.5f;
    half(3, 0) = half(3, 1) = 0.5f;
    Dev().SetTransform(Transform::Texture0, half);
    // Left half faces left (u 0.125: red), right half faces right (u 0.875: green).
    for (float side : {-1.0f, 1.0f}) {
        float x0 = side < 0 ? -1 : 0, x1 = x0 + 1, n = 0.75f * side;
        std::array<LitVertex, 4> quad{{{x0, 1, 0.5f, n, 0, 0},
                                       {x1, 1, 0.5f, n, 0, 0},
                                       {x0, -1, 0.5f, n, 0, 0},
                                       {x1, -1, 0.5f, n, 0, 0}}};
        Dev().DrawUser(Primitive::TriangleStrip, LitFormat, std::span<const LitVertex>(quad));
    }
    EXPECT_TRUE(Near(Pixel(16, 32), Red));
    EXPECT_TRUE(Near(Pixel(48, 32), Green));
}

TEST_F(GfxGlResources, ResourcesOutliveALostDevice) {
    TextureId texture = MakeTexture(1, 1, std::array<Color, 1>{Green});
    Dev().EndScene();
    Dev().SimulateLoss();
    EXPECT_EQ(Dev().Status(), DeviceStatus::Lost);
    EXPECT_EQ(Dev().Status(), DeviceStatus::NotReset);
    std::string error;
    ASSERT_TRUE(Dev().Reset(error)) << error;
    ASSERT_TRUE(Dev().BeginScene());
    Dev().Enable(State::Lighting, false);
    Dev().SetTexture(0, texture);
    DrawScreenQuad(0, 0, 8, 8);
    EXPECT_TRUE(Near(Pixel(4, 4), Green));
}

}  // namespace
}  // namespace w9::gfx
