// Orientation on real OpenGL: v = 0 is the top of pictures and render targets, front faces wind
// clockwise on the screen, and pre-transformed quads land exactly on pixels.
#include "gfx_gl_fixture.h"

namespace w9::gfx {
namespace {

using GfxGlOrientation = GlPicture;

constexpr Color Red = 0xFFFF0000, Green = 0xFF00FF00, Blue = 0xFF0000FF, White = 0xFFFFFFFF;

TEST_F(GfxGlOrientation, TextureTopRowIsDrawnAtTheTop) {
    std::array<Color, 4> pixels{Red, Green, Blue, White};  // top row red, green
    Dev().SetTexture(0, MakeTexture(2, 2, pixels));
    Dev().SetStageState(0, StageState::MinFilter, Filter::Point);
    Dev().SetStageState(0, StageState::MagFilter, Filter::Point);
    DrawScreenQuad(0, 0, PictureSize, PictureSize);
    EXPECT_TRUE(Near(Pixel(0, 0), Red));
    EXPECT_TRUE(Near(Pixel(63, 0), Green));
    EXPECT_TRUE(Near(Pixel(0, 63), Blue));
    EXPECT_TRUE(Near(Pixel(63, 63), White));
}

TEST_F(GfxGlOrientation, ScreenQuadsCoverExactlyTheirPixels) {
    // An 8 x 8 picture drawn 1:1 at (10, 20) with linear filtering gives each texel unchanged.
    std::array<Color, 64> pixels{};
    for (int i = 0; i < 64; ++i) pixels[i] = MakeColor(255, i * 4, 255 - i * 4, (i * 37) & 0xFF);
    Dev().SetTexture(0, MakeTexture(8, 8, pixels));
    Dev().SetStageState(0, StageState::MinFilter, Filter::Linear);
    Dev().SetStageState(0, StageState::MagFilter, Filter::Linear);
    DrawScreenQuad(10, 20, 18, 28);
    Dev().EndScene();
    std::array<Color, 10 * 10> read{};
    ASSERT_TRUE(Dev().ReadPixels({9, 19, 19, 29}, read));
    Dev().BeginScene();
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            bool inside = x >= 1 && x <= 8 && y >= 1 && y <= 8;
            Color expected = inside ? pixels[(y - 1) * 8 + (x - 1)] : 0xFF000000;
            EXPECT_EQ(read[y * 10 + x], expected) << "at " << x + 9 << ", " << y + 19;
        }
    }
}

TEST_F(GfxGlOrientation, ScreenLinesRunThroughPixelCentres) {
    // Pre-transformed line vertices at whole numbers lie on pixel centres.
    std::array<ScreenVertex, 4> lines{{{5, 10, 0.5f, 1, Red, 0, 0},
                                       {15, 10, 0.5f, 1, Red, 0, 0},
                                       {20, 5, 0.5f, 1, Green, 0, 0},
                                       {20, 15, 0.5f, 1, Green, 0, 0}}};
    Dev().DrawUser(Primitive::LineList, ScreenFormat, std::span<const ScreenVertex>(lines));
    EXPECT_TRUE(Near(Pixel(10, 10), Red));
    EXPECT_TRUE(Near(Pixel(10, 9), 0xFF000000));
    EXPECT_TRUE(Near(Pixel(10, 11), 0xFF000000));
    EXPECT_TRUE(Near(Pixel(20, 8), Green));
    EXPECT_TRUE(Near(Pixel(19, 8), 0xFF000000));
    EXPECT_TRUE(Near(Pixel(21, 8), 0xFF000000));
}

// A triangle in the top-left quarter in clip space (y up): clockwise on the screen.
void DrawClockwiseTriangle(Color color) {
    Device& device = GlPicture::Dev();
    std::array<ColorVertex, 3> triangle{
        {{-1, 1, 0.5f, color}, {0, 1, 0.5f, color}, {-1, 0, 0.5f, color}}};
    device.DrawUser(Primitive::TriangleList, ColorFormat, std::span<const ColorVertex>(triangle));
}

