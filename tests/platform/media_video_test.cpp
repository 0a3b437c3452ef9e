// Decoding videos through FFmpeg into 0xAARRGGBB frames at the video's own rate, with the sound
// as a PCM source.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio/audio_device.h"
#include "platform/media/video_decoder.h"
#include "platform/media_encoder.h"
#include "support/temp_folder.h"

namespace w9 {
namespace {

using testing::MediaRecipe;

constexpr std::uint32_t Colours[] = {0xff0000, 0x00ff00, 0x0000ff, 0xffffff, 0x804020, 0x000000};

MediaRecipe Clip(const char* container, const char* codec, int width, int height) {
    MediaRecipe recipe;
    recipe.Container = container;
    recipe.VideoCodec = codec;
    recipe.Width = width;
    recipe.Height = height;
    recipe.Frames = 6;
    recipe.FrameRate = 10;
    recipe.Colour = [](int frame) { return Colours[frame % 6]; };
    return recipe;
}

// Each channel within a small step of the colour, alpha full.
void ExpectColour(std::uint32_t pixel, std::uint32_t colour) {
    EXPECT_EQ(pixel >> 24, 0xffu);
    for (int shift : {16, 8, 0}) {
        int got = (pixel >> shift) & 0xff;
        int want = (colour >> shift) & 0xff;
        EXPECT_NEAR(got, want, 8) << std::hex << pixel << " for " << colour;
    }
}

TEST(VideoDecoder, GivesFramesOfTheRightSizeAndColourAtTheVideosRate) {
    test::TempFolder folder;
    std::filesystem::path path = folder.Path() / "clip.bin";
    MediaRecipe recipe = Clip("avi", "mjpeg", 64, 48);
    recipe.AudioCodec = "pcm_s16le";
    recipe.Seconds = 0.6;
    ASSERT_EQ(testing::WriteMedia(path, recipe), "");

    VideoDecoder video;
    ASSERT_TRUE(video.Open(path)) << video.Error();
    EXPECT_EQ(video.Width(), 64);
    EXPECT_EQ(video.Height(), 48);
    EXPECT_DOUBLE_EQ(video.FrameRate(), 10.0);
    EXPECT_EQ(video.FrameCount(), 6);
    EXPECT_TRUE(video.Frame().empty());

    for (int frame = 0; frame < 6; ++frame) {
        SCOPED_TRACE(frame);
        ASSERT_FALSE(video.IsFinished());
        ASSERT_TRUE(video.IsFrameDue());
        ASSERT_TRUE(video.DecodeFrame());
        EXPECT_EQ(video.FrameNumber(), frame + 1);
        std::span<const std::uint32_t> pixels = video.Frame();
        ASSERT_EQ(pixels.size(), 64u * 48u);
        ExpectColour(pixels[0], Colours[frame]);
        ExpectColour(pixels[24 * 64 + 32], Colours[frame]);
        ExpectColour(pixels.back(), Colours[frame]);
        // The next frame comes a tenth of a second later.
        video.Advance(0.06);
        EXPECT_FALSE(video.IsFrameDue());
        video.Advance(0.04);
    }
    EXPECT_TRUE(video.IsFinished());
    EXPECT_FALSE(video.IsFrameDue());
    EXPECT_FALSE(video.DecodeFrame());
    ExpectColour(video.Frame()[0], Colours[5]);  // the last frame stays
}

TEST(VideoDecoder, SoundComesOutAsPcmOnce) {
    test::TempFolder folder;
    std::filesystem::path path = folder.Path() / "clip.avi";
    MediaRecipe recipe = Clip("avi", "mjpeg", 32, 32);
    recipe.AudioCodec = "pcm_s16le";
    recipe.SampleRate = 22050;
    recipe.Seconds = 0.6;
    ASSERT_EQ(testing::WriteMedia(path, recipe), "");

    VideoDecoder video;
    ASSERT_TRUE(video.Open(path)) << video.Error();
    std::unique_ptr<PcmSource> sound = video.TakeSound();
    ASSERT_TRUE(sound);
    EXPECT_FALSE(video.TakeSound());
    EXPECT_EQ(sound->Channels(), 1);
    EXPECT_EQ(sound->SampleRate(), 22050);

    // Half the sound, then all the frames (which reads past the rest of it), then the rest.
    std::vector<std::int16_t> half(6615);
    EXPECT_EQ(sound->Read(half), half.size());
    while (video.DecodeFrame()) {
    }
    EXPECT_EQ(video.FrameNumber(), 6);
    std::vector<std::int16_t> rest(22050);
    std::size_t frames = sound->Read(rest);
    EXPECT_NEAR(static_cast<double>(frames), 6615.0, 1024.0);

    // Closing the video ends its sound.
    video.Close();
    EXPECT_EQ(sound->Read(rest), 0u);
    EXPECT_TRUE(video.IsFinished());
}

TEST(VideoDecoder, SoundPlaysThroughTheAudioDevice) {
    test::TempFolder folder;
    std::filesystem::path path = folder.Path() / "clip.avi";
    MediaRecipe recipe = Clip("avi", "mjpeg", 32, 32);
    recipe.AudioCodec = "pcm_s16le";
    recipe.Seconds = 0.6;
    ASSERT_EQ(testing::WriteMedia(path, recipe), "");
    std::string message;
    std::unique_ptr<LoopbackAudioDevice> device = OpenLoopbackAudioDevice(44100, message);
    ASSERT_TRUE(device) << message;

    VideoDecoder video;
    ASSERT_TRUE(video.Open(path)) << video.Error();
    std::unique_ptr<AudioStream> sound = device->OpenStream(video.TakeSound());
    ASSERT_TRUE(sound);
    sound->Play();
    std::vector<std::int16_t> samples(2 * 4410);
    int loudest = 0, frames = 0;
    for (int step = 0; step < 10; ++step) {
        device->Render(samples);
        device->Update(0.1);
        video.Advance(0.1);
        while (video.IsFrameDue() && video.DecodeFrame()) ++frames;
        for (std::int16_t s : samples) loudest = std::max(loudest, std::abs(int(s)));
    }
    EXPECT_EQ(frames, 6);
    EXPECT_GT(loudest, 8000);
    EXPECT_TRUE(sound->TakeEnded());
}

TEST(VideoDecoder, OpensFromMemoryAnySizeWithoutSound) {
    test::TempFolder folder;
    std::filesystem::path path = folder.Path() / "clip.mkv";
    ASSERT_EQ(testing::WriteMedia(path, Clip("matroska", "mpeg4", 40, 30)), "");

    VideoDecoder video;
    ASSERT_TRUE(video.OpenMemory(testing::ReadBytes(path), "clip in memory")) << video.Error();
    EXPECT_EQ(video.Width(), 40);
    EXPECT_EQ(video.Height(), 30);
    EXPECT_FALSE(video.TakeSound());
    int frames = 0;
    while (video.DecodeFrame()) {
        ASSERT_EQ(video.Frame().size(), 40u * 30u);
        ExpectColour(video.Frame()[15 * 40 + 20], Colours[frames]);
        ++frames;
    }
    EXPECT_EQ(frames, 6);
}

TEST(VideoDecoder, BadInputFailsAndIsFinished) {
    VideoDecoder video;
    std::vector<std::byte> junk(2048, std::byte{0x33});
    EXPECT_FALSE(video.OpenMemory(junk, "junk.bik"));
    EXPECT_NE(video.Error().find("junk.bik"), std::string::npos) << video.Error();
    EXPECT_FALSE(video.IsOpen());
    EXPECT_TRUE(video.IsFinished());
    EXPECT_FALSE(video.DecodeFrame());

    // A sound file holds no video.
    test::TempFolder folder;
    std::filesystem::path path = folder.Path() / "tone.wav";
    ASSERT_EQ(testing::WriteMedia(path, testing::ToneRecipe("wav", "pcm_s16le", 8000, 1, 0.1)), "");
    EXPECT_FALSE(video.Open(path));
    EXPECT_NE(video.Error().find("no video"), std::string::npos) << video.Error();
}

}  // namespace
}  // namespace w9
