// The game's own GLSL programs on real OpenGL: a vertex part combined with the fixed stages, a
// full program, and a program that does not compile.
#include "gfx_gl_fixture.h"

namespace w9::gfx {
namespace {

using GfxGlProgram = GlPicture;

// Transforms by the rows c0..c3 and colours by c4, as the game's vertex programs do.
const char* const ConstantVertex = R"(
void main() {
    vec4 p = vec4(InPosition.xyz, 1.0);
    EmitPosition(vec4(dot(p, VertexConstants[0]), dot(p, VertexConstants[1]),
                      dot(p, VertexConstants[2]), dot(p, VertexConstants[3])));
    VsDiffuse = VertexConstants[4];
    VsTex0 = vec4(0.5, 0.5, 0.0, 1.0);
}
)";

void DrawFullQuad() {
    Color white = 0xFFFFFFFF;
    std::array<ColorVertex, 4> quad{
        {{-1, 1, 0.5f, white}, {1, 1, 0.5f, white}, {-1, -1, 0.5f, white}, {1, -1, 0.5f, white}}};
    GlPicture::Dev().DrawUser(Primitive::TriangleStrip, ColorFormat,
                              std::span<const ColorVertex>(quad));
}

void SetConstants() {
    std::array<Float4, 5> constants{
        {{0.5f, 0, 0, 0}, {0, 0.5f, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}, {1, 0.5f, 0, 1}}};
    GlPicture::Dev().SetVertexConstants(0, constants);
}

TEST_F(GfxGlProgram, VertexProgramFeedsTheFixedStages) {
    std::string error;
    ProgramId program = Dev().CreateProgram({.Vertex = ConstantVertex}, error);
    ASSERT_TRUE(program) << error;
    Dev().Enable(State::Blend, false);
    Dev().SetTexture(0, MakeTexture(1, 1, std::array<Color, 1>{0xFF808080}));
    Dev().SetProgram(program);
    SetConstants();
    DrawFullQuad();
    // Half size: the quad covers the middle; the default stage modulates texture and colour.
    EXPECT_TRUE(Near(Pixel(32, 32), MakeColor(255, 128, 64, 0)));
    EXPECT_TRUE(Near(Pixel(4, 4), 0xFF000000));
    Dev().SetProgram({});
    Dev().Destroy(program);
}

TEST_F(GfxGlProgram, FragmentProgramReadsItsConstantsAndTextures) {
    std::string error;
    ProgramId program = Dev().CreateProgram(
        {.Vertex = ConstantVertex,
         .Fragment = "void main() { FragColor = PixelConstants[0] * texture(Texture1, "
                     "VsTex0.xy); }"},
        error);
    ASSERT_TRUE(program) << error;
    Dev().Enable(State::Blend, false);
    Dev().SetTexture(1, MakeTexture(1, 1, std::array<Color, 1>{0xFF00FF80}));
    Dev().SetProgram(program);
    SetConstants();
    std::array<Float4, 1> tint{{{1, 0.5f, 1, 1}}};
    Dev().SetPixelConstants(0, tint);
    DrawFullQuad();
    EXPECT_TRUE(Near(Pixel(32, 32), MakeColor(255, 0, 128, 128)));
    Dev().SetProgram({});
    Dev().Destroy(program);
}

TEST_F(GfxGlProgram, CompileErrorsComeBackAsText) {
    std::string error;
    EXPECT_FALSE(Dev().CreateProgram({.Vertex = "void main() { nonsense; }"}, error));
    EXPECT_NE(error.find("vertex"), std::string::npos) << error;
}

}  // namespace
}  // namespace w9::gfx
