#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "core/files/text_reader.h"
#include "scene/light_maps/baked_light_sources.h"
#include "scene/light_maps/light_map_composer.h"
#include "scene/light_maps/time_of_day_light_maps.h"
#include "scene/sky/sky_clock.h"

namespace w9 {
namespace {

// The light maps' jitter, drawn the way the generator of the game draws (an independent copy).
class Draws {
public:
    explicit Draws(std::uint32_t seed) : m_State(seed) {}
    float Jitter(float width) {
        int draw;
        do {
            m_State = m_State * 214013u + 2531011u;
            draw = int((m_State >> 16) & 0x7FFF);
        } while (draw == 32767);
        return float(draw) / 32767 * width + 1 - width / 2;
    }

private:
    std::uint32_t m_State;
};

using Bytes = std::vector<std::uint8_t>;

struct LightMapTest : ::testing::Test {
    std::vector<std::uint32_t> Compose(int index, int size, bool nightVision = false,
                                       bool sixteenBit = false) {
        LightMapRequest request;
        request.Index = index;
        request.Size = size;
        request.Slot = 5;
        request.NightVision = nightVision;
        request.SixteenBit = sixteenBit;
        request.ReadEntry = [this](const std::string& name) {
            auto found = files.find(name);
            return found == files.end() ? Bytes{} : found->second;
        };
        return ComposeLightMap(request, sources, {switchStates, switchMasks});
    }
    void SunOn(float r, float g, float b) {
        sources.SetState(SunSource, BakedSourceState::On);
        sources.Source(SunSource).Colour[0] = r;
        sources.Source(SunSource).Colour[1] = g;
        sources.Source(SunSource).Colour[2] = b;
    }