// The same shape in the bottom-right quarter, wound the other way.
void DrawCounterClockwiseTriangle(Color color) {
    Device& device = GlPicture::Dev();
    std::array<ColorVertex, 3> triangle{
        {{1, -1, 0.5f, color}, {1, 0, 0.5f, color}, {0, -1, 0.5f, color}}};
    device.DrawUser(Primitive::TriangleList, ColorFormat, std::span<const ColorVertex>(triangle));
}

TEST_F(GfxGlOrientation, CullingDropsTheChosenWinding) {
    struct Case {
        CullMode Mode;
        bool ClockwiseShown, CounterClockwiseShown;
    };
    for (Case c : {Case{CullMode::CounterClockwise, true, false},
                   Case{CullMode::Clockwise, false, true}, Case{CullMode::None, true, true}}) {
        Dev().Clear(ClearFlags::All, 0xFF000000);
        Dev().SetState(State::CullMode, c.Mode);
        DrawClockwiseTriangle(Red);
        DrawCounterClockwiseTriangle(Green);
        // (4, 4) lies in the top-left triangle, (59, 59) in the bottom-right one.
        EXPECT_TRUE(Near(Pixel(4, 4), c.ClockwiseShown ? Red : 0xFF000000)) << int(c.Mode);
        EXPECT_TRUE(Near(Pixel(59, 59), c.CounterClockwiseShown ? Green : 0xFF000000))
            << int(c.Mode);
    }
}

TEST_F(GfxGlOrientation, DepthTestKeepsTheNearerSurfaceAndBiasPullsForward) {
    std::array<ColorVertex, 3> nearTriangle{
        {{-1, 1, 0.2f, Red}, {1, 1, 0.2f, Red}, {-1, -1, 0.2f, Red}}};
    std::array<ColorVertex, 3> farTriangle{
        {{-1, 1, 0.8f, Green}, {1, 1, 0.8f, Green}, {-1, -1, 0.8f, Green}}};
    Dev().DrawUser(Primitive::TriangleList, ColorFormat,
                   std::span<const ColorVertex>(nearTriangle));
    Dev().DrawUser(Primitive::TriangleList, ColorFormat, std::span<const ColorVertex>(farTriangle));
    EXPECT_TRUE(Near(Pixel(4, 4), Red));

    // At equal depth a strict test fails, unless the later surface is biased towards the eye.
    Dev().SetState(State::DepthFunc, CompareFunc::Less);
    std::array<ColorVertex, 3> sameDepth{
        {{-1, 1, 0.2f, Blue}, {1, 1, 0.2f, Blue}, {-1, -1, 0.2f, Blue}}};
    Dev().DrawUser(Primitive::TriangleList, ColorFormat, std::span<const ColorVertex>(sameDepth));
    EXPECT_TRUE(Near(Pixel(4, 4), Red));
    Dev().SetState(State::DepthBias, 1u);
    Dev().DrawUser(Primitive::TriangleList, ColorFormat, std::span<const ColorVertex>(sameDepth));
    EXPECT_TRUE(Near(Pixel(4, 4), Blue));
}

TEST_F(GfxGlOrientation, RenderTargetsKeepTheTopAtVZero) {
    TextureId target = Dev().CreateTexture(
        {.Width = 64, .Height = 64, .Usage = TextureUsage::RenderTarget, .DepthBuffer = true});
    ASSERT_TRUE(target);
    Dev().SetRenderTarget(target);
    Dev().Clear(ClearFlags::All, Blue);
    DrawScreenQuad(0, 0, 64, 16, Red);  // top quarter
    EXPECT_TRUE(Near(Pixel(30, 2), Red));
    EXPECT_TRUE(Near(Pixel(30, 40), Blue));

    Dev().SetRenderTarget({});
    Dev().SetTexture(0, target);
    DrawScreenQuad(0, 0, 64, 64);
    EXPECT_TRUE(Near(Pixel(30, 2), Red));
    EXPECT_TRUE(Near(Pixel(30, 40), Blue));
    Dev().SetTexture(0, {});
    Dev().Destroy(target);
}

}  // namespace
}  // namespace w9::gfx
