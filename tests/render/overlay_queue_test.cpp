// The overlay queue: order, merging of pictures and texts into few draws, sprites of sprites,
// screen-line runs, and the device state around what it draws.
#include "render/overlay/overlay_queue.h"

#include <gtest/gtest.h>

#include "render/block_font.h"
#include "render/overlay/font_table.h"
#include "render/render_fixture.h"

namespace w9 {
namespace {

class OverlayTest : public test::RenderFixture {
protected:
    OverlayTest() {
        Device = test::MakeSilentDevice(128, 96);
        Textures();
        auto font = std::make_unique<TextureFont>();
        font->SetAtlas(test::MakeBlockFontRecord(), *Device);
        Fonts.SetFont(0, std::move(font));
        Sheet = Cache.value()->CreateBlank(64, 32);
        Other = Cache.value()->CreateBlank(16, 16);
    }

    std::size_t BatchCount() const {
        std::size_t count = 0;
        for (const auto& entry : Overlay.Entries())
            count += std::holds_alternative<OverlayQueue::Batch>(entry);
        return count;
    }
    void Flush() {
        ASSERT_TRUE(Device->BeginScene());
        Overlay.Flush(*Device, **Cache, Fonts);
        Device->EndScene();
    }

    FontTable Fonts;
    OverlayQueue Overlay;
    std::unique_ptr<TextureResource> Sheet;
    std::unique_ptr<TextureResource> Other;
};

TEST_F(OverlayTest, PicturesOfOneTextureMergeUnlessSomethingLiesBetween) {
    Overlay.QueueSprite(Sheet.get(), 0, 0);
    Overlay.QueueSprite(Sheet.get(), 10, 0);
    EXPECT_EQ(Overlay.EntryCount(), 1u);
    Overlay.QueueText(0, 0, "A", 0xFFFFFFFF, 0);
    Overlay.QueueSprite(Sheet.get(), 20, 0);
    Overlay.QueueSprite(Other.get(), 20, 0);
    ASSERT_EQ(Overlay.EntryCount(), 4u);
    EXPECT_EQ(std::get<OverlayQueue::Batch>(Overlay.Entries()[0]).Vertices.size(), 12u);
    EXPECT_TRUE(std::holds_alternative<OverlayQueue::Text>(Overlay.Entries()[1]));
    EXPECT_EQ(BatchCount(), 3u);
}

TEST_F(OverlayTest, QuadCoversItsPixelsWithTheRegionsCoordinates) {
    Overlay.QueueSpriteRegionScaled(Sheet.get(), {16, 32, 8, 16}, 10, 20, 2, 1);
    const auto& v = std::get<OverlayQueue::Batch>(Overlay.Entries()[0]).Vertices;
    // Top left, top right, bottom left, then bottom left, top right, bottom right.
    EXPECT_FLOAT_EQ(v[0].X, 9.5f);
    EXPECT_FLOAT_EQ(v[0].Y, 19.5f);
    EXPECT_FLOAT_EQ(v[5].X, 9.5f + 32);
    EXPECT_FLOAT_EQ(v[5].Y, 19.5f + 8);
    EXPECT_FLOAT_EQ(v[0].U, 0.25f);
    EXPECT_FLOAT_EQ(v[0].V, 0.25f);
    EXPECT_FLOAT_EQ(v[5].U, 0.5f);
    EXPECT_FLOAT_EQ(v[5].V, 0.5f);

    Overlay.Clear();
    Overlay.QueueSpriteFlipped(Sheet.get(), 0, 0, 1, 1, FlipLeftRight);
    const auto& flipped = std::get<OverlayQueue::Batch>(Overlay.Entries()[0]).Vertices;
    EXPECT_FLOAT_EQ(flipped[0].U, 1);
    EXPECT_FLOAT_EQ(flipped[5].U, 0);
    EXPECT_FLOAT_EQ(flipped[0].V, 0);

    Overlay.Clear();
    Overlay.QueueSpriteRotatedUnscaled(Other.get(), 0, 0, std::numbers::pi_v<float> / 2);
    const auto& turned = std::get<OverlayQueue::Batch>(Overlay.Entries()[0]).Vertices;
    // A quarter turn about the centre (8, 8) takes the top-left corner to the top right.
    EXPECT_NEAR(turned[0].X, 16 - 0.5f, 1e-4);
    EXPECT_NEAR(turned[0].Y, -0.5f, 1e-4);
}

TEST_F(OverlayTest, SpriteOfASpriteIsDrawnFromTheFinalMasterWithBothScales) {
    auto inner = TextureCache::MakeSprite(Sheet.get(), {8, 40, 4, 20});
    inner->ScaleX = 2;
    inner->Width = 64;
    auto outer = TextureCache::MakeSprite(inner.get(), {8, 24, 0, 8});
    outer->ScaleX = 0.5f;
    outer->Width = 8;
    Overlay.QueueSprite(outer.get(), 0, 0);
    const auto& batch = std::get<OverlayQueue::Batch>(Overlay.Entries()[0]);
    EXPECT_EQ(batch.Resource, Sheet.get());
    // The outer's own pixels 0..8 are master pixels 8 + (8 + 0..16) / 2, drawn at 1 x 8 wide.
    EXPECT_FLOAT_EQ(batch.Vertices[0].U, 12.0f / 64);
    EXPECT_FLOAT_EQ(batch.Vertices[5].U, 20.0f / 64);
    EXPECT_FLOAT_EQ(batch.Vertices[5].X - batch.Vertices[0].X, 8);
}

TEST_F(OverlayTest, ScreenLinesFormRunsAroundWhatComesBetween) {
    for (int i = 0; i < 3; ++i) Overlay.QueueScreenLine(0, float(i), 10, float(i), 1, 2);
    Overlay.QueueSprite(Sheet.get(), 0, 0);
    for (int i = 0; i < 2; ++i) Overlay.QueueScreenLine(0, float(i), 10, float(i), 1, 2);
    Overlay.FlushScreenLines();
    ASSERT_EQ(Overlay.EntryCount(), 3u);
    auto first = std::get<OverlayQueue::LineRun>(Overlay.Entries()[0]);
    auto second = std::get<OverlayQueue::LineRun>(Overlay.Entries()[2]);
    EXPECT_EQ(first.End - first.First, 6u);
    EXPECT_EQ(second.End - second.First, 4u);
    Flush();
    Overlay.QueueScreenLine(0, 0, 1, 1, 1, 1);
    Overlay.FlushScreenLines();
    EXPECT_EQ(std::get<OverlayQueue::LineRun>(Overlay.Entries()[0]).First, 0u);
}

TEST_F(OverlayTest, NothingQueuedDrawsNothingAndChangesNoState) {
    Device->ResetStats();
    Flush();
    EXPECT_EQ(Device->Stats().SubmittedDraws, 0u);
    EXPECT_EQ(Device->Stats().StateChanges, 0u);
}

TEST_F(OverlayTest, CallbacksRunWithTheStateOfBeforeTheOverlayWhichComesBackAfterwards) {
    Device->Enable(gfx::State::AlphaTest, true);
    Device->SetStageState(0, gfx::StageState::ColorOp, gfx::TextureOp::Add);
    std::vector<std::uint32_t> seenOps;
    Overlay.QueueSprite(Sheet.get(), 0, 0);
    Overlay.QueueDrawCallback([&](gfx::Device& device) {
        seenOps.push_back(device.CurrentState().Get(0, gfx::StageState::ColorOp));
        device.Enable(gfx::State::Fog, true);
    });
    Overlay.QueueSprite(Sheet.get(), 0, 0);
    Overlay.QueueText(0, 0, "AB", 0xFFFFFFFF, 0);
    Flush();
    ASSERT_EQ(seenOps.size(), 1u);
    EXPECT_EQ(seenOps[0], std::uint32_t(gfx::TextureOp::Add));
    EXPECT_EQ(Device->CurrentState().Get(0, gfx::StageState::ColorOp),
              std::uint32_t(gfx::TextureOp::Add));
    EXPECT_EQ(Device->CurrentState().Get(gfx::State::AlphaTest), 1u);
    EXPECT_EQ(Overlay.EntryCount(), 0u);
}

TEST_F(OverlayTest, ManyPicturesOfOneSheetAndTextsOfOneFontAreTwoDraws) {
    auto icon = TextureCache::MakeSprite(Sheet.get(), {0, 8, 0, 8});
    for (int i = 0; i < 300; ++i) Overlay.QueueSprite(icon.get(), float(i % 50), float(i / 50));
    for (int i = 0; i < 100; ++i) Overlay.QueueText(0, i, "Hello, mercenary", 0xFFFFFFFF, 0);
    Device->ResetStats();
    Flush();
    EXPECT_EQ(Device->Stats().SubmittedDraws, 2u);
    EXPECT_EQ(Device->Stats().DrawCalls, 2u);
}

}  // namespace
}  // namespace w9
