// The starter range and village drawn on a real device through the scene's own frame steps: sky,
// clouds, light-mapped level, lamps and fog at several hours, and a blast with smoke beside it.
// With W9_PICTURE_DIR set the pictures are written there as JPEG files to be looked at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/application.h"
#include "control/camera.h"
#include "items/item.h"
#include "items/item_database.h"
#include "level/geometry/trace.h"
#include "level/level.h"
#include "level/level_frame.h"
#include "level/loaded_levels.h"
#include "model/model_instance.h"
#include "physics/ground_object.h"
#include "platform/gfx/device.h"
#include "platform/gfx/image_encode.h"
#include "scene/effects/effect_world.h"
#include "scene/effects/explosion.h"
#include "scene/effects/ground_explosives.h"
#include "scene/effects/smoke_clouds.h"
#include "scene/lights/game_lights.h"
#include "scene/lights/light_manager.h"
#include "scene/render/camera_view.h"
#include "scene/scene_frame.h"
#include "scene/sky/sky_system.h"
#include "support/baked_game.h"
#include "support/harness.h"
#include "support/saved_picture.h"
#include "world/game_mode.h"
#include "world/game_timer.h"

namespace w9 {
namespace {

// Enough frames for the coronas to fade in.
constexpr int Frames = 40;

struct Shot {
    std::vector<gfx::Color> Pixels;
    int Width = 0, Height = 0;
    gfx::Color At(int x, int y) const { return Pixels[std::size_t(y) * Width + x]; }
    // The mean brightness of a block of the picture, 0..255.
    int Brightness(int x0, int y0, int x1, int y1) const {
        long sum = 0, n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x, ++n) {
                gfx::Color c = At(x, y);
                sum += RedOf(c) + GreenOf(c) + BlueOf(c);
            }
        return n ? int(sum / (3 * n)) : 0;
    }
};

class ScenePicture : public ::testing::Test {
protected:
    void SetUp() override {
        HarnessOptions options;
        options.Device = gfx::BackendKind::OpenGl;
        options.Source = BakedStarterData();
        // Effect pictures and models that the starter data does not hold yet.
        m_Game = std::make_unique<GameHarness>(options);
        ASSERT_TRUE(m_Game->Start());
    }

    // Makes the starter level current; false when the starter data has none of that name.
    bool Enter(const std::string& name) {
        if (!std::filesystem::exists(m_Game->DataFile("Media.pack/" + name + ".w9p"))) return false;
        ActivateLevel("Media.pack\\" + name, 0);
        return CurrentLevel() != nullptr;
    }

    // Sets the clock, steps the sky for a while (so that clouds gather) and draws one frame from
    // the eye towards the point.
    Shot Draw(int hour, int minute, const Vector3& eye, const Vector3& at, const char* name,
              int frames = Frames) {
        Application& app = m_Game->App();
        gfx::Device& device = app.Device();
        FindGameTimer()->SetTimeOfDay(hour, minute, 0);
        TellLevelDayPeriod(FindGameTimer()->DayPeriod());
        Shot shot{{}, device.BackBufferWidth(), device.BackBufferHeight()};
        const CameraView view = MakeCameraView(
            Matrix4::LookAtLH(eye, at, {0, 1, 0}),
            Matrix4::PerspectiveFovLH(0.9f, float(shot.Width) / float(shot.Height), 0.5f, 2000),
            shot.Width, shot.Height);
        auto look = [&] {
            KeepCameraView(view);
            device.SetTransform(gfx::Transform::View, ToDeviceMatrix(view.View));
            device.SetTransform(gfx::Transform::Projection, ToDeviceMatrix(view.Projection));
        };
        look();
        RefreshSkyNow();
        // Five minutes of sky in steps of a second, without drawing.
        SkyFrame steps;
        steps.DaySeconds = FindGameTimer()->GlobalTime();
        steps.Camera = eye;
        for (int i = 0; i < 300; ++i) CurrentSky()->Step(1, steps);
        for (int frame = 0; frame < frames; ++frame) {
            // A frame step of the game between ours: light maps compose one a frame.
            m_Game->RunFrames(1);
            look();
            UpdateLightLists();
            EXPECT_TRUE(device.BeginScene());
            unsigned clear = 0xFF000000u;
            SkyHorizonColour(view, clear);
            device.Clear(gfx::ClearFlags::Target | gfx::ClearFlags::Depth, clear | 0xFF000000u);
            StepSky(0.02f, view);
            DrawSky(view);
            // The game's frame has stepped the effects already; these queue for our pass.
            StartEffectFrame();
            StepWorldEffects(0.02f, 0.02f);
            // The game draws the beams and coronas the lights queue in the next frame's pass;
            // the pictured frame has them queued before its pass.
            if (frame == frames - 1) DrawLights(0.02f);
            DrawScenePass(view);
            DrawSmokeClouds(device, view, false, CurrentSky()->Daylight());
            device.Enable(gfx::State::Fog, false);
            DrawLights(0.02f);
            if (frame == frames - 1) {
                shot.Pixels.resize(std::size_t(shot.Width) * shot.Height);
                EXPECT_TRUE(device.ReadPixels({0, 0, shot.Width, shot.Height}, shot.Pixels));
            }
            device.EndScene();
        }
        SavePicture(shot.Pixels, shot.Width, shot.Height, name);
        return shot;
    }

