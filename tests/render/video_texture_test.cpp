// A video encoded here plays into a texture once, at its own speed, with the alpha byte asked for.
#include <gtest/gtest.h>

#include "core/files/game_folder.h"
#include "platform/media_encoder.h"
#include "render/video/video_texture.h"
#include "render_fixture.h"

namespace w9 {
namespace {

constexpr std::uint32_t Colours[] = {0xff0000, 0x00ff00, 0x0000ff, 0xffffff};

testing::MediaRecipe Clip(std::uint32_t firstColour) {
    testing::MediaRecipe recipe;
    recipe.Container = "avi";
    recipe.VideoCodec = "mjpeg";
    recipe.Width = 32;
    recipe.Height = 16;
    recipe.Frames = 4;
    recipe.FrameRate = 10;
    recipe.Colour = [firstColour](int frame) { return frame == 0 ? firstColour : Colours[frame]; };
    return recipe;
}

void ExpectColour(gfx::Color pixel, std::uint32_t colour, std::uint32_t alpha) {
    EXPECT_EQ(gfx::AlphaOf(pixel), alpha);
    EXPECT_NEAR(int(gfx::RedOf(pixel)), int(colour >> 16), 8) << std::hex << pixel;
    EXPECT_NEAR(int(gfx::GreenOf(pixel)), int((colour >> 8) & 0xff), 8) << std::hex << pixel;
    EXPECT_NEAR(int(gfx::BlueOf(pixel)), int(colour & 0xff), 8) << std::hex << pixel;
}

class VideoTextureTest : public test::RenderFixture {
protected:
    std::filesystem::path WriteClip(const std::string& name, std::uint32_t firstColour) {
        std::filesystem::path path = Folder.Path() / name;
        std::filesystem::create_directories(path.parent_path());
        EXPECT_EQ(testing::WriteMedia(path, Clip(firstColour)), "");
        return path;
    }
    gfx::Color Texel(const VideoTexture& video, int x, int y) {
        return Device->Pixels(video.Resource()->Texture).At(x, y);
    }
};

TEST_F(VideoTextureTest, PlaysEveryFrameOnceAtItsOwnSpeedThenStaysFinished) {
    TextureCache& textures = Textures();
    WriteClip("Media/clip.avi", Colours[0]);
    VideoTexture video(textures);
    ASSERT_TRUE(video.Open(GamePath("Media\\clip.avi")));
    EXPECT_TRUE(video.IsOpen());
    EXPECT_EQ(video.Width(), 32);
    EXPECT_EQ(video.Height(), 16);
    ASSERT_NE(video.Resource(), nullptr);
    EXPECT_EQ(video.Resource()->Width, 32);

    for (int frame = 0; frame < 4; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_FALSE(video.IsFinished());
        video.UpdateWithAlpha(frame == 0 ? 0.0 : 0.04, 255);
        ExpectColour(Texel(video, 0, 0), Colours[frame], 255);
        ExpectColour(Texel(video, 31, 15), Colours[frame], 255);
        // A step shorter than a frame shows the same frame again, however often it comes.
        if (frame < 3) {
            video.UpdateWithAlpha(0.03, 255);
            video.UpdateWithAlpha(0.03, 255);
            ExpectColour(Texel(video, 16, 8), Colours[frame], 255);
        } else {
            video.UpdateWithAlpha(0.06, 255);
        }
    }
    EXPECT_TRUE(video.IsFinished());
    gfx::Color last = Texel(video, 5, 5);
    video.UpdateWithAlpha(1.0, 255);
    EXPECT_EQ(Texel(video, 5, 5), last);

    video.Close();
    EXPECT_FALSE(video.IsOpen());
    EXPECT_TRUE(video.IsFinished());
    EXPECT_EQ(video.Resource(), nullptr);
    video.Close();  // closing twice is harmless
}

TEST_F(VideoTextureTest, PlainUpdateClearsTheAlphaByte) {
    VideoTexture video(Textures());
    ASSERT_TRUE(video.OpenPath(WriteClip("clip.avi", Colours[0])));
    video.Update(0.0);
    ExpectColour(Texel(video, 3, 3), Colours[0], 0);
}

TEST_F(VideoTextureTest, TheDataRootIsLookedInFirst) {
    WriteClip("Media/clip.avi", 0x000000);
    WriteClip("Mods/Mine/Media/clip.avi", 0xffff00);
    GameFolder::Current()->SetDataRoot(GamePath("Mods\\Mine"));
    VideoTexture video(Textures());
    ASSERT_TRUE(video.Open(GamePath("Media\\clip.avi")));
    video.UpdateWithAlpha(0.0, 255);
    ExpectColour(Texel(video, 0, 0), 0xffff00, 255);
}

TEST_F(VideoTextureTest, AVideoThatCannotBePlayedIsFinishedAtOnce) {
    Folder.Write("Media/broken.avi", "not a video at all");
    VideoTexture video(Textures());
    for (const char* name : {"Media\\broken.avi", "Media\\missing.avi"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(video.Open(GamePath(name)));
        EXPECT_FALSE(video.IsOpen());
        EXPECT_TRUE(video.IsFinished());
        EXPECT_EQ(video.Resource(), nullptr);
        video.UpdateWithAlpha(1.0, 255);
    }
}

}  // namespace
}  // namespace w9
