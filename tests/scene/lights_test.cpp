#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "scene/light_maps/baked_light_sources.h"
#include "scene/lights/light.h"
#include "scene/lights/light_manager.h"

namespace w9 {
namespace {

LightBlock ReadOne(std::string_view text) {
    TextReader reader = TextReader::OverMemory(text);
    reader.DefineInt("Torch", 2);
    reader.DefineInt("Omni", 1);
    reader.DefineInt("Portal", 2);
    return ReadLightBlock(reader);
}

TEST(LightBlock, DefaultsScalesAndOrder) {
    LightBlock plain = ReadOne("Torch 1 2 3");
    EXPECT_EQ(plain.Record.Kind, LightKind::Spot);
    EXPECT_FLOAT_EQ(plain.Record.Position.Z, 3);
    EXPECT_FLOAT_EQ(plain.Record.Direction.Y, -1);
    EXPECT_FLOAT_EQ(plain.Record.Phi, 1.2566371f);
    EXPECT_FLOAT_EQ(plain.Record.Theta, 0.7853982f);
    EXPECT_FLOAT_EQ(plain.Record.Range, 7);
    EXPECT_FLOAT_EQ(plain.Record.Diffuse.B, 0.9f);
    EXPECT_FLOAT_EQ(plain.Record.Diffuse.A, 0.75f);
    EXPECT_EQ(plain.Group, -1);
    EXPECT_EQ(plain.Record.UserId, -1);

    LightBlock scaled = ReadOne("Omni UserID 4 0 0 0 Phi 1 Theta 1 Range 25 Color 65535 32767.5 0");
    EXPECT_EQ(scaled.Record.Kind, LightKind::Point);
    EXPECT_EQ(scaled.Record.UserId, 4);
    EXPECT_FLOAT_EQ(scaled.Record.Phi, 0.88f);
    EXPECT_FLOAT_EQ(scaled.Record.Theta, 1.75f);
    EXPECT_FLOAT_EQ(scaled.Record.Range, 7.0f);
    EXPECT_FLOAT_EQ(scaled.Record.Diffuse.R, 1);
    EXPECT_FLOAT_EQ(scaled.Record.Diffuse.G, 0.5f);
    EXPECT_FLOAT_EQ(scaled.Record.Diffuse.B, 0);

    EXPECT_TRUE(ReadOne("Portal 0 0 0").Record.Portal);
    EXPECT_EQ(ReadOne("Portal 0 0 0").Record.Kind, LightKind::Spot);
    // A word the reader does not define reads as 0: a light that never lights anything.
    EXPECT_EQ(ReadOne("Direct 0 0 0").Record.Kind, LightKind(0));

    // A key out of its place is not recognised and stays for the caller.
    TextReader reader = TextReader::OverMemory("Torch 0 0 0 Group 3 Range 25");
    reader.DefineInt("Torch", 2);
    LightBlock early = ReadLightBlock(reader);
    EXPECT_EQ(early.Group, 3);
    EXPECT_FLOAT_EQ(early.Record.Range, 7);
    EXPECT_EQ(reader.ReadWord(), "Range");
}

TEST(LightMoves, SmallMovesAreIgnored) {
    Light light;
    EXPECT_FALSE(light.MovePosition({0.015f, 0, 0}));
    EXPECT_TRUE(light.MovePosition({0.03f, 0, 0}));
    EXPECT_FLOAT_EQ(light.Position.X, 0.03f);
    EXPECT_FALSE(light.TurnDirection({0.005f, 0, 0}));
}

// The game as the manager sees it: baked sources, a clock slot, device lights and sounds.
struct World : LightSurroundings {
    BakedLightSources BakedSources;
    int Slot = 8;
    std::vector<const Light*> DeviceLights = std::vector<const Light*>(MaxDeviceLights);
    std::vector<LightSound> Sounds;

