// Video descriptions read into timed layers, name the line of a fault, and bake into files that
// the game's own decoder plays at the described size, rate and length, the same on every bake.
#include "bake/video_recipe.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/media/video_decoder.h"
#include "support/baked_game.h"

namespace w9::bake {
namespace {

constexpr const char* RedThenBlack = R"(# a fill that fades out over black
video Media/Video/a.bik Media/Video/b.bik
size 64 48
rate 10
length 1.2
background #000000   # stays under everything
fill #e02010 to=0.6
text "A & <B>" size=12 colour=#ffffff from=0.2 in=0.1 out=0.1 bold font=mono
)";

TEST(VideoRecipe, ReadsItsSizeTimingAndLayers) {
    VideoScript script = ParseVideoScript(RedThenBlack, "videos/test.video");
    EXPECT_EQ(script.Outputs, (std::vector<std::string>{"Media/Video/a.bik", "Media/Video/b.bik"}));
    EXPECT_EQ(script.Width, 64);
    EXPECT_EQ(script.Height, 48);
    EXPECT_EQ(script.FrameCount(), 12);
    ASSERT_EQ(script.Layers.size(), 2u);
    EXPECT_EQ(script.Layers[0].Kind, VideoLayerKind::Fill);
    EXPECT_EQ(script.Layers[0].Colour, "#e02010");
    EXPECT_DOUBLE_EQ(script.Layers[0].To, 0.6);
    const VideoLayer& text = script.Layers[1];
    EXPECT_EQ(text.Kind, VideoLayerKind::Text);
    EXPECT_EQ(text.Text, "A & <B>");
    EXPECT_EQ(text.Font, "Liberation Mono");
    EXPECT_TRUE(text.Bold);
    EXPECT_EQ(text.Line, 8);
    EXPECT_TRUE(script.Pictures().empty());
}

TEST(VideoRecipe, NamesTheLineOfAFault) {
    struct Case {
        const char* Text;
        int Line;
    };
    const Case cases[] = {
        {"video a.bik\nsize 64\n", 2},
        {"video a.bik\nsize 63 48\n", 2},
        {"video a.bik\n\nrate fast\n", 3},
        {"video a.bik\nfill #12345\n", 2},
        {"video a.bik\npicture p.svg zoom=0\n", 2},
        {"video a.bik\ntext \"open\n", 2},
        {"video a.bik\ntext hi wobble=1\n", 2},
        {"video a.bik\nsparkle\n", 2},
        {"size 64 48\n", 0},  // no file to make
    };
    for (const Case& c : cases) {
        try {
            ParseVideoScript(c.Text, "videos/bad.video");
            ADD_FAILURE() << "accepted: " << c.Text;
        } catch (const SourceError& error) {
            EXPECT_EQ(error.File(), "videos/bad.video");
            EXPECT_EQ(error.Line(), c.Line) << c.Text << error.what();
        }
    }
}

// The pixel at the frame's centre.
std::uint32_t Centre(const VideoDecoder& video) {
    return video.Frame()[std::size_t(video.Height() / 2) * video.Width() + video.Width() / 2];
}

TEST(VideoRecipe, PlaysThroughTheGamesDecoderFrameByFrame) {
    VideoScript script = ParseVideoScript(RedThenBlack, "videos/test.video");
    std::vector<std::uint8_t> bytes = RenderVideo(script, {}, "videos/test.video");
    EXPECT_EQ(RenderVideo(script, {}, "videos/test.video"), bytes);  // the same on every bake

    VideoDecoder video;
    std::vector<std::byte> copy(bytes.size());
    std::memcpy(copy.data(), bytes.data(), bytes.size());
    ASSERT_TRUE(video.OpenMemory(std::move(copy), "test.bik")) << video.Error();
    EXPECT_EQ(video.Width(), 64);
    EXPECT_EQ(video.Height(), 48);
    EXPECT_NEAR(video.FrameRate(), 10, 0.01);
    int frames = 0;
    std::uint32_t first = 0, last = 0;
    while (video.DecodeFrame()) {
        if (frames == 0) first = Centre(video);
        last = video.Frame()[0];
        ++frames;
    }
    EXPECT_EQ(frames, 12);
    EXPECT_GT((first >> 16) & 0xFF, 170u);  // red at the start
    EXPECT_LT((first >> 8) & 0xFF, 80u);
    EXPECT_LT((last >> 16) & 0xFF, 40u);  // black once the fill is gone
}

TEST(VideoRecipe, TheStarterVideosPlay) {
    const std::filesystem::path& game = BakedStarterData();
    for (const char* name :
         {"Logo1.bik", "Logo2.bik", "logo.bik", "herodeath.bik", "Intro_p1.bik", "Intro_p2.bik"}) {
        VideoDecoder video;
        ASSERT_TRUE(video.Open(game / "MEDIA" / "Video" / name)) << name << video.Error();
        EXPECT_EQ(video.Width(), 640) << name;
        EXPECT_EQ(video.Height(), 360) << name;
        int frames = 0;
        while (video.DecodeFrame()) ++frames;
        EXPECT_GE(frames, 2 * 25) << name;  // at least two seconds
    }
}

}  // namespace
}  // namespace w9::bake
