// Decoding sound files through FFmpeg: the format comes from the content, the sound is 16-bit PCM
// at the file's rate, and seeking lands where it was asked to.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/media/audio_file.h"
#include "platform/media_encoder.h"
#include "support/temp_folder.h"

namespace w9 {
namespace {

constexpr int Rate = 22050;

std::vector<std::int16_t> ReadAll(PcmSource& source) {
    std::vector<std::int16_t> all, chunk(1000 * static_cast<std::size_t>(source.Channels()));
    while (std::size_t frames = source.Read(chunk)) {
        all.insert(all.end(), chunk.begin(), chunk.begin() + frames * source.Channels());
        if (frames * source.Channels() < chunk.size()) break;
    }
    return all;
}

double Rms(std::span<const std::int16_t> samples) {
    double sum = 0.0;
    for (std::int16_t s : samples) sum += double(s) * s;
    return samples.empty() ? 0.0 : std::sqrt(sum / samples.size());
}

struct Kind {
    const char* Container;
    const char* Codec;
    double Slack;  // seconds that the codec may add or lose at the ends
};

class AudioFileTest : public ::testing::TestWithParam<Kind> {};

TEST_P(AudioFileTest, DecodesSeeksAndEnds) {
    const Kind& kind = GetParam();
    // A misleading name: only the content tells the format.
    test::TempFolder folder;
    std::filesystem::path path = folder.Path() / "tone.dat";
    ASSERT_EQ(
        testing::WriteMedia(path, testing::ToneRecipe(kind.Container, kind.Codec, Rate, 1, 1.0)),
        "");

    AudioFileResult opened = OpenAudioFile(path);
    ASSERT_TRUE(opened.Source) << opened.Error;
    PcmSource& source = *opened.Source;
    EXPECT_EQ(source.Channels(), 1);
    EXPECT_EQ(source.SampleRate(), Rate);
    EXPECT_NEAR(source.Duration(), 1.0, kind.Slack);

    std::vector<std::int16_t> all = ReadAll(source);
    EXPECT_NEAR(all.size() / double(Rate), 1.0, kind.Slack);
    // A sine at half level: 0.5 x 32767 / sqrt(2).
    EXPECT_NEAR(Rms(all), 11585.0, 1200.0);
    std::vector<std::int16_t> more(100);
    EXPECT_EQ(source.Read(more), 0u);

    ASSERT_TRUE(source.Seek(0.5));
    std::vector<std::int16_t> rest = ReadAll(source);
    EXPECT_NEAR(rest.size() / double(Rate), 0.5, kind.Slack);

    // Bytes in memory decode as the file does.
    AudioFileResult fromMemory = OpenAudioMemory(testing::ReadBytes(path), "tone in memory");
    ASSERT_TRUE(fromMemory.Source) << fromMemory.Error;
    EXPECT_EQ(ReadAll(*fromMemory.Source).size(), all.size());
}

INSTANTIATE_TEST_SUITE_P(Formats, AudioFileTest,
                         ::testing::Values(Kind{"wav", "pcm_s16le", 0.001},
                                           Kind{"ogg", "libvorbis", 0.03},
                                           Kind{"mp3", "libmp3lame", 0.08}),
                         [](const auto& info) { return std::string(info.param.Container); });

TEST(AudioFile, SeekInWaveLandsOnTheSample) {
    test::TempFolder folder;
    std::filesystem::path path = folder.Path() / "tone.wav";
    ASSERT_EQ(testing::WriteMedia(path, testing::ToneRecipe("wav", "pcm_s16le", Rate, 2, 1.0)), "");
    AudioFileResult opened = OpenAudioFile(path);
    ASSERT_TRUE(opened.Source) << opened.Error;
    EXPECT_EQ(opened.Source->Channels(), 2);
    ASSERT_TRUE(opened.Source->Seek(0.25));
    std::vector<std::int16_t> samples(2 * 10);
    ASSERT_EQ(opened.Source->Read(samples), 10u);
    for (int i = 0; i < 10; ++i) {
        double t = (Rate / 4 + i) / double(Rate);
        double expected = 0.5 * 32767.0 * std::sin(2.0 * std::numbers::pi * 440.0 * t);
        EXPECT_NEAR(samples[2 * i], expected, 2.0) << i;
        EXPECT_EQ(samples[2 * i + 1], samples[2 * i]);
    }
}

TEST(AudioFile, BadInputNamesTheFile) {
    std::vector<std::byte> junk(4096, std::byte{0x5a});
    AudioFileResult result = OpenAudioMemory(junk, "junk.mp3");
    EXPECT_FALSE(result.Source);
    EXPECT_NE(result.Error.find("junk.mp3"), std::string::npos) << result.Error;

    AudioFileResult missing = OpenAudioFile("no/such/file.ogg");
    EXPECT_FALSE(missing.Source);
    EXPECT_NE(missing.Error.find("no/such/file.ogg"), std::string::npos) << missing.Error;
}

}  // namespace
}  // namespace w9
