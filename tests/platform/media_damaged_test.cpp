// Damaged sound files and videos: FFmpeg may refuse them or decode what it can, but decoding
// must neither crash nor hang nor step outside the bytes.
#include <gtest/gtest.h>

#include <vector>

#include "platform/media/audio_file.h"
#include "platform/media/video_decoder.h"
#include "platform/media_encoder.h"
#include "support/damaged_files.h"
#include "support/temp_folder.h"

namespace w9 {
namespace {

std::vector<std::byte> AsBytes(std::span<const std::uint8_t> data) {
    std::vector<std::byte> bytes;
    for (std::uint8_t b : data) bytes.push_back(std::byte{b});
    return bytes;
}

std::vector<std::uint8_t> Written(const testing::MediaRecipe& recipe) {
    test::TempFolder folder;
    std::filesystem::path path = folder.Path() / "good";
    EXPECT_EQ(testing::WriteMedia(path, recipe), "");
    std::vector<std::byte> bytes = testing::ReadBytes(path);
    std::vector<std::uint8_t> good;
    for (std::byte b : bytes) good.push_back(std::to_integer<std::uint8_t>(b));
    return good;
}

// Few enough copies that FFmpeg's probing of each stays quick under the sanitizers.
test::DamageOptions Options() {
    test::DamageOptions options;
    options.MaxCuts = 400;
    options.FlippedCopies = 400;
    return options;
}

bool DecodeSound(std::span<const std::uint8_t> data) {
    AudioFileResult opened = OpenAudioMemory(AsBytes(data), "damaged");
    if (!opened.Source) return false;
    std::vector<std::int16_t> samples(4096);
    // A generous bound: the good file holds a fifth of a second.
    for (int i = 0; i < 200 && opened.Source->Read(samples) > 0; ++i) {
    }
    opened.Source->Seek(0.1);
    opened.Source->Read(samples);
    return true;
}

TEST(DamagedMedia, SoundFiles) {
    for (const char* container : {"ogg", "wav", "mp3"}) {
        SCOPED_TRACE(container);
        const char* codec = container == std::string("ogg")   ? "libvorbis"
                            : container == std::string("wav") ? "pcm_s16le"
                                                              : "libmp3lame";
        std::vector<std::uint8_t> good =
            Written(testing::ToneRecipe(container, codec, 22050, 2, 0.2));
        test::FeedDamagedCopies(good, DecodeSound, Options());
    }
}

TEST(DamagedMedia, Videos) {
    testing::MediaRecipe recipe;
    recipe.Container = "avi";
    recipe.VideoCodec = "mjpeg";
    recipe.Width = 16;
    recipe.Height = 16;
    recipe.Frames = 3;
    recipe.Colour = [](int frame) { return 0x102030u * static_cast<std::uint32_t>(frame + 1); };
    recipe.AudioCodec = "pcm_s16le";
    recipe.SampleRate = 8000;
    recipe.Seconds = 0.3;
    std::vector<std::uint8_t> good = Written(recipe);
    test::FeedDamagedCopies(
        good,
        [](std::span<const std::uint8_t> data) {
            VideoDecoder video;
            if (!video.OpenMemory(AsBytes(data), "damaged")) return false;
            std::unique_ptr<PcmSource> sound = video.TakeSound();
            std::vector<std::int16_t> samples(1024);
            for (int i = 0; i < 100 && video.DecodeFrame(); ++i) {
                EXPECT_EQ(video.Frame().size(), static_cast<std::size_t>(video.Width()) *
                                                    static_cast<std::size_t>(video.Height()));
                if (sound) sound->Read(samples);
            }
            return true;
        },
        Options());
}

}  // namespace
}  // namespace w9
