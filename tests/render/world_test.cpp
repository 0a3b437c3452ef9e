// The culling tests, the baseline states, billboard and quad batches, queued primitives.
#include <gtest/gtest.h>

#include <cmath>

#include "render/render_fixture.h"
#include "render/world/cone_tests.h"
#include "render/world/default_states.h"
#include "render/world/queued_primitives.h"
#include "render/world/world_batches.h"

namespace w9 {
namespace {

LightCone ConeAlongZ(float halfAngleDegrees, float range) {
    float angle = halfAngleDegrees * std::numbers::pi_v<float> / 180;
    return {{0, 0, 0}, {0, 0, 1}, std::cos(angle), std::sin(angle), range * range};
}

TEST(ConeTests, SpheresAgainstAConeOf45Degrees) {
    LightCone cone = ConeAlongZ(45, 10);
    struct Case {
        Vector3 Centre;
        float Radius;
        bool Touches;
    };
    // Beside the cone at (5, 0, 1) the sphere's centre lies 4 / sqrt 2 = 2.83 from the side.
    for (const Case& c :
         {Case{{0, 0, 5}, 1, true}, Case{{0, 0, -0.5f}, 1, true}, Case{{0, 0, -5}, 1, false},
          Case{{0, 0, 20}, 1, false}, Case{{5, 0, 1}, 3, true}, Case{{5, 0, 1}, 2, false}}) {
        EXPECT_EQ(SphereTouchesCone({c.Centre, c.Radius}, cone), c.Touches)
            << c.Centre.X << " " << c.Centre.Z << " r " << c.Radius;
    }
}

TEST(ConeTests, PatchesByCornerEdgeAndAxis) {
    LightCone narrow = ConeAlongZ(5, 100);
    LightCone wide = ConeAlongZ(45, 100);
    // Only the axis meets this patch: its corners and edges lie outside the narrow cone.
    EXPECT_TRUE(ConeTouchesPatch({{-1, -1, 5}, {2, 0, 0}, {0, 2, 0}}, narrow));
    // Only an edge crosses the wide cone; the corners lie outside and the axis passes by.
    EXPECT_TRUE(ConeTouchesPatch({{-10, 1, 5}, {20, 0, 0}, {0, 0.1f, 0}}, wide));
    EXPECT_TRUE(ConeTouchesPatch({{0, 0, 5}, {1, 0, 0}, {0, 1, 0}}, wide));  // a corner inside
    EXPECT_FALSE(ConeTouchesPatch({{10, 10, 5}, {1, 0, 0}, {0, 1, 0}}, wide));
    EXPECT_FALSE(ConeTouchesPatch({{-1, -1, -5}, {2, 0, 0}, {0, 2, 0}}, wide));  // behind
}

TEST(ConeTests, ViewPyramidSidesFaceInwards) {
    ViewPyramid pyramid;
    pyramid.Corners = {Vector3{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}};
    pyramid.Build();
    EXPECT_EQ(pyramid.Axis, (Vector3{0, 0, 1}));
    float half = std::sqrt(0.5f);
    EXPECT_NEAR(pyramid.SideNormals[0].Y, half, 1e-6);
    EXPECT_NEAR(pyramid.SideNormals[0].Z, half, 1e-6);
    EXPECT_EQ(pyramid.BaseSide12, (Vector3{2, 0, 0}));
    EXPECT_EQ(pyramid.BaseSide14, (Vector3{0, 2, 0}));
    EXPECT_EQ(pyramid.Edges[2], (Vector3{1, 1, 1}));
}

TEST(DefaultStates, BaselineHoldsAfterAReset) {
    auto device = test::MakeSilentDevice();
    SetDefaultRenderStates(*device);
    std::string error;
    device->SimulateLoss();
    device->Status();
    ASSERT_TRUE(device->Reset(error)) << error;
    SetDefaultRenderStates(*device);
    const gfx::DeviceState& state = device->CurrentState();
    EXPECT_EQ(state.Get(0, gfx::StageState::ColorOp), std::uint32_t(gfx::TextureOp::Modulate));
    EXPECT_EQ(state.Get(0, gfx::StageState::AlphaOp), std::uint32_t(gfx::TextureOp::SelectArg1));
    EXPECT_EQ(state.Get(1, gfx::StageState::ColorOp), std::uint32_t(gfx::TextureOp::Disable));
    EXPECT_EQ(state.Get(gfx::State::Blend), 1u);
    EXPECT_EQ(state.Get(gfx::State::Lighting), 0u);
    EXPECT_EQ(state.Get(gfx::State::SrcBlend), std::uint32_t(gfx::BlendFactor::SrcAlpha));
    EXPECT_EQ(state.Get(gfx::State::DestBlend), std::uint32_t(gfx::BlendFactor::InvSrcAlpha));
    for (int stage = 0; stage < gfx::FixedStageCount; ++stage) {
        EXPECT_EQ(state.Get(stage, gfx::StageState::MinFilter), std::uint32_t(gfx::Filter::Linear));
        EXPECT_EQ(state.Get(stage, gfx::StageState::TexCoordIndex), std::uint32_t(stage));
    }
}

class BatchTest : public test::RenderFixture {
protected:
    BatchTest() {
        Textures();
        A = Cache.value()->CreateBlank(64, 32);
        B = Cache.value()->CreateBlank(8, 8);
    }
    std::unique_ptr<TextureResource> A, B;
    WorldBatches Batches;
};

TEST_F(BatchTest, ConsecutiveRecordsOfATextureShareAGroup) {
    for (TextureResource* t : {A.get(), A.get(), B.get(), A.get()}) {
        Batches.QueueBillboard(t, {}, 1, 1, false);
        Batches.QueueOrientedQuad(t, {}, {1, 0, 0}, {0, 1, 0}, 1, 1, false);
    }
    ASSERT_EQ(Batches.Billboards().size(), 3u);
    EXPECT_EQ(Batches.Billboards()[0].Records.size(), 2u);
    EXPECT_EQ(Batches.Billboards()[2].Texture, A.get());
    EXPECT_EQ(Batches.Quads().size(), 3u);
}

TEST_F(BatchTest, SpritesOfOneMasterGroupAsQuadsButNotAsBillboards) {
    auto left = TextureCache::MakeSprite(A.get(), {0, 32, 0, 32});
    auto right = TextureCache::MakeSprite(A.get(), {32, 64, 0, 32});
    Batches.QueueBillboard(left.get(), {}, 1, 1, false);
    Batches.QueueBillboard(right.get(), {}, 1, 1, false);
    Batches.QueueOrientedQuad(left.get(), {}, {1, 0, 0}, {0, 1, 0}, 2, 4, false);
    Batches.QueueOrientedQuad(right.get(), {}, {1, 0, 0}, {0, 1, 0}, 2, 4, false);
    EXPECT_EQ(Batches.Billboards().size(), 2u);
    ASSERT_EQ(Batches.Quads().size(), 1u);
    EXPECT_EQ(Batches.Quads()[0].Texture, A.get());
    const WorldQuad& quad = Batches.Quads()[0].Records[1];
    // centre - U + V first: left and up, with the sprite's top-left coordinates.
    EXPECT_EQ(quad.Corners[0].Position, (Vector3{-1, 2, 0}));
    EXPECT_EQ(quad.Corners[3].Position, (Vector3{1, -2, 0}));
    EXPECT_FLOAT_EQ(quad.Corners[0].U, 0.5f);
    EXPECT_FLOAT_EQ(quad.Corners[3].U, 1);
    EXPECT_FLOAT_EQ(quad.Corners[3].V, 1);
}

TEST_F(BatchTest, ScaledBillboardAndDistances) {
    auto sprite = TextureCache::MakeSprite(A.get(), {0, 64, 0, 32});
    Batches.QueueBillboardScaled(sprite.get(), {0, 0, 10}, 2, false);
    EXPECT_FLOAT_EQ(Batches.Billboards()[0].Records[0].HalfWidth, -64);
    float farthest = 100;
    WorldBatches().ComputeDistances({}, farthest);
    EXPECT_EQ(farthest, 100);
    farthest = 0;
    Batches.QueueOrientedQuad(A.get(), {0, 20, 0}, {1, 0, 0}, {0, 1, 0}, 1, 1, false);
    Batches.ComputeDistances({}, farthest);
    EXPECT_FLOAT_EQ(Batches.Billboards()[0].Records[0].Distance, 10);
    EXPECT_FLOAT_EQ(farthest, 20);
}

TEST_F(BatchTest, QueuedPrimitivesCopyTheirVerticesNewestFirst) {
    PrimitiveQueue queue;
    std::vector<ColouredVertex> lines = {{{0, 0, 3}, 1}, {{1, 0, 0}, 2}, {{2, 0, 0}, 3}};
    queue.QueueColored({}, gfx::Primitive::LineList, false, false);
    EXPECT_TRUE(queue.Coloured().empty());
    queue.QueueColored(lines, gfx::Primitive::LineStrip, false, false);
    lines[0].Position = {0, 0, 7};
    queue.QueueColored(lines, gfx::Primitive::LineList, true, false);
    ASSERT_EQ(queue.Coloured().size(), 2u);
    EXPECT_EQ(queue.Coloured()[0].Type, gfx::Primitive::LineList);
    float farthest = 0;
    queue.ComputeDistances({}, farthest);
    EXPECT_FLOAT_EQ(queue.Coloured()[1].Distance, 3);
    EXPECT_FLOAT_EQ(farthest, 7);

    std::vector<ColouredTexturedVertex> fan(5);
    queue.QueueColoredTextured(fan, gfx::Primitive::TriangleFan, **Cache, A.get(), false, false);
    ASSERT_TRUE(Device->BeginScene());
    Device->ResetStats();
    PrimitiveQueue::SetPassStates(*Device);
    PrimitiveQueue::Draw(*Device, queue.ColouredTextured()[0]);
    Device->EndScene();
    EXPECT_EQ(Device->Stats().Triangles, 3u);
    queue.Clear();
    EXPECT_TRUE(queue.ColouredTextured().empty());
}

}  // namespace
}  // namespace w9