    BakedLightSources sources;
    std::map<std::string, Bytes> files;
    std::vector<std::uint8_t> switchStates{0, 0, 1};
    std::vector<std::uint32_t> switchMasks{0, 0, 0};
};

constexpr std::uint32_t Argb8(std::uint32_t a, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
    return a << 24 | r << 16 | g << 8 | b;
}

TEST_F(LightMapTest, BlendFileNamesPadWithBlanks) {
    EXPECT_EQ(SunBlendName(5, 3), "sun 5- 3.blend");
    EXPECT_EQ(MoonBlendName(14, 12), "moon14-12.blend");
    EXPECT_EQ(LightBlendName(7, 0), "l  7- 0.blend");
}

// Sun, switches and a lamp on a 2 x 2 map; every expected texel worked out by hand from the
// entries (jitter from the independent draws above).
TEST_F(LightMapTest, ComposedTexelsMatchHandComputedOnes) {
    sources.SetAmbient({1000, 2000, 3000, 65535});
    SunOn(40000, 20000, 10000);
    files[SunBlendName(5, 3)] = Bytes{
        0xFF, 0x7C, 0xFF, 0x7C,              // the flag mark
        1,    255,  1,    0,                 // texel 0: full sun, shaded, no ids
        2,    128,  0,    1,    0xFF, 0xFF,  // texel 1: half sun open while switch 1 is off (-1)
        255,  0,    1,    2,    0,           //          full sun blocked while switch 2 is off (+2)
        0,                                   // texel 2: nothing
        0,                                   // texel 3: nothing
    };
    sources.SetState(2, BakedSourceState::On);
    sources.Source(2).Colour[0] = 60000;
    sources.Source(2).Colour[1] = 60000;
    sources.Source(2).Colour[2] = 100;
    files[LightBlendName(2, 3)] = Bytes{
        0, 1, 255, 0,        // texel 2
        1, 1, 255, 0,        // texel 3
        0, 1, 255, 0,        // texel 2 again: a second addition
        1, 0, 255, 1, 1, 0,  // texel 1, blocked while switch 1 is off
        5, 0, 255, 0,        // outside the map: passed over
    };
    std::vector<std::uint32_t> texels = Compose(3, 2);
    ASSERT_EQ(texels.size(), 4u);

    Draws draws(3);
    float j[6];
    for (float& x : j) x = draws.Jitter(0.16f);
    // Texel 0: shaded ambient (750, 1500, 2250) plus the sun.
    auto top = [](double v) { return std::uint32_t(std::min(v, 65535.0)) >> 8; };
    EXPECT_EQ(texels[0], Argb8(0, top(std::trunc(j[0] * 40000.0f + 750)),
                               top(std::trunc(j[1] * 20000.0f + 1500)),
                               top(std::trunc(j[2] * 10000.0f + 2250))));
    float s = 128.0f / 255;
    EXPECT_EQ(texels[1], Argb8(0, top(std::trunc(j[3] * 40000.0f * s + 1000)),
                               top(std::trunc(j[4] * 20000.0f * s + 2000)),
                               top(std::trunc(j[5] * 10000.0f * s + 3000))));
    // Texel 3: the ambient (stored 3, 7, 11, read back as 768, 1792, 2816) and the lamp once:
    // 60768, 61792, 2916.
    EXPECT_EQ(texels[3], Argb8(0, 237, 241, 11));
    // Texel 2: the same, then the lamp again: 60000 + 60672 and 60000 + 61696 exceed the scale
    // by 55137 and 56161, a quarter of which (27824) goes to alpha.
    EXPECT_EQ(texels[2], Argb8(108, 255, 255, 11));
    // Both switches were mentioned by files of light map 3.
    EXPECT_EQ(switchMasks, (std::vector<std::uint32_t>{8, 8, 0}));
}

TEST_F(LightMapTest, AmbientAloneWithoutSunOrMoon) {
    sources.SetAmbient({1000, 2000, 3000, 65535});
    files[SunBlendName(5, 0)] = Bytes{0, 0, 1, 255, 0};  // the sun is off
    std::vector<std::uint32_t> texels = Compose(0, 2, false);
    ASSERT_EQ(texels.size(), 4u);
    for (std::uint32_t t : texels) EXPECT_EQ(t, Argb8(0, 3, 7, 11));
    // Night vision: green twice the summed ambient, 12000.
    for (std::uint32_t t : Compose(0, 2, true)) EXPECT_EQ(t, Argb8(0, 0, 46, 0));
}

TEST_F(LightMapTest, WithoutSunFileEveryChannelTakesTheAmbientRed) {
    sources.SetAmbient({70000, 5, 5, 65535});
    // 70000 exceeds the scale by 4465 in each channel: alpha 3 x 4465 / 4 = 3348.
    for (std::uint32_t t : Compose(1, 1)) EXPECT_EQ(t, Argb8(13, 255, 255, 255));
    sources.SetAmbient({1000, 5, 5, 65535});
    for (std::uint32_t t : Compose(1, 1, true)) EXPECT_EQ(t, Argb8(0, 0, 6000 >> 8, 0));
    // Sixteen-bit texels keep the top four bits: 40000 >> 12 = 9.
    sources.SetAmbient({40000, 0, 0, 65535});
    std::vector<std::uint32_t> sixteen = Compose(1, 1, false, true);
    EXPECT_EQ(sixteen[0], 0x0999u);
    EXPECT_EQ(LightMapColours(sixteen, true)[0], 0x00999999u);
    // Each field widens on its own: alpha, red, green and blue in that order.
    EXPECT_EQ(LightMapColours(std::vector<std::uint32_t>{0xF1A5u}, true)[0], 0xFF11AA55u);
}

TEST_F(LightMapTest, DamagedFilesStayInsideTheMap) {
    sources.SetAmbient({1000, 2000, 3000, 65535});
    SunOn(40000, 20000, 10000);
    files[SunBlendName(5, 2)] = Bytes{0xFF, 0x7C, 0xFF, 0x7C, 3, 255};  // cut short
    sources.SetState(2, BakedSourceState::On);
    files[LightBlendName(2, 2)] = Bytes{200, 200, 255, 0, 1, 1, 255, 5, 1};  // far out, then cut
    std::vector<std::uint32_t> texels = Compose(2, 4);
    ASSERT_EQ(texels.size(), 16u);
    for (std::size_t i = 1; i < texels.size(); ++i) EXPECT_EQ(texels[i], Argb8(0, 3, 7, 11));
    EXPECT_TRUE(Compose(32, 4).empty());
    EXPECT_TRUE(Compose(-1, 4).empty());
}

TEST(BakedLightSources, ReadNumbersBlocksDownwards) {
    TextReader reader = TextReader::OverMemory(
        "Count 3\n"
        "Torch 1 2 3 Color 100 200 300 AlwaysOn\n"
        "Portal 4 5 6 Direction 0 0 1 Range 9\n"
        "Omni 7 8 9 Intensity 2 Group 4\n");
    BakedLightSources sources;
    sources.Read(reader);
    EXPECT_EQ(sources.Source(4).Kind, BakedSourceKind::Torch);
    EXPECT_EQ(sources.Source(4).Position, (Vector3{-1, -3, 2}));
    EXPECT_FLOAT_EQ(sources.Source(4).Colour[1], 200);
    EXPECT_TRUE(sources.IsAlwaysOn(4));
    EXPECT_TRUE(sources.Source(3).Portal);
    EXPECT_EQ(sources.Source(3).Direction, (Vector3{-0.0f, -1, 0}));
    EXPECT_FLOAT_EQ(sources.Source(3).Range, 9);
    EXPECT_EQ(sources.Source(2).Kind, BakedSourceKind::Omni);
    EXPECT_FLOAT_EQ(sources.Source(2).Intensity, 2);
    EXPECT_EQ(sources.Source(2).Direction, (Vector3{-0.0f, -0.0f, -1}));  // straight down
    EXPECT_FLOAT_EQ(sources.Source(2).Colour[0], 53083.35f);
    for (int i = 2; i <= 4; ++i) EXPECT_TRUE(sources.IsOn(i));
    EXPECT_FALSE(sources.IsOn(5));

    // A count beyond the table, and data that ends early.
    TextReader huge = TextReader::OverMemory("Count 100000\nTorch 1 2 3\n");
    BakedLightSources many;
    many.Read(huge);
    EXPECT_TRUE(many.IsOn(511));
    EXPECT_FALSE(many.IsOn(510));
}

TEST(BakedLightSources, StateChangesClearTheLightMapsOnlyWhenTheLightChanges) {
    BakedLightSources sources;
    int cleared = 0;
    sources.SetInvalidate([&] { ++cleared; });
    sources.SetOn(5, true);
    sources.SetOn(5, true);
    EXPECT_EQ(cleared, 1);
    sources.Break(6);  // off: nothing to clear
    EXPECT_EQ(cleared, 1);
    sources.Break(5);  // on: cleared
    EXPECT_EQ(cleared, 2);
    sources.SetOn(5, true);  // broken stays broken
    sources.Break(-1);
    sources.SetOn(9999, true);
    EXPECT_EQ(cleared, 2);
    EXPECT_TRUE(sources.IsBroken(5));
    sources.Repair();
    EXPECT_TRUE(sources.IsOn(5));
    EXPECT_TRUE(sources.IsOn(6));
    EXPECT_EQ(cleared, 2);
}

TEST(BakedLightSources, BrokenSourcesBlockSkipsBadIndicesAndEndsAtTheData) {
    BakedLightSources sources;
    TextReader reader = TextReader::OverMemory("LightSources 7 600 -3 300 END");
    sources.ReadBroken(reader);
    EXPECT_TRUE(sources.IsBroken(7));
    EXPECT_TRUE(sources.IsBroken(300));
    EXPECT_FALSE(sources.IsBroken(0));
    TextReader cut = TextReader::OverMemory("LightSources 8");
    sources.ReadBroken(cut);  // no "END": stops at the end of the data
    EXPECT_TRUE(sources.IsBroken(8));
    EXPECT_FALSE(sources.IsBroken(0));
}

TEST(BakedLightSources, SunAndMoonByTimeOfDay) {
    BakedLightSources sources;
    sources.UpdateSunAndMoon(SunLightAt(14 * 3600 + 25 * 60));
    EXPECT_TRUE(sources.IsOn(SunSource));
    EXPECT_FALSE(sources.IsOn(MoonSource));
    // Level 0.28 x 255 x 256 = 18278.4, plus 200 / 255 x 25.5 x 256 = 5120 (190: 4864).
    EXPECT_NEAR(sources.Ambient()[0], 18278.4 + 5120, 0.5);
    EXPECT_NEAR(sources.Ambient()[2], 18278.4 + 4864, 0.5);
    EXPECT_NEAR(sources.Source(SunSource).Colour[0], 200 * 256, 0.5);
    // The sun straight up is (0, 0, 1) in the baking frame.
    EXPECT_NEAR(sources.Source(SunSource).Direction.Z, 1, 1e-5);

    sources.UpdateSunAndMoon(SunLightAt(1 * 3600));
    EXPECT_FALSE(sources.IsOn(SunSource));
    EXPECT_TRUE(sources.IsOn(MoonSource));
    // Level 0.1 x 255 x 256 = 6528 (above the moon's floors); blue 12800 whatever the level.
    EXPECT_NEAR(sources.Ambient()[0], 6528, 0.5);
    EXPECT_NEAR(sources.Ambient()[1], 7680, 0.5);
    EXPECT_FLOAT_EQ(sources.Ambient()[2], 12800);
    EXPECT_FLOAT_EQ(sources.Source(MoonSource).Colour[2], 15360);
    EXPECT_FLOAT_EQ(sources.Source(SunSource).Colour[0], 0);
}

}  // namespace
}  // namespace w9

