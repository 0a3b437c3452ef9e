// Conversions of the game's volumes and of PCM samples.
#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/audio_format.h"

namespace w9 {
namespace {

TEST(AudioFormat, HundredthsOfADecibelAndGain) {
    struct Case {
        int HundredthsDb;
        float Gain;
    };
    // 20 dB is a tenth of the amplitude; -10000 and below is silence, above 0 is full.
    const Case cases[] = {{0, 1.0f},      {-2000, 0.1f},  {-4000, 0.01f}, {-600, 0.50119f},
                          {-10000, 0.0f}, {-12000, 0.0f}, {500, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.HundredthsDb);
        EXPECT_NEAR(GainFromHundredthsDb(c.HundredthsDb), c.Gain, 1e-5f);
    }
    EXPECT_EQ(HundredthsDbFromGain(0.1f), -2000);
    EXPECT_EQ(HundredthsDbFromGain(1.0f), 0);
    EXPECT_EQ(HundredthsDbFromGain(0.0f), SilentHundredthsDb);
    EXPECT_EQ(HundredthsDbFromGain(1e-9f), SilentHundredthsDb);
}

TEST(AudioFormat, SamplesWidenToSigned16) {
    const std::vector<std::byte> eightBit = {std::byte{0}, std::byte{128}, std::byte{255}};
    EXPECT_EQ(ToSigned16({1, 8000, 8}, eightBit), (std::vector<std::int16_t>{-32768, 0, 32512}));

    // Little-endian 16-bit stereo; the half frame at the end is dropped.
    const std::vector<std::byte> sixteenBit = {std::byte{0x34}, std::byte{0x12}, std::byte{0xff},
                                               std::byte{0xff}, std::byte{0x00}, std::byte{0x80},
                                               std::byte{0x01}, std::byte{0x00}, std::byte{0x55}};
    EXPECT_EQ(ToSigned16({2, 8000, 16}, sixteenBit),
              (std::vector<std::int16_t>{0x1234, -1, -32768, 1}));

    const std::vector<std::int16_t> stereo = {100, 300, -32768, -32768, 32767, -32768};
    EXPECT_EQ(MixToMono(stereo), (std::vector<std::int16_t>{200, -32768, 0}));
}

TEST(AudioFormat, ValidFormats) {
    EXPECT_TRUE((PcmFormat{2, 44100, 16}.IsValid()));
    EXPECT_TRUE((PcmFormat{1, 11025, 8}.IsValid()));
    EXPECT_FALSE((PcmFormat{3, 44100, 16}.IsValid()));
    EXPECT_FALSE((PcmFormat{1, 44100, 24}.IsValid()));
    EXPECT_FALSE((PcmFormat{1, 0, 16}.IsValid()));
}

}  // namespace
}  // namespace w9