    std::unique_ptr<GameHarness> m_Game;
};

TEST_F(ScenePicture, TheRangeByDayDuskAndNight) {
    if (!Enter("Tutorial")) GTEST_SKIP() << "no starter range";
    const Vector3 eye{0, 6, -26}, at{10, 1, 0};
    Shot day = Draw(14, 0, eye, at, "range_1400");
    // The hut of two storeys with its drums and cart.
    Draw(15, 0, {8, 4, -6}, {22, 2, -16}, "range_hut_1500");
    Shot dusk = Draw(20, 0, eye, at, "range_2000");
    Shot night = Draw(1, 0, eye, at, "range_0100");
    Draw(6, 0, eye, at, "range_0600");
    // The hut's lamp from close by, at night.
    Draw(1, 0, {14, 4, -4}, {18.5f, 1, -9}, "range_lamp_0100");
    int h = day.Height;
    // The lit ground in the lower half: bright by day, darker at dusk, dark at night.
    int groundDay = day.Brightness(0, h * 3 / 4, day.Width, h);
    int groundNight = night.Brightness(0, h * 3 / 4, night.Width, h);
    EXPECT_GT(groundDay, 60);
    EXPECT_GT(groundDay, dusk.Brightness(0, h * 3 / 4, dusk.Width, h));
    EXPECT_LT(groundNight, groundDay / 2);
    ASSERT_NE(CurrentLightManager(), nullptr);
    EXPECT_TRUE(CurrentLightManager()->NightLightsOn());
}

}  // namespace
}  // namespace w9

namespace w9 {
namespace {

TEST_F(ScenePicture, TheVillageAtFourHours) {
    if (!Enter("StartSector")) GTEST_SKIP() << "no starter village";
    const Vector3 eye{-4, 9, -34}, at{6, 1, 6};
    Shot day = Draw(14, 0, eye, at, "village_1400");
    Draw(6, 0, eye, at, "village_0600");
    Draw(20, 0, eye, at, "village_2000");
    Shot night = Draw(1, 0, eye, at, "village_0100");
    Draw(1, 0, {6, 5, -8}, {12, 2, 4}, "village_lamp_0100");
    // The checkpoint at the east entrance with its fuel drums.
    Draw(15, 0, {70, 4, 10}, {82, 1, 5}, "village_checkpoint_1500");
    int h = day.Height;
    EXPECT_GT(day.Brightness(0, h / 2, day.Width, h), 2 * night.Brightness(0, h / 2, day.Width, h));
}

}  // namespace
}  // namespace w9

namespace w9 {
namespace {

// A grenade's blast and a smoke grenade's cloud in the village square, by day and by night: the
// fire and its flash, the smoke after ten seconds of rising.
TEST_F(ScenePicture, ABlastAndSmokeInTheVillage) {
    if (!Enter("StartSector")) GTEST_SKIP() << "no starter village";
    EffectWorld* world = CurrentEffectWorld();
    const ItemType* grenade = FindItemTypeByName("RG-4 Grenade");
    ASSERT_NE(world, nullptr);
    ASSERT_NE(grenade, nullptr);
    auto ground = [](float x, float z) {
        TraceResult hit;
        Vector3 top{x, 30, z};
        if (CurrentLevel()->TraceSegment(top, {x, -30, z}, trace_mask::Ground, 0, hit))
            return hit.Point;
        return Vector3{x, 0, z};
    };
    const Vector3 eye{2, 4, -10}, at{9, 1, 2};
    // Effects run in the tactical game only, and smoke rises on its main screen.
    FindGameMode()->SetScreenDirectly(ScreenId::MainHud);
    FindGameMode()->SetRunDirectly(RunState::Tactical);
    StartSmokeCloud(*world, ground(12, 5), {}, -1, 10);
    for (int step = 0; step < 100; ++step) {
        StartEffectFrame();
        StepWorldEffects(0.1f, 0.1f);
    }
    ASSERT_EQ(LiveSmokeClouds().size(), 1u);
    EXPECT_GT(LiveSmokeClouds()[0]->LiveClusters(), 0);
    for (int hour : {14, 1}) {
        GroundObject* object = DropItemToGround({}, std::make_unique<Item>(*grenade),
                                                ground(7, 1) + Vector3{0, 0.2f, 0}, true);
        ASSERT_NE(object, nullptr);
        std::size_t before = world->Count();
        Explode(*world, *FindLevelExplosionSite(), object->Id(), object->Position);
        EXPECT_GT(world->Count(), before) << "the blast made no effects";
        Draw(hour, 0, eye, at, hour == 14 ? "village_blast_1400" : "village_blast_0100", 6);
    }
}

}  // namespace
}  // namespace w9
