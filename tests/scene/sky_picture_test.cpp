// The sky drawn on a real device at four times of day; with W9_PICTURE_DIR set the pictures are
// also written there as JPEG files to be looked at.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <vector>

#include "core/base/installed.h"
#include "core/files/game_folder.h"
#include "model/model_instance.h"
#include "platform/gfx/device.h"
#include "platform/gfx/image_encode.h"
#include "platform/gfx_gl_fixture.h"
#include "render/textures/texture_cache.h"
#include "scene/sky/sky_system.h"
#include "support/baked_game.h"
#include "support/saved_picture.h"

namespace w9 {
namespace {

constexpr int Width = 320;
constexpr int Height = 240;

class SkyPicture : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        s_Window =
            SDL_CreateWindow("sky", 0, 0, Width, Height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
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

    // Draws the sky at the time, looking towards the heading and pitch (radians), and reads the
    // picture back (rows from the top).
    std::vector<gfx::Color> Draw(int hour, int minute, float heading, float pitch,
                                 const char* name) {
        gfx::Device& device = *s_Device;
        Installed<GameFolder> folder(BakedStarterData());
        TextureCache textures(device, TextureSettings{});
        SkySystem sky(SkySettings{});
        Vector3 eye{10, 2, -30};
        Vector3 look{-std::sin(heading) * std::cos(pitch), std::sin(pitch),
                     std::cos(heading) * std::cos(pitch)};
        Matrix4 view = Matrix4::LookAtLH(eye, eye + look, {0, 1, 0});
        sky.Load(view, &textures);
        device.SetTransform(gfx::Transform::View, ToDeviceMatrix(view));
        device.SetTransform(gfx::Transform::Projection, ToDeviceMatrix(Matrix4::PerspectiveFovLH(
                                                            1.0f, float(Width) / Height, 1, 1000)));
        SkyFrame frame;
        frame.DaySeconds = hour * 3600.0 + minute * 60.0 - ZenithSecondsOfDay;
        frame.Camera = eye;
        frame.Right = view.Column(0);
        frame.Up = view.Column(1);
        frame.Look = view.Column(2);
        sky.RefreshNow(frame);
        Argb clear = sky.IsNight() ? 0xFF000000u : sky.HorizonColourToward(frame.Look);
        EXPECT_TRUE(device.BeginScene());
        device.Clear(gfx::ClearFlags::Target | gfx::ClearFlags::Depth, clear);
        sky.Step(0.01f, frame);
        sky.Draw(device, frame);
        std::vector<gfx::Color> pixels(Width * Height);
        EXPECT_TRUE(device.ReadPixels({0, 0, Width, Height}, pixels));
        device.EndScene();
        sky.ReleaseDevice(device);
        SavePicture(pixels, Width, Height, name);
        return pixels;
    }

    static gfx::Color At(const std::vector<gfx::Color>& pixels, int x, int y) {
        return pixels[std::size_t(y) * Width + x];
    }

    void SetUp() override {
        if (!s_Device) GTEST_SKIP() << "no OpenGL device";
    }

    static inline SDL_Window* s_Window = nullptr;
    static inline std::unique_ptr<gfx::Device> s_Device;
};

TEST_F(SkyPicture, ClearSkyByDayDarkSkyByNight) {
    // Towards the sun's side in the afternoon: a blue sky, brighter towards the sun.
    auto day = Draw(14, 0, 1.2f, 0.5f, "sky_1400");
    gfx::Color top = At(day, Width / 2, 10);
    EXPECT_GT(BlueOf(top), RedOf(top));
    EXPECT_GT(BlueOf(top), 120);

    // At one at night the dome is not drawn: black with stars and no blue.
    auto night = Draw(1, 0, 1.2f, 0.5f, "sky_0100");
    int bright = 0, black = 0;
    for (gfx::Color c : night) {
        bright += GreenOf(c) > 100;
        black += (c & 0xFFFFFF) == 0;
    }
    EXPECT_GT(bright, 0);  // some stars
    EXPECT_GT(black, Width * Height * 9 / 10);

    // Towards the setting sun (heading 3.30, 0.27 up): the glow is warmer than the sky beside it.
    auto dusk = Draw(20, 0, 3.30f, 0.2f, "sky_2000");
    gfx::Color nearSun = At(dusk, Width / 2, Height / 2 - 20);
    gfx::Color aside = At(dusk, 5, Height - 5);
    EXPECT_GT(RedOf(nearSun) - BlueOf(nearSun), RedOf(aside) - BlueOf(aside));

    Draw(6, 0, 4.7f, 0.2f, "sky_0600");
    Draw(7, 40, 1.0f, 0.15f, "sky_0740");
}

}  // namespace
}  // namespace w9
