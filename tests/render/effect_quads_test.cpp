// Effect quads face the camera, turn about its look and are queued with the texture's colour.
#include <gtest/gtest.h>

#include "core/math/angles.h"
#include "render/render_fixture.h"
#include "render/world/effect_quads.h"

namespace w9 {
namespace {

void ExpectNear(const Vector3& got, const Vector3& want) {
    EXPECT_NEAR(got.X, want.X, 1e-5f);
    EXPECT_NEAR(got.Y, want.Y, 1e-5f);
    EXPECT_NEAR(got.Z, want.Z, 1e-5f);
}

TEST(EffectQuad, SpansTheCamerasRightAndUpTurnedByTheRotation) {
    const Vector3 centre{10, 0, 5};
    struct Case {
        float Rotation;
        Vector3 Right, Up;  // after turning, before the size
    };
    const Case cases[] = {{0, {1, 0, 0}, {0, 1, 0}}, {Pi / 2, {0, 1, 0}, {-1, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Rotation);
        auto quad = EffectQuadVertices(Matrix4{}, centre, 0x80FF0000u, 2, c.Rotation);
        Vector3 r = c.Right * 2;
        Vector3 u = c.Up * 2;
        const Vector3 corners[] = {centre - r - u, centre - r + u, centre + r + u,
                                   centre - r - u, centre + r + u, centre + r - u};
        const float uvs[][2] = {{0, 0}, {0, 1}, {1, 1}, {0, 0}, {1, 1}, {1, 0}};
        for (int i = 0; i < 6; ++i) {
            ExpectNear(quad[i].Position, corners[i]);
            EXPECT_EQ(quad[i].U, uvs[i][0]);
            EXPECT_EQ(quad[i].V, uvs[i][1]);
            EXPECT_EQ(quad[i].Colour, 0x80FF0000u);
        }
    }
}

class EffectQuadQueue : public test::RenderFixture {};

TEST_F(EffectQuadQueue, TakesTheTexturesColourAndWritesNoDepth) {
    TextureCache& textures = Textures();
    std::unique_ptr<TextureResource> picture = textures.CreateBlank(4, 4);
    PrimitiveQueue queue;
    QueueEffectQuad(queue, textures, picture.get(), Matrix4{}, {0, 0, 0}, 0xFFFFFFFFu, 1, 0, true);
    ASSERT_EQ(queue.ColouredTextured().size(), 1u);
    const QueuedPrimitive& quad = queue.ColouredTextured().front();
    EXPECT_EQ(quad.VertexCount, 6u);
    EXPECT_EQ(quad.Type, gfx::Primitive::TriangleList);
    EXPECT_EQ(quad.ColourOp, gfx::TextureOp::SelectArg1);
    EXPECT_EQ(quad.AlphaOp, gfx::TextureOp::Modulate);
    EXPECT_TRUE(quad.NoDepthWrite);
    EXPECT_TRUE(quad.NoDepthTest);
    EXPECT_EQ(quad.Texture, picture->Texture);
}

}  // namespace
}  // namespace w9

namespace w9 {
namespace {

TEST_F(EffectQuadQueue, TheImmediateQuadDrawsWithItsOperationsAndPutsTheStatesBack) {
    Device = test::MakeSilentDevice();
    gfx::Device& device = *Device;
    EffectQuadDrawer drawer(device);
    device.BeginScene();
    device.Enable(gfx::State::DepthWrite, true);
    device.SetStageState(0, gfx::StageState::ColorOp, gfx::TextureOp::Modulate);
    std::uint64_t before = device.Stats().Triangles;
    drawer.Draw({}, Matrix4{}, {0, 0, 5}, 0xFFFFFFFFu, 1, 0, gfx::TextureOp::SelectArg1,
                gfx::TextureOp::Modulate, true);
    device.EndScene();
    EXPECT_EQ(device.Stats().Triangles, before + 2);
    const gfx::DeviceState& state = device.CurrentState();
    EXPECT_EQ(state.Get(gfx::State::DepthWrite), 1u);
    EXPECT_EQ(state.Get(gfx::State::DepthTest), 1u);
    EXPECT_EQ(state.Get(0, gfx::StageState::ColorOp), std::uint32_t(gfx::TextureOp::Modulate));
}

}  // namespace
}  // namespace w9