    BakedLightSources* Sources() override { return &BakedSources; }
    int TimeSlot() override { return Slot; }
    void SetDeviceLight(int index, const Light* light) override { DeviceLights[index] = light; }
    void PlaySound(LightSound sound, const Vector3&, float) override { Sounds.push_back(sound); }
};

Light PointAt(const Vector3& p, float range = 10) {
    Light light;
    light.SetPointLight(p, 1, 1, 1, 1, range);
    return light;
}

TEST(LightManager, RegistrationNumbers) {
    World world;
    LightManager m(world);
    auto add = [&] {
        LightId id = m.CreateLight(PointAt({}));
        m.AddLight(id, -1, 0, 0, false);
        return id;
    };
    auto slot = [&](LightId id) { return m.Find(id)->Slot; };
    LightId a = add(), b = add(), c = add();
    EXPECT_EQ(slot(c), 2);
    m.ReleaseLight(b);
    EXPECT_EQ(m.FreeSlots(), std::vector<std::int32_t>{1});
    LightId d = add();
    EXPECT_EQ(slot(d), 1);
    EXPECT_TRUE(m.FreeSlots().empty());
    m.ReleaseLight(c);
    EXPECT_EQ(m.NextSlot(), 2);

    // Releasing the top number frees every free number below it, down to the first used one.
    LightId e = add(), f = add();  // 2, 3
    m.ReleaseLight(d);             // 1 free
    m.ReleaseLight(e);             // 2 free
    EXPECT_EQ(m.FreeSlots(), (std::vector<std::int32_t>{2, 1}));
    m.ReleaseLight(f);
    EXPECT_EQ(m.NextSlot(), 1);
    EXPECT_TRUE(m.FreeSlots().empty());

    LightId g = add(), h = add();  // 1, 2
    m.ReleaseLight(a);             // 0 free
    m.ReleaseLight(h);
    EXPECT_EQ(m.NextSlot(), 2);
    EXPECT_EQ(m.FreeSlots(), std::vector<std::int32_t>{0});
    EXPECT_EQ(m.Find(h), nullptr);
    EXPECT_NE(m.Find(g), nullptr);
}

TEST(LightManager, DeviceLightsAreTheSkyAndTheSevenNearest) {
    World world;
    LightManager m(world);
    LightId sky = m.CreateLight({});
    m.SetSkyLight(sky);
    std::vector<LightId> lamps;
    // Nine lit lamps arriving out of order of distance; the two farthest must lose.
    for (float x : {9.0f, 3.0f, 8.0f, 1.0f, 2.0f, 7.0f, 4.0f, 6.0f, 5.0f})
        lamps.push_back(m.AddDynamicLight(PointAt({x, 0, 0}, 100)));
    m.SelectHardwareLights({-0.1f, 0, -0.1f}, {0.1f, 0, 0.1f});
    EXPECT_EQ(m.HardwareLightCount(), 8);
    EXPECT_EQ(world.DeviceLights[0], m.Find(sky));
    std::vector<float> chosen;
    for (int i = 1; i < 8; ++i) chosen.push_back(world.DeviceLights[i]->Position.X);
    std::sort(chosen.begin(), chosen.end());
    EXPECT_EQ(chosen, (std::vector<float>{1, 2, 3, 4, 5, 6, 7}));

    // Far from every lamp only the sky lights the object; the others are switched off.
    m.SelectHardwareLights({1000, 0, 1000}, {1001, 1, 1001});
    EXPECT_EQ(m.HardwareLightCount(), 1);
    for (int i = 1; i < 8; ++i) EXPECT_EQ(world.DeviceLights[i], nullptr);
}

TEST(LightManager, LightLevelAtAPoint) {
    World world;
    LightManager m(world);
    m.AddDynamicLight(PointAt({4, 0, 0}, 16));
    float pointPart, spotPart;
    EXPECT_NEAR(m.LightLevelAt({}, pointPart, spotPart), 0.125f, 0.001f);
    EXPECT_NEAR(pointPart, 0.125f, 0.001f);

    Light spot = PointAt({0, 4, 0}, 8);
    spot.Kind = LightKind::Spot;
    spot.Direction = {0, -1, 0};
    spot.Theta = spot.Phi = 0.5f;
    m.AddDynamicLight(spot);
    // Straight below at distance 4: full strength over half the range; out of the cone nothing.
    m.LightLevelAt({0, 0, 0}, pointPart, spotPart);
    EXPECT_NEAR(spotPart, 0.5f, 0.001f);
    m.LightLevelAt({4, 0.01f, 0}, pointPart, spotPart);
    EXPECT_EQ(spotPart, 0);
}

struct Level : ::testing::Test {
    World world;
    LightManager m{world};