namespace w9 {
namespace {

struct FakeSurroundings : LightMapSurroundings {
    int LightMapSize() override { return 2; }
    std::vector<std::uint8_t> ReadLevelEntry(const std::string& name) override {
        ++reads;
        return name == SunBlendName(slot, 0) ? std::vector<std::uint8_t>{1, 255, 0, 0, 0}
                                             : std::vector<std::uint8_t>{};
    }
    int TimeSlot() override { return slot; }
    double SecondsOfDay() override { return 14 * 3600 + 25 * 60; }
    bool MainHudShown() override { return mainHud; }
    void RefreshSky() override { ++refreshes; }

    int slot = 4;
    bool mainHud = true;
    int reads = 0;
    int refreshes = 0;
};

TEST(TimeOfDayLightMaps, ComposedOncePerSlotAndViewUntilCleared) {
    FakeSurroundings surroundings;
    TimeOfDayLightMaps maps(surroundings);
    EXPECT_EQ(maps.Get(-1), nullptr);
    EXPECT_EQ(maps.Get(32), nullptr);
    TextureResource* first = maps.Get(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(surroundings.refreshes, 1);
    EXPECT_EQ(maps.Get(0), first);  // cached
    EXPECT_EQ(surroundings.refreshes, 1);
    // By day the full sun on texel 0 is brighter than the ambient of the others.
    const std::vector<std::uint32_t>& texels = maps.Texels(0, false);
    ASSERT_EQ(texels.size(), 4u);
    EXPECT_GT((texels[0] >> 16) & 0xFF, (texels[1] >> 16) & 0xFF);

    // Night vision in the talk window: the plain cache, nothing green.
    maps.NightVisionOn = true;
    surroundings.mainHud = false;
    EXPECT_EQ(maps.Get(0), first);
    surroundings.mainHud = true;
    TextureResource* green = maps.Get(0);
    EXPECT_NE(green, first);
    EXPECT_EQ((maps.Texels(0, true)[1] >> 16) & 0xFF, 0u);
    EXPECT_EQ(surroundings.refreshes, 2);

    // A switch the files mention; then a source switched: everything is composed again.
    maps.ClearSlots(0);
    maps.Get(0);
    EXPECT_EQ(surroundings.refreshes, 3);
    maps.Sources().SetOn(7, true);
    maps.GetPlain(0);
    EXPECT_EQ(surroundings.refreshes, 4);
    surroundings.slot = 5;
    maps.GetPlain(0);
    EXPECT_EQ(surroundings.refreshes, 5);
}

}  // namespace
}  // namespace w9

namespace w9 {
namespace {

struct FramedSurroundings : FakeSurroundings {
    std::int64_t FrameNumber() override { return frame; }
    std::int64_t frame = 0;
};

TEST(TimeOfDayLightMaps, ASlotChangeComposesOneLightMapAFrame) {
    FramedSurroundings surroundings;
    TimeOfDayLightMaps maps(surroundings);
    maps.Get(0);
    TextureResource* b = maps.Get(1);  // never composed: composed at once
    EXPECT_EQ(surroundings.refreshes, 2);
    surroundings.slot = 5;
    ++surroundings.frame;
    TextureResource* a5 = maps.Get(0);
    EXPECT_EQ(maps.Get(1), b);  // the previous slot, for this frame
    EXPECT_EQ(surroundings.refreshes, 3);
    ++surroundings.frame;
    EXPECT_EQ(maps.Get(0), a5);
    TextureResource* b5 = maps.Get(1);
    EXPECT_NE(b5, nullptr);
    EXPECT_EQ(surroundings.refreshes, 4);
}

}  // namespace
}  // namespace w9
