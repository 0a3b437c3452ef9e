// The effects drawn on a real device with the baked pictures: a wall and a floor, a smoke cloud,
// a blast, blood on the wall, sparks and bullet marks, a tracer, a laser and a muzzle flash.
// With W9_PICTURE_DIR set the picture is also written there as a JPEG file to be looked at.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <vector>

#include "core/base/installed.h"
#include "core/files/game_folder.h"
#include "core/math/random.h"
#include "level/level_test_scenes.h"
#include "platform/gfx/device.h"
#include "platform/gfx/image_encode.h"
#include "platform/gfx_gl_fixture.h"
#include "render/textures/texture_cache.h"
#include "render/world/device_matrix.h"
#include "render/world/queued_primitives.h"
#include "render/world/world_batches.h"
#include "scene/effects/blood.h"
#include "scene/effects/bullet_hit.h"
#include "scene/effects/explosion.h"
#include "scene/effects/laser_sight.h"
#include "scene/effects/muzzle_flash.h"
#include "scene/effects/smoke_clouds.h"
#include "scene/effects/sparks.h"
#include "scene/render/camera_view.h"
#include "support/baked_game.h"
#include "support/saved_picture.h"

namespace w9 {
namespace {

constexpr int Width = 480;
constexpr int Height = 320;

// A floor and a wall 4 m ahead of the camera.
struct Yard : EffectSurroundings {
    Yard() {
        Level.Reset(50);
        test::AddFloor(Level, 0, 30, 0);
        test::AddQuad(Level, {-10, 0, 4}, {-10, 4, 4}, {10, 4, 4}, {10, 0, 4}, TriangleClass::Solid,
                      1);
        Level.Build();
    }
    const LevelGeometry* Geometry() override { return &Level; }
    TextureCache* Textures() override { return Installed<TextureCache>::Find(); }
    WorldBatches* Batches() override { return &Batches_; }
    PrimitiveQueue* Primitives() override { return &Primitives_; }
    Vector3 CameraPosition() override { return Eye; }
    Matrix4 CameraView() override { return View; }
    float RealFrameTime() override { return 0.05f; }
    float GameFrameTime() override { return 0.05f; }
    std::span<const std::string> ImpactTextures(int) override { return Holes; }