    void Load(std::vector<std::string_view> blocks, std::string_view torch = {}) {
        if (!torch.empty()) {
            TextReader reader = TextReader::OverMemory(torch);
            world.BakedSources.Read(reader);
        }
        m.ResetForLevel();
        std::vector<LightBlock> list;
        for (std::string_view text : blocks) list.push_back(ReadOne(text));
        m.SetUpLevelLights(std::move(list));
    }
    Light& At(int i) { return *m.Find(m.LevelLights()[i]); }
};

TEST_F(Level, DayAndNight) {
    // Source 3 is the first block of a file of two: always on.
    Load({"Omni UserID 3 0 0 0", "Omni UserID 2 5 0 0"}, "Count 2 Omni 0 0 0 AlwaysOn Omni 5 0 0");
    EXPECT_FALSE(At(0).On);  // loaded by day: all off, always-on too
    EXPECT_FALSE(At(1).On);
    world.Slot = 2;
    m.Update(0.1f, true);
    EXPECT_TRUE(At(0).On && At(1).On);
    EXPECT_TRUE(world.BakedSources.IsOn(2));
    world.Slot = 8;
    m.Update(0.1f, true);
    EXPECT_TRUE(At(0).On);
    EXPECT_FALSE(At(1).On);
    EXPECT_FALSE(world.BakedSources.IsOn(2));

    // A broken always-on lamp stays dark at daybreak.
    m.BreakLight(m.LevelLights()[0], true);
    world.Slot = 2;
    m.Update(0.1f, true);
    world.Slot = 8;
    m.Update(0.1f, true);
    EXPECT_FALSE(At(0).On);
}

TEST_F(Level, SwitchingAndBreaking) {
    Load({"Torch UserID 3 0 0 0", "Torch UserID 2 2 0 0"}, "Count 2 Torch 0 0 0 Torch 2 0 0");
    LightId first = m.LevelLights()[0], second = m.LevelLights()[1];
    m.BreakLight(first, true);
    m.BreakLight(first, true);
    EXPECT_EQ(world.Sounds, std::vector<LightSound>{LightSound::Cracked});
    m.SwitchLightOn(first, true);
    EXPECT_FALSE(At(0).On);
    EXPECT_TRUE(world.BakedSources.IsBroken(3));

    // The wall switch toggles only the working lamp; its sound follows the first lamp (off).
    std::vector<LightId> wall{first, second};
    m.ToggleSwitchLights(wall);
    EXPECT_TRUE(At(1).On);
    EXPECT_EQ(world.Sounds.back(), LightSound::SwitchedOff);
    for (const SpotBeam& beam : m.Beams()) EXPECT_EQ(beam.On, beam.Id == second);

    // A lamp without a baked source never counts as broken.
    Light loose = PointAt({});
    LightId id = m.CreateLight(loose);
    m.AddLight(id, -1, 0, 0, true);
    m.BreakLight(id, false);
    m.BreakLight(id, false);
    EXPECT_EQ(world.Sounds.size(), 4u);
}

TEST_F(Level, LightStatesRoundTrip) {
    Load({"Omni UserID 4 0 0 0", "Omni UserID 3 1 0 0", "Omni UserID 2 2 0 0"},
         "Count 3 Omni 0 0 0 Omni 1 0 0 Omni 2 0 0");
    m.SwitchLightOn(m.LevelLights()[0], false);
    m.SwitchLightOn(m.LevelLights()[2], false);
    TextStream stream = TextStream::Deferred();
    m.WriteLightStates(stream);
    std::string saved(stream.Text());

    m.BreakLight(m.LevelLights()[2], false);
    Load({"Omni UserID 4 0 0 0", "Omni UserID 3 1 0 0", "Omni UserID 2 2 0 0"});
    world.BakedSources.Break(2);
    TextReader reader = TextReader::OverMemory(saved);
    m.ReadLightStates(reader);
    EXPECT_TRUE(At(0).On);
    EXPECT_FALSE(At(1).On);
    EXPECT_FALSE(At(2).On);  // saved on, but its source broke
    EXPECT_FALSE(m.NightLightsOn());
}

TEST(SpotBeams, GroupsShareOneBeam) {
    World world;
    LightManager m(world);
    std::vector<std::string_view> row{"Torch 0 3 0 Group 1", "Torch 0 3 2 Group 1",
                                      "Torch 0 3 4 Group 1"};
    std::vector<LightBlock> blocks;
    for (std::string_view text : row) blocks.push_back(ReadOne(text));
    m.SetUpLevelLights(std::move(blocks));
    ASSERT_EQ(m.Beams().size(), 3u);
    for (const SpotBeam& beam : m.Beams()) {
        EXPECT_FLOAT_EQ(beam.Width, 4.25f);
        EXPECT_FLOAT_EQ(beam.Height, 0.45f);
        EXPECT_FLOAT_EQ(beam.Centre.Z, 2);
    }
    // The near rectangle sits at the light: width along z, height along x.
    const SpotBeam& last = m.Beams().front();
    const Light& light = *m.Find(last.Id);
    Vector3 nearA = last.Vertices[1].Position, nearC = last.Vertices[5].Position;
    EXPECT_NEAR(std::fabs(nearA.Z - nearC.Z), 4.25f, 1e-4f);
    EXPECT_NEAR(std::fabs(nearA.X - nearC.X), 0.45f, 1e-4f);
    EXPECT_NEAR((nearA.Z + nearC.Z) / 2, light.Position.Z, 1e-4f);

    struct Counter : LightSurroundings {
        int Triangles = 0;
        int TimeSlot() override { return 2; }
        Vector3 Eye() override { return {10, 10, 10}; }
        void QueueBeam(std::span<const BeamVertex, 3>) override { ++Triangles; }
    };
    Counter counter;
    LightManager night(counter);
    std::vector<LightBlock> again;
    for (std::string_view text : row) again.push_back(ReadOne(text));
    night.SetUpLevelLights(std::move(again));
    night.Update(0.1f, false);
    // One beam of the group, two triangles a side, at most four sides.
    EXPECT_GT(counter.Triangles, 0);
    EXPECT_LE(counter.Triangles, 8);
    EXPECT_EQ(counter.Triangles % 2, 0);
}

TEST(SpotBeams, ADynamicSpotLightTakesItsBeamAlong) {
    World world;
    LightManager m(world);
    Light spot = PointAt({0, 3, 0});
    spot.Kind = LightKind::Spot;
    spot.Direction = {0, -1, 0};
    spot.Phi = 0.5f;
    LightId id = m.AddDynamicLight(spot);
    EXPECT_EQ(m.Beams().size(), 1u);
    m.ReleaseLight(id);
    EXPECT_TRUE(m.Beams().empty());
    EXPECT_EQ(m.Find(id), nullptr);
}

}  // namespace
}  // namespace w9
