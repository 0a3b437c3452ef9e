// The sky reflection program compiles and draws on real OpenGL, comes back after a lost device,
// and the drawn marks grow with the node's subsets.
#include "render/world/shader_material.h"

#include "platform/gfx_gl_fixture.h"

namespace w9 {
namespace {

struct ReflectVertex {
    float X, Y, Z;
    float Nx, Ny, Nz;
    gfx::Color Diffuse;
    float U0, V0, U1, V1;
};
constexpr gfx::VertexFormat ReflectFormat = gfx::VertexFormat::Position |
                                            gfx::VertexFormat::Normal | gfx::VertexFormat::Diffuse |
                                            gfx::VertexFormat::Tex2;

class ShaderMaterial : public gfx::GlPicture {
protected:
    void DrawReflectingQuad(VertexProgram& program) {
        // Identity view and projection: the quad covers the middle half of the screen, facing a
        // camera behind it.
        std::vector<gfx::Float4> constants = SkyReflectionConstants({}, {}, {0, 0, -1});
        Dev().SetProgram(program.Handle());
        program.SetConstants(0, constants);
        gfx::Color white = 0xFFFFFFFF;
        std::array<ReflectVertex, 4> quad{{{-0.5f, 0.5f, 0.5f, 0, 0, -1, white, 0, 0, 0, 0},
                                           {0.5f, 0.5f, 0.5f, 0, 0, -1, white, 1, 0, 1, 0},
                                           {-0.5f, -0.5f, 0.5f, 0, 0, -1, white, 0, 1, 0, 1},
                                           {0.5f, -0.5f, 0.5f, 0, 0, -1, white, 1, 1, 1, 1}}};
        Dev().DrawUser(gfx::Primitive::TriangleStrip, ReflectFormat,
                       std::span<const ReflectVertex>(quad));
        Dev().SetProgram({});
    }
};

TEST_F(ShaderMaterial, SkyReflectionDrawsTheSkyWhereTheSubsetIs) {
    VertexProgram program;
    ASSERT_TRUE(program.Create(Dev(), SkyReflectionSource()));
    EXPECT_EQ(VertexProgram::Current(), nullptr);
    Dev().Enable(gfx::State::Blend, false);
    Dev().SetTexture(0, MakeTexture(1, 1, std::array<gfx::Color, 1>{0xFF4080C0}));
    DrawReflectingQuad(program);
    EXPECT_EQ(VertexProgram::Current(), &program);
    EXPECT_TRUE(Near(Pixel(32, 24), 0xFF4080C0)) << std::hex << Pixel(32, 24);
    EXPECT_TRUE(Near(Pixel(2, 2), 0xFF000000)) << std::hex << Pixel(2, 2);
}

TEST_F(ShaderMaterial, AProgramLostWithTheDeviceIsMadeAgainFromItsSource) {
    VertexProgram program;
    ASSERT_TRUE(program.Create(Dev(), SkyReflectionSource()));
    program.OnDeviceLost();
    EXPECT_FALSE(program.Handle());
    EXPECT_TRUE(program.HasSource());
    ASSERT_TRUE(program.OnDeviceReset(Dev()));
    Dev().Enable(gfx::State::Blend, false);
    Dev().SetTexture(0, MakeTexture(1, 1, std::array<gfx::Color, 1>{0xFF20C040}));
    DrawReflectingQuad(program);
    EXPECT_TRUE(Near(Pixel(32, 24), 0xFF20C040)) << std::hex << Pixel(32, 24);

    VertexProgram broken;
    EXPECT_FALSE(broken.Create(Dev(), {.Vertex = "void main() { nonsense; }"}));
    EXPECT_FALSE(broken.Handle());
}

TEST_F(ShaderMaterial, SkyReflectionBlocksSetTheStagesAndRestoreWhatWasThere) {
    using gfx::StageState;
    auto stage = [](int index, StageState state) {
        return Dev().CurrentState().Stages[index].Values[int(state)];
    };
    std::uint32_t before = stage(0, StageState::ColorOp);
    SkyReflectionBlocks blocks = CreateSkyReflectionBlocks(Dev());
    EXPECT_EQ(stage(0, StageState::ColorOp), before);  // recording changes nothing
    Dev().Capture(blocks.Restore);
    Dev().Apply(blocks.Apply);
    EXPECT_EQ(stage(0, StageState::ColorOp),
              std::uint32_t(gfx::TextureOp::ModulateInvAlphaAddColor));
    EXPECT_EQ(stage(0, StageState::AlphaOp), std::uint32_t(gfx::TextureOp::Add));
    EXPECT_EQ(stage(0, StageState::MinFilter), std::uint32_t(gfx::Filter::Anisotropic));
    EXPECT_EQ(stage(1, StageState::ColorOp), std::uint32_t(gfx::TextureOp::ModulateColorAddAlpha));
    EXPECT_EQ(stage(2, StageState::ColorOp), std::uint32_t(gfx::TextureOp::Disable));
    Dev().Apply(blocks.Restore);
    EXPECT_EQ(stage(0, StageState::ColorOp), before);
}

TEST(DrawnMarks, AreSizedByTheSubsetCountAndCountEachSubsetOnce) {
    DrawnMarks marks;
    marks.Reset(300);  // more subsets than a fixed table would hold
    EXPECT_EQ(marks.Size(), 300u);
    marks.Mark(299);
    marks.Mark(299);
    marks.Mark(0);
    EXPECT_TRUE(marks.IsMarked(299));
    EXPECT_FALSE(marks.IsMarked(1));
    EXPECT_FALSE(marks.IsMarked(1000));
    EXPECT_EQ(marks.Count(), 2);
    marks.Reset(2);
    EXPECT_FALSE(marks.IsMarked(0));
    EXPECT_EQ(marks.Count(), 0);
}

}  // namespace
}  // namespace w9
