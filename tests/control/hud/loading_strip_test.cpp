#include "control/hud/loading_strip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_resource.h"

namespace w9 {
namespace {

struct Picture : TextureResource {
    Picture(float width, float height) {
        Width = SourceWidth = width;
        Height = SourceHeight = height;
    }
};

// The screen rows of the pictures queued for a resource, and how many there are. The overlay
// puts corners half a pixel up and left, on the pixel grid.
constexpr float Grid = -0.5f;

struct Drawn {
    float Top = 0;
    float Bottom = 0;
    int Count = 0;
};

Drawn DrawnOf(const OverlayQueue& overlay, const TextureResource* resource) {
    Drawn drawn;
    for (const OverlayQueue::Entry& entry : overlay.Entries()) {
        const auto* batch = std::get_if<OverlayQueue::Batch>(&entry);
        if (!batch || batch->Resource != resource) continue;
        drawn.Count += static_cast<int>(batch->Vertices.size() / 6);
        drawn.Top = batch->Vertices[0].Y;
        drawn.Bottom = batch->Vertices[0].Y;
        for (const OverlayVertex& v : batch->Vertices) {
            drawn.Top = std::min(drawn.Top, v.Y);
            drawn.Bottom = std::max(drawn.Bottom, v.Y);
        }
    }
    return drawn;
}

class LoadingStripTest : public ::testing::Test {
protected:
    LoadingStripTest() { m_Strip.Reset(1.28f, 1.28f); }

    LoadingProgressStrip m_Strip;
    Picture m_Bar{20, 200};
    std::array<Picture, 4> m_Frames{Picture{10, 10}, Picture{10, 10}, Picture{10, 10},
                                    Picture{10, 10}};
    std::array<TextureResource*, 4> m_FrameList{&m_Frames[0], &m_Frames[1], &m_Frames[2],
                                                &m_Frames[3]};
};

TEST_F(LoadingStripTest, PlacesAreTheLayoutsTimesTheScaleTruncated) {
    // 536 x 1.28 = 686.08, 35.4 x 1.28 = 45.31, 181.25 x 1.28 = 232, 533.59 x 1.28 = 682.995
    EXPECT_EQ(m_Strip.BarX, 686);
    EXPECT_EQ(m_Strip.BarY, 45);
    EXPECT_EQ(m_Strip.EnteringX, 232);
    EXPECT_EQ(m_Strip.EnteringY, 682);
}

TEST_F(LoadingStripTest, TheBarGrowsFromItsBottomEdge) {
    struct Case {
        float Progress;
        int Count;
        float Top;
    };
    for (Case c : {Case{0, 0, 0}, Case{0.5f, 1, 45 + 100}, Case{1, 1, 45}}) {
        OverlayQueue overlay;
        m_Strip.Draw(c.Progress, &m_Bar, m_FrameList.data(), overlay);
        Drawn bar = DrawnOf(overlay, &m_Bar);
        EXPECT_EQ(bar.Count, c.Count) << c.Progress;
        if (c.Count == 0) continue;
        EXPECT_FLOAT_EQ(bar.Top, c.Top + Grid) << c.Progress;
        EXPECT_FLOAT_EQ(bar.Bottom, 45 + 200 + Grid) << c.Progress;
        EXPECT_EQ(DrawnOf(overlay, &m_Frames[0]).Count + DrawnOf(overlay, &m_Frames[1]).Count, 0);
        EXPECT_FALSE(m_Strip.Drawing);
    }
}

TEST_F(LoadingStripTest, FinishedShowsTheFullBarAndCyclesTheEnteringFrames) {
    for (int call = 1; call <= 5; ++call) {
        OverlayQueue overlay;
        m_Strip.Draw(1.5f, &m_Bar, m_FrameList.data(), overlay);
        EXPECT_FLOAT_EQ(DrawnOf(overlay, &m_Bar).Top, 45 + Grid);
        for (int frame = 0; frame < 4; ++frame) {
            EXPECT_EQ(DrawnOf(overlay, &m_Frames[frame]).Count, frame == call % 4 ? 1 : 0)
                << call << " " << frame;
        }
    }
    // The finished draw is the draw of a full bar.
    EXPECT_FLOAT_EQ(m_Strip.Progress, 1.0f);
}

TEST_F(LoadingStripTest, TheMapLiesUnderEveryDrawAndReloadsItsPictureOnlyAtTheStart) {
    std::vector<bool> reloads;
    m_Strip.Backdrop = [&](bool reload) {
        EXPECT_TRUE(m_Strip.Drawing == !reload);
        reloads.push_back(reload);
    };
    for (float progress : {0.0f, 0.5f, 1.0f, 1.5f}) {
        OverlayQueue overlay;
        m_Strip.Draw(progress, &m_Bar, m_FrameList.data(), overlay);
        EXPECT_FALSE(m_Strip.Drawing);
    }
    EXPECT_EQ(reloads, (std::vector<bool>{true, false, false, false}));
}

}  // namespace
}  // namespace w9
