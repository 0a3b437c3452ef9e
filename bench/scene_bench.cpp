// The scene on the silent device: one frame of the village's sky and effects, and the change of
// time slot that composes every light map of the village again.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/device.h"
#include "scene/effects/effect_world.h"
#include "scene/effects/smoke_clouds.h"
#include "scene/light_maps/light_map_composer.h"
#include "scene/light_maps/time_of_day_light_maps.h"
#include "scene/render/render_lists.h"
#include "scene/sky/sky_system.h"

namespace w9 {
namespace {

constexpr int VillageLightMaps = 12;
constexpr int VillageLamps = 24;
constexpr int MapSize = 256;

// Blend files shaped like a baked village: a sun file with one or two entries a texel (some
// behind a door), a moon file, and lamps that each reach a patch of 48 x 48 texels.
class VillageFiles final : public LightMapSurroundings {
public:
    explicit VillageFiles(gfx::Device& device) : m_Device(device) {
        std::vector<std::uint8_t> sun{0xFF, 0x7C, 0xFF, 0x7C};
        std::vector<std::uint8_t> moon;
        for (int i = 0; i < MapSize * MapSize; ++i) {
            bool two = i % 3 == 0;
            sun.insert(sun.end(), {std::uint8_t(two ? 2 : 1), std::uint8_t(i % 251), 0, 0});
            if (two) sun.insert(sun.end(), {90, 1, 1, 0xFF, 0xFF});
            moon.insert(moon.end(), {1, std::uint8_t(i % 199), 0});
        }
        m_Sun = std::move(sun);
        m_Moon = std::move(moon);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x)
                m_Lamp.insert(m_Lamp.end(), {std::uint8_t(x), std::uint8_t(y), 200, 0});
        m_SwitchStates = {1};
        m_SwitchMasks = {0};
    }

    int LightMapSize() override { return MapSize; }
    std::vector<std::uint8_t> ReadLevelEntry(const std::string& name) override {
        if (name.starts_with("sun")) return m_Sun;
        if (name.starts_with("moon")) return m_Moon;
        return m_Lamp;
    }
    LightMapSwitches Switches() override { return {m_SwitchStates, m_SwitchMasks}; }
    int TimeSlot() override { return Slot; }
    double SecondsOfDay() override { return 20 * 3600; }
    gfx::Device* Device() override { return &m_Device; }
    std::int64_t FrameNumber() override { return Frame; }

