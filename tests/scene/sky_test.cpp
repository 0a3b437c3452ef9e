#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/files/text_reader.h"
#include "scene/sky/fog_by_hour.h"
#include "scene/sky/sky_clock.h"
#include "scene/sky/sky_dome.h"
#include "scene/sky/sky_system.h"

namespace w9 {
namespace {

double DaySeconds(int h, int m, int s) { return h * 3600.0 + m * 60.0 + s - ZenithSecondsOfDay; }

Vector3 SunAt(double daySeconds) {
    Vector3 p = CelestialPosition(SkyRotation(daySeconds), CelestialBase(SunUntilted));
    return p / Length(p);
}

TEST(SkyClock, SunStandsInTheZenithAt1425AndLowestTwelveHoursLater) {
    Vector3 noon = SunAt(0);
    EXPECT_NEAR(noon.X, 0, 1e-5);
    EXPECT_NEAR(noon.Y, 1, 1e-5);
    EXPECT_NEAR(noon.Z, 0, 1e-5);
    EXPECT_EQ(AmbientGrey(DaylightFraction(noon.Y)), 71);

    Vector3 low = SunAt(DaySeconds(2, 25, 0));
    EXPECT_NEAR(low.X, -0.6634, 1e-3);
    EXPECT_NEAR(low.Y, -0.6428, 1e-3);
    EXPECT_NEAR(low.Z, -0.3830, 1e-3);
    EXPECT_EQ(AmbientGrey(DaylightFraction(low.Y)), 25);

    // A whole day later the sky is the same.
    EXPECT_NEAR(SunAt(DaySeconds(2, 25, 0) + SecondsPerDay).Y, low.Y, 1e-4);
}

TEST(SkyClock, NightAndFullDayBeginAtTheHandComputedTimes) {
    struct Case {
        int h, m, s;
        bool night, fullDay;
    };
    // Elevation -0.3 at about 06:02:26 and 22:47:33, 0.3 at 08:58:59 and 19:51:00.
    for (Case c :
         {Case{6, 1, 0, true, false}, Case{6, 4, 0, false, false}, Case{8, 57, 0, false, false},
          Case{9, 1, 0, false, true}, Case{19, 50, 0, false, true}, Case{19, 52, 0, false, false},
          Case{22, 46, 0, false, false}, Case{22, 49, 0, true, false}, Case{1, 0, 0, true, false},
          Case{14, 0, 0, false, true}}) {
        SCOPED_TRACE(testing::Message() << c.h << ":" << c.m);
        float y = SunAt(DaySeconds(c.h, c.m, c.s)).Y;
        EXPECT_EQ(IsNightAt(y), c.night);
        EXPECT_EQ(DaylightFraction(y) == 1.0f, c.fullDay);
        EXPECT_EQ(DaylightFraction(y) == 0.0f, c.night);
    }
    EXPECT_NEAR(SunAt(DaySeconds(7, 34, 45)).Y, 0, 1e-3);
    EXPECT_NEAR(SunAt(DaySeconds(21, 15, 14)).Y, 0, 1e-3);
}

TEST(SkyClock, SunLightByTimeOfDay) {
    SunLight day = SunLightAt(51900);
    EXPECT_NEAR(day.SunColour.X, 200 / 255.0, 1e-4);
    EXPECT_NEAR(day.SunColour.Z, 190 / 255.0, 1e-4);
    EXPECT_NEAR(day.AmbientLevel, 0.28, 1e-5);
    EXPECT_NEAR(day.LightDirection.Y, -1, 1e-5);
    EXPECT_TRUE(day.SunOn);
    EXPECT_FALSE(day.MoonOn);

    SunLight night = SunLightAt(2 * 3600 + 25 * 60);
    EXPECT_EQ(night.SunColour, (Vector3{0, 0, 0}));
    EXPECT_NEAR(night.AmbientLevel, 0.1, 1e-6);
    EXPECT_FALSE(night.SunOn);
    EXPECT_TRUE(night.MoonOn);

    // Sunrise: the sun on the horizon, half daylight: (237 / 2, 195 / 2^1.5, 141 / 2^1.6).
    SunLight dawn = SunLightAt(7 * 3600 + 34 * 60 + 45);
    EXPECT_NEAR(dawn.SunColour.X * 255, 118.5, 0.5);
    EXPECT_NEAR(dawn.SunColour.Y * 255, 68.94, 0.5);
    EXPECT_NEAR(dawn.SunColour.Z * 255, 46.51, 0.5);
}

TEST(SkyDome, HeightGridIsTheParaboloid) {
    std::vector<std::int16_t> grid = BuildDomeHeightGrid(220, 400, -200);
    EXPECT_EQ(grid[16 * 33 + 16], 20);
    EXPECT_EQ(grid[0 * 33 + 16], -198);
    EXPECT_EQ(grid[0], -416);
    EXPECT_EQ(grid[32 * 33 + 32], -416);
}

TEST(SkyDome, ZenithColourByFullDay) {
    SkyDome dome;
    dome.Load(1, 400, -200, 220);
    DomeSun sun{1, 1, {0, 200, 0}};
    dome.UpdateSkyColours(sun, false);
    EXPECT_FLOAT_EQ(dome.GlowRadius(), 168);
    // g = (168 / 180)^2 = 0.8711; the clear sky (120, 124, 138) has saturation 0.1304 and value
    // 0.5412, so saturation 0.2425 and value 0.9428: (182.1, 195.1, 240.4) at hue 226.7.
    Argb top = dome.ColourVertex({0, 20, 0}, sun, false);
    EXPECT_NEAR(RedOf(top), 182, 1);
    EXPECT_NEAR(GreenOf(top), 195, 1);
    EXPECT_NEAR(BlueOf(top), 240, 1);
    EXPECT_EQ(AlphaOf(top), 180);
    // Night vision: the sum of the channels in green.
    Argb green = dome.ColourVertex({0, 20, 0}, sun, true);
    EXPECT_EQ(RedOf(green), 0);
    EXPECT_EQ(GreenOf(green), 255);
    // Far from the sun the sky is darker.
    Argb low = dome.ColourVertex({200, -150, 0}, sun, false);
    EXPECT_LT(BlueOf(low), BlueOf(top));
}

TEST(SkyDome, HorizonColoursTakeTheSectorOfTheirHeading) {
    SkyDome dome;
    dome.Load(1, 400, -200, 220);
    DomeSun sun{1, 1, {0, 200, 0}};
    dome.UpdateSkyColours(sun, false);
    auto at = [](float heading) {
        return Vector3{-std::sin(heading) * 150, -95, std::cos(heading) * 150};
    };
    float before1 = dome.HorizonColours()[1].B();
    dome.ColourVertex(at(1.5f), sun, false);  // sector 1, but 1.5 - 1 is not below pi / 16
    EXPECT_EQ(dome.HorizonColours()[1].B(), before1);
    Argb c = dome.ColourVertex(at(1.0f), sun, false);
    EXPECT_NEAR(dome.HorizonColours()[1].B(), BlueOf(c), 1);
    Argb c0 = dome.ColourVertex(at(0.1f), sun, false);
    EXPECT_NEAR(dome.HorizonColours()[0].R(), RedOf(c0), 1);
    // A vertex above the horizon level gives none.
    float before2 = dome.HorizonColours()[2].G();
    dome.ColourVertex({-150, -80, -10}, sun, false);
    EXPECT_EQ(dome.HorizonColours()[2].G(), before2);
}

TEST(SkySystem, DayAndNightWithoutADevice) {
    SkySystem sky(SkySettings{});
    sky.Load();
    SkyFrame frame;
    sky.Step(0.1f, frame);
    EXPECT_FALSE(sky.IsNight());
    EXPECT_TRUE(sky.IsSunUp());
    EXPECT_EQ(sky.AmbientLevel(), 71);
    EXPECT_NEAR(sky.MoonPosition().Y, -200, 1e-3);  // opposite the sun, half the radius
    frame.DaySeconds = DaySeconds(1, 0, 0);
    sky.Step(0.1f, frame);
    EXPECT_TRUE(sky.IsNight());
    EXPECT_EQ(sky.Daylight(), 0);
    EXPECT_GT(sky.MoonPosition().Y, 0);
    EXPECT_EQ(sky.Stars().size(), 1500u);
    for (const SkyStar& star : sky.Stars()) {
        ASSERT_NEAR(std::sqrt(star.X * star.X + star.Y * star.Y + star.Z * star.Z), 40, 1e-3);
    }
}

// The sun's flare pieces with the camera looking straight at it at 14:25 (full day).
TEST(SkySun, FlaresLineUpThroughTheViewAndGhostsNeedAVisibleSun) {
    SkySystem sky(SkySettings{});
    sky.Load();
    SkyFrame frame;
    frame.Look = {0, 1, 0};
    frame.Right = {1, 0, 0};
    frame.Up = {0, 0, -1};
    sky.Step(0.1f, frame);
    std::vector<FlareQuad> quads = sky.SunFlares(frame);
    ASSERT_EQ(quads.size(), 6u);
    // 270 x (0.4 x 0.35) x c, halved; the disc and glow are opaque, the ghosts fade with c.
    EXPECT_NEAR(quads[0].HalfSize, 18.9f, 1e-3);
    EXPECT_EQ(quads[0].Colour >> 24, 255u);
    EXPECT_EQ(quads[2].Colour >> 24, 32u);
    EXPECT_NEAR(quads[2].HalfSize, 270 * 0.24f * 0.5f, 1e-3);
    EXPECT_TRUE(quads[1].DepthTest);
    EXPECT_FALSE(quads[2].DepthTest);
    // Fraction 0.6 lies between the sun (200 up) and the point 350 ahead: 0.6 x 200 + 0.4 x 350.
    EXPECT_NEAR(quads[2].Centre.Y, 260, 1e-2);
    EXPECT_NEAR(quads[5].Centre.Y, -0.02f * 200 + 1.02f * 350, 1e-2);

    // The level hides the sun: disc and glow are still sent, no ghost is.
    std::vector<Vector3> asked;
    frame.Camera = {5, 1, 5};
    frame.Unhidden = [&](const Vector3& p) {
        asked.push_back(p);
        return false;
    };
    EXPECT_EQ(sky.SunFlares(frame).size(), 2u);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_NEAR(asked[0].Y, 201, 1e-2);  // the world point above the camera

    // Looking away from the sun nothing is drawn.
    frame.Look = {0, -1, 0};
    EXPECT_TRUE(sky.SunFlares(frame).empty());
}

FogByHour ReadFog(std::string_view text) {
    TextReader reader = TextReader::OverMemory(text, "Fog.ini");
    FogByHour fog;
    fog.Load(reader);
    return fog;
}

TEST(FogByHour, BlendsTheHourWithTheNextByTheMinute) {
    FogByHour fog = ReadFog(
        "FogSample Hour 14 Color 100 50 0 MinRange 100 MaxRange 1000\n"
        "FogSample Hour 15 Color 200 250 60 MinRange 200 MaxRange 3000\n"
        "FogSample Hour 23 Color 300 20 20 MinRange 10 MaxRange 20\n"
        "FogSample a 0 b 0 0 0 c 70 d 80\n"
        "FogSample Hour 24 Color 1 1 1 MinRange 1 MaxRange 1\n");
    struct Case {
        int hour, minute;
        Argb colour;
        float start, end;
    };
    for (Case c : {Case{14, 0, MakeArgb(255, 100, 50, 0), 100, 1000},
                   Case{14, 30, MakeArgb(255, 150, 150, 30), 150, 2000},
                   // (1 x 100 + 59 x 200) / 60 = 198.33 -> 198; 50 + 59 x 250 -> 246; 59 -> 59.
                   Case{14, 59, MakeArgb(255, 198, 246, 59), 11900 / 60.0f, 178000 / 60.0f},
                   // 300 modulo 256 is 44; 23:20 blends with hour 0.
                   Case{23, 20, MakeArgb(255, 29, 13, 13), (40 * 10 + 20 * 70) / 60.0f,
                        (40 * 20 + 20 * 80) / 60.0f},
                   // No sample of the next hour: the current one alone.
                   Case{15, 30, MakeArgb(255, 200, 250, 60), 200, 3000}}) {
        SCOPED_TRACE(testing::Message() << c.hour << ":" << c.minute);
        std::optional<FogSetting> at = fog.At(c.hour, c.minute);
        ASSERT_TRUE(at);
        EXPECT_EQ(at->Colour, c.colour);
        EXPECT_FLOAT_EQ(at->Start, c.start);
        EXPECT_FLOAT_EQ(at->End, c.end);
    }
    EXPECT_EQ(RedOf(fog.Sample(23)->Colour), 44);
    EXPECT_FALSE(fog.At(12, 0));
    EXPECT_FALSE(ReadFog("").At(14, 0));
}

}  // namespace
}  // namespace w9
