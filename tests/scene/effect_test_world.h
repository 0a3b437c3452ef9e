// A small world for effect tests: an installed effect world whose surroundings are a floor with
// a wall, recording batches, a manual clock and recorded sounds, messages and lights.
#pragma once

#include <string>
#include <vector>

#include "core/base/installed.h"
#include "core/math/random.h"
#include "level/geometry/level_geometry.h"
#include "level/level_test_scenes.h"
#include "platform/gfx/device.h"
#include "render/textures/texture_cache.h"
#include "render/world/world_batches.h"
#include "scene/effects/effect_world.h"
#include "scene/effects/ground_explosives.h"
#include "support/temp_folder.h"

namespace w9::test {

struct FakeSurroundings : EffectSurroundings {
    bool GamePaused() override { return Paused; }
    const LevelGeometry* Geometry() override { return WithLevel ? &Level : nullptr; }
    TextureCache* Textures() override { return Installed<TextureCache>::Find(); }
    WorldBatches* Batches() override { return &Batches_; }
    Vector3 CameraPosition() override { return Camera; }
    float RealFrameTime() override { return Real; }
    float GameFrameTime() override { return Game; }
    bool DecidesOutcomes() override { return Decides; }
    void PlaySoundAt(std::string_view name, const Vector3&, float, float) override {
        Sounds.emplace_back(name);
    }
    void ShowMessage(std::string_view text, Argb) override { Messages.emplace_back(text); }
    std::int32_t AddFlashLight(const Vector3&, const Vector4&, float range) override {
        Ranges.push_back(range);
        return ++Lights;
    }
    void SetFlashLight(std::int32_t, const Vector3&, float range) override {
        Ranges.push_back(range);
    }
    void ReleaseFlashLight(std::int32_t) override { ++Released; }
    std::span<const std::string> ImpactTextures(int material) override {
        if (material == 3) return HoleRow;
        return {};
    }
    std::string LocalText(int id) override { return "text " + std::to_string(id); }

    LevelGeometry Level;
    bool WithLevel = true;
    WorldBatches Batches_;
    Vector3 Camera{0, 2, -10};
    float Real = 0.05f, Game = 0.05f;
    bool Paused = false;
    bool Decides = true;
    std::vector<std::string> HoleRow = {"bmp\\FX\\Holes\\Stone0.tga"};
    std::vector<std::string> Sounds, Messages;
    std::vector<float> Ranges;
    int Lights = 0, Released = 0;
};

// A game folder without pictures (they come as the stand-by picture) over a silent device.
struct PictureServices {
    PictureServices() { Folder.InstallGameFolder(); }
    static std::unique_ptr<gfx::Device> MakeDevice() {
        std::string error;
        return gfx::Device::Create({.Kind = gfx::BackendKind::Silent, .Width = 64, .Height = 48},
                                   error);
    }

    TempFolder Folder;
    std::unique_ptr<gfx::Device> Device = MakeDevice();
    Installed<TextureCache> Textures{*Device, TextureSettings{}};
};

// A floor at y = 0 over 40 m with a stone wall across x = 3.
struct EffectTestWorld {
    EffectTestWorld() {
        surroundings.Level.Reset(50);
        AddFloor(surroundings.Level, 0, 40, 0);
        AddWallAcrossX(surroundings.Level, 3, -5, 5, TriangleClass::Solid, 1);
        surroundings.Level.Build();
        SeedRandom(11);
    }
    // One frame of the given game and real time.
    void Frame(float game = 0.05f, float real = 0.05f) {
        surroundings.Game = game;
        surroundings.Real = real;
        surroundings.Batches_.Clear();
        world->StartFrame();
        world->Update(game, real);
    }
    void Frames(int count, float game = 0.05f) {
        for (int i = 0; i < count; ++i) Frame(game, game);
    }

    PictureServices pictures;
    FakeSurroundings surroundings;
    Installed<LevelBlastSite> blastSite;  // where the explosives of the tests go off
    Installed<EffectWorld> world{surroundings};
};

}  // namespace w9::test