    int Slot = 12;
    std::int64_t Frame = -1;

private:
    gfx::Device& m_Device;
    std::vector<std::uint8_t> m_Sun, m_Moon, m_Lamp;
    std::vector<std::uint8_t> m_SwitchStates;
    std::vector<std::uint32_t> m_SwitchMasks;
};

std::unique_ptr<gfx::Device> SilentDevice() {
    std::string error;
    return gfx::Device::Create({.Kind = gfx::BackendKind::Silent, .Width = 1024, .Height = 768},
                               error);
}

// The frame in which the clock passes into the next time slot: every light map of the village is
// asked for, one is composed for the new slot and the others show the old one until their turn.
void DaySlotChange(benchmark::State& state) {
    auto device = SilentDevice();
    VillageFiles files(*device);
    TimeOfDayLightMaps maps(files);
    for (int lamp = FirstLampSource; lamp < FirstLampSource + VillageLamps; ++lamp)
        maps.Sources().SetState(lamp, BakedSourceState::On);
    for (int m = 0; m < VillageLightMaps; ++m) maps.Get(m);
    for (auto _ : state) {
        state.PauseTiming();
        // The frames until every light map shows the slot, and the change to the next one.
        for (int m = 0; m < VillageLightMaps; ++m) {
            ++files.Frame;
            for (int k = 0; k < VillageLightMaps; ++k) maps.Get(k);
        }
        files.Slot = files.Slot == 12 ? 13 : 12;
        ++files.Frame;
        state.ResumeTiming();
        for (int m = 0; m < VillageLightMaps; ++m) benchmark::DoNotOptimize(maps.Get(m));
    }
    state.counters["light maps"] = VillageLightMaps;
}
BENCHMARK(DaySlotChange)->Name("Scene/DaySlotChange")->Unit(benchmark::kMillisecond);

// One light map of the village composed: sun, moon and the lamps.
void LightMapCompose(benchmark::State& state) {
    auto device = SilentDevice();
    VillageFiles files(*device);
    TimeOfDayLightMaps maps(files);
    for (int lamp = FirstLampSource; lamp < FirstLampSource + VillageLamps; ++lamp)
        maps.Sources().SetState(lamp, BakedSourceState::On);
    maps.Get(0);
    for (auto _ : state) maps.Compose(0);
}
BENCHMARK(LightMapCompose)->Name("Scene/LightMapCompose")->Unit(benchmark::kMillisecond);

struct Ember : Effect {
    bool Update(float step) override {
        Life -= step;
        return Life > 0;
    }
    float Life = 1e9f;
};

// Pieces laid out like a village of 40 x 40 metre blocks: houses, roofs, trees, fences and a few
// wide flat grounds, some transparent and some with vertex colours.
std::vector<RenderCandidate> VillagePieces() {
    std::vector<RenderCandidate> pieces;
    for (int i = 0; i < 600; ++i) {
        RenderCandidate c;
        float x = float(i % 25) * 16 - 200, z = float(i / 25) * 16 - 200;
        float w = i % 40 == 0 ? 80.0f : 6.0f;
        c.BoxMin = {x, 0, z};
        c.BoxMax = {x + w, i % 40 == 0 ? 0.5f : 3.0f + float(i % 5), z + w};
        c.Tree = i % 7 == 0;
        c.Transparent = i % 11 == 0;
        c.VertexColours = i % 13 == 0;
        c.LodDistanceSquared = i % 3 == 0 ? 150.0f * 150.0f : 1000000.0f;
        pieces.push_back(c);
    }
    return pieces;
}

// One frame of the village's scene as far as the scene builds and submits it: the sky (dome,
// sun, moon and stars) around the camera, a few hundred running effects and the sort of the
// village's pieces, billboards and primitives into the two render lists.
void Village(benchmark::State& state) {
    auto device = SilentDevice();
    SkySystem sky(SkySettings{});
    sky.Load();
    EffectSurroundings surroundings;
    EffectWorld effects(surroundings);
    for (int i = 0; i < 300; ++i) effects.Add(EffectType::Timer, std::make_unique<Ember>());
    SkyFrame frame;
    frame.DaySeconds = 19.8 * 3600 - ZenithSecondsOfDay;  // dusk: dome, sun and moon all drawn
    frame.Camera = {10, 2, -30};
    sky.RefreshNow(frame);
    std::vector<RenderCandidate> pieces = VillagePieces();
    std::vector<MeasuredGroup> billboards, primitives;
    for (int i = 0; i < 40; ++i)
        billboards.push_back({RenderItemKind::BillboardGroup, i, 5.0f + i});
    for (int i = 0; i < 20; ++i)
        primitives.push_back({RenderItemKind::PrimitiveBatch, i, 3.0f + i});
    RenderSorter sorter;
    RenderLists lists;
    int n = 0;
    for (auto _ : state) {
        device->BeginScene();
        frame.DaySeconds += 1.0 / 60;
        // Every tenth of the frames recolours the dome, as ten game seconds do.
        if (++n % 10 == 0) sky.Dome().RequestRecolour();
        sky.Step(1.0f / 60, frame);
        sky.Draw(*device, frame);
        effects.StartFrame();
        effects.Update(1.0f / 60, 1.0f / 60);
        sorter.Build(pieces, frame.Camera, billboards, primitives, lists);
        benchmark::DoNotOptimize(lists.Opaque.data());
        device->EndScene();
    }
}
BENCHMARK(Village)->Name("Scene/Village")->Unit(benchmark::kMillisecond);

// A smoke grenade going off: its cloud is made and takes its first step, in which the emitters
// release their first clusters.
void SmokeStart(benchmark::State& state) {
    EffectSurroundings surroundings;
    EffectWorld effects(surroundings);
    for (auto _ : state) {
        EffectHandle cloud = StartSmokeCloud(effects, {0, 0.1f, 0}, {}, -1, 40);
        // An entry is first stepped in the frame after the one that made it.
        for (int frame = 0; frame < 2; ++frame) {
            effects.StartFrame();
            effects.Update(1.0f / 30, 1.0f / 30);
        }
        state.PauseTiming();
        effects.Remove(cloud);
        state.ResumeTiming();
    }
}
BENCHMARK(SmokeStart)->Name("Scene/SmokeStart")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace w9