    LevelGeometry Level;
    WorldBatches Batches_;
    PrimitiveQueue Primitives_;
    Vector3 Eye{-0.6f, 1.6f, -0.6f};
    Matrix4 View = Matrix4::LookAtLH(Eye, {-0.8f, 1.1f, 4}, {0, 1, 0});
    std::vector<std::string> Holes = {"bmp\\FX\\Holes\\Stone0.tga", "bmp\\FX\\Holes\\Stone1.tga"};
};

struct OneGrenade : ExplosionSite {
    std::optional<ExplosiveValues> Explosive(std::int32_t) override {
        ExplosiveValues v;
        v.Sound = {};
        return v;
    }
};

class EffectPicture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        s_Window =
            SDL_CreateWindow("effects", 0, 0, Width, Height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!s_Window) return;
        std::string error;
        s_Device = gfx::Device::Create({.Kind = gfx::BackendKind::OpenGl,
                                        .Window = s_Window,
                                        .Width = Width,
                                        .Height = Height,
                                        .Vsync = false},
                                       error);
    }
    static void TearDownTestSuite() {
        gfx::KeepLibrariesLoaded();
        s_Device.reset();
        if (s_Window) SDL_DestroyWindow(s_Window);
        s_Window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    void SetUp() override {
        if (!s_Device) GTEST_SKIP() << "no OpenGL device";
    }

    static inline SDL_Window* s_Window = nullptr;
    static inline std::unique_ptr<gfx::Device> s_Device;
};

void DrawBackdrop(gfx::Device& device) {
    struct Vertex {
        float X, Y, Z;
        std::uint32_t Colour;
    };
    const std::uint32_t ground = 0xFF3E4A30, wall = 0xFF6C6254, top = 0xFF7A6E5E;
    const Vertex vertices[] = {
        {-30, 0, -30, ground}, {-30, 0, 30, ground}, {30, 0, 30, ground}, {-30, 0, -30, ground},
        {30, 0, 30, ground},   {30, 0, -30, ground}, {-10, 0, 4, wall},   {-10, 4, 4, top},
        {10, 4, 4, top},       {-10, 0, 4, wall},    {10, 4, 4, top},     {10, 0, 4, wall},
    };
    device.Enable(gfx::State::Lighting, false);
    device.Enable(gfx::State::Blend, false);
    device.SetState(gfx::State::CullMode, gfx::CullMode::None);
    device.SetStageState(0, gfx::StageState::ColorOp, gfx::TextureOp::SelectArg2);
    device.SetStageState(0, gfx::StageState::ColorArg2, gfx::TextureArg::Diffuse);
    device.SetStageState(0, gfx::StageState::AlphaOp, gfx::TextureOp::SelectArg2);
    device.SetStageState(0, gfx::StageState::AlphaArg2, gfx::TextureArg::Diffuse);
    device.SetTexture(0, {});
    device.DrawUser(gfx::Primitive::TriangleList,
                    gfx::VertexFormat::Position | gfx::VertexFormat::Diffuse,
                    std::span<const Vertex>(vertices));
}

void DrawQueued(gfx::Device& device, TextureCache& textures, Yard& yard) {
    PrimitiveQueue::SetPassStates(device);
    device.Enable(gfx::State::Blend, true);
    device.SetState(gfx::State::SrcBlend, gfx::BlendFactor::SrcAlpha);
    device.SetState(gfx::State::DestBlend, gfx::BlendFactor::InvSrcAlpha);
    device.Enable(gfx::State::Lighting, false);
    device.SetStageState(0, gfx::StageState::ColorArg1, gfx::TextureArg::Texture);
    device.SetStageState(0, gfx::StageState::ColorArg2, gfx::TextureArg::Diffuse);
    device.SetStageState(0, gfx::StageState::AlphaArg1, gfx::TextureArg::Texture);
    device.SetStageState(0, gfx::StageState::AlphaArg2, gfx::TextureArg::Diffuse);
    for (const auto& group : yard.Batches_.Quads())
        WorldBatches::DrawQuads(device, textures, group);
    for (const auto& group : yard.Batches_.Billboards())
        WorldBatches::DrawBillboards(device, textures, group, yard.View.Column(0),
                                     yard.View.Column(1));
    PrimitiveQueue::SetPassStates(device);
    for (const QueuedPrimitive& p : yard.Primitives_.ColouredTextured())
        PrimitiveQueue::Draw(device, p);
}

TEST_F(EffectPicture, HitsFlashBloodSmokeAndABlast) {
    gfx::Device& device = *s_Device;
    Installed<GameFolder> folder(BakedStarterData());
    Installed<TextureCache> textures(device, TextureSettings{});
    Yard yard;
    Installed<EffectWorld> world(yard);
    SeedRandom(3);
    auto frame = [&](int count) {
        for (int i = 0; i < count; ++i) {
            yard.Batches_.Clear();
            yard.Primitives_.Clear();
            world->StartFrame();
            world->Update(0.05f, 0.05f);
        }
    };

    for (int i = 0; i < 6; ++i) {
        Vector3 hole{-0.9f + 0.22f * float(i), 1.0f + 0.15f * float(i % 3), 3.99f};
        world->Decals().AddImpactDecal(&*textures, 0, Decal::Permanent, nullptr, hole, {0, 0, -1},
                                       yard.Holes, nullptr);
    }
    SpawnBlood(*world, 30, {0.6f, 1.4f, 3.6f}, {0, 0, 1}, 40, -1);
    SpawnBlood(*world, 25, {0.9f, 1.2f, 3.7f}, {0, 0.2f, 1}, 40, -1);
    frame(70);  // the drops land and their stains grow
    SpawnBlood(*world, 30, {0.2f, 1.5f, 3.6f}, {0, 0, 1}, 40, -1);
    OneGrenade site;
    ExplosionRecord blast;
    blast.ObjectId = 1;
    blast.Position = {-3.0f, 0.2f, 3.7f};
    ApplyExplosion(*world, site, blast);
    frame(5);
    SpawnSparks(*world, 5, {-0.3f, 1.3f, 3.99f}, {0, 0, 1}, {0, 0, -1});
    frame(2);

    MuzzleFlashSet flashes;
    MuzzleFlash& flash = flashes.Make();
    const MuzzleFlash* shownFlash = &flash;  // none once the flash is gone
    flash.Attach(flashes.Pair(1), {1, 1.6f, 1.2f, 0.4f});
    EXPECT_TRUE(flash.Drawable());
    flash.World = Matrix4::RotationY(-1.0f) * Matrix4::Translation({-0.7f, 1.3f, 1.9f});
    flash.Advance(0.05f);
    flash.Alpha = 1;
    BulletTrail trail;
    trail.Init(*world, 0.02f, 500, false);
    trail.Update({-0.7f, 1.3f, 1.9f}, {0.2f, 1.4f, 3.4f}, Normalize({0.9f, 0.1f, 1.5f}), yard);
    DrawLaserSight(yard.Primitives_, *textures, world->Pictures().LaserBeam, {1.0f, 1.2f, 1.5f},
                   {0.3f, 1.7f, 3.99f}, true);

    auto draw = [&](const char* name) {
        std::vector<gfx::Color> pixels(Width * Height);
        CameraView view = MakeCameraView(
            yard.View, Matrix4::PerspectiveFovLH(1.0f, float(Width) / Height, 0.1f, 200), Width,
            Height);
        device.SetTransform(gfx::Transform::View, ToDeviceMatrix(view.View));
        device.SetTransform(gfx::Transform::Projection, ToDeviceMatrix(view.Projection));
        device.SetTransform(gfx::Transform::World, gfx::Matrix4::Identity());
        EXPECT_TRUE(device.BeginScene());
        device.Clear(gfx::ClearFlags::Target | gfx::ClearFlags::Depth, 0xFF6A88A8u);
        device.Enable(gfx::State::DepthTest, true);
        device.Enable(gfx::State::DepthWrite, true);
        DrawBackdrop(device);
        DrawQueued(device, *textures, yard);
        DrawSmokeClouds(device, view, false);
        if (shownFlash) shownFlash->Draw(device);
        EXPECT_TRUE(device.ReadPixels({0, 0, Width, Height}, pixels));
        device.EndScene();
        SavePicture(pixels, Width, Height, name);
        return pixels;
    };
    std::vector<gfx::Color> pixels = draw("effects_hits");
    // The blast's fire is bright and warm; blood on the wall is dark red.
    int fire = 0, blood = 0;
    for (gfx::Color c : pixels) {
        fire += RedOf(c) > 220 && GreenOf(c) > 120 && BlueOf(c) < 120;
        blood += RedOf(c) > 70 && RedOf(c) > 2 * GreenOf(c) && RedOf(c) > 2 * BlueOf(c);
    }
    EXPECT_GT(fire, 200);
    EXPECT_GT(blood, 3);

    // A smoke grenade's cloud after ten seconds, seen from across the yard: a pale bank over the
    // darker wall.
    flashes.Destroy(flash);
    shownFlash = nullptr;
    StartSmokeCloud(*world, {2, 0.1f, 2}, {}, -1, 6);
    frame(200);
    yard.Eye = {-2, 2.5f, -22};
    yard.View = Matrix4::LookAtLH(yard.Eye, {2, 2, 3}, {0, 1, 0});
    yard.Batches_.Clear();
    yard.Primitives_.Clear();
    std::vector<gfx::Color> smoke = draw("effects_smoke");
    int pale = 0;
    for (gfx::Color c : smoke) pale += RedOf(c) > 150 && GreenOf(c) > 150 && BlueOf(c) > 150;
    EXPECT_GT(pale, Width * Height / 20);
}

}  // namespace
}  // namespace w9
