// A small OpenGL device for picture tests: a hidden 64 x 64 window (the offscreen video driver
// when there is no display), a back buffer of the same size and helpers to draw and read pixels.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>

#include "gfx_vertices.h"
#include "platform/gfx/device.h"

namespace w9::gfx {

constexpr int PictureSize = 64;

// Holds every library loaded so far until the process ends, so that closing the video
// subsystem does not unload the GL driver, whose memory the leak check would then miss.
inline void KeepLibrariesLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            if (info->dlpi_name && info->dlpi_name[0] != '\0') {
                dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            }
            return 0;
        },
        nullptr);
}

class GlPicture : public ::testing::Test {
public:
    static Device& Dev() { return *s_Device; }

protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // A software driver may write compiled programs to a disk cache from a thread of its own,
        // which can still be running when the process ends.
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        s_Window = SDL_CreateWindow("picture test", 0, 0, PictureSize, PictureSize,
                                    SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        ASSERT_NE(s_Window, nullptr) << SDL_GetError();
        std::string error;
        s_Device = Device::Create({.Kind = BackendKind::OpenGl,
                                   .Window = s_Window,
                                   .Width = PictureSize,
                                   .Height = PictureSize,
                                   .Vsync = false},
                                  error);
        ASSERT_NE(s_Device, nullptr) << error;
    }
    static void TearDownTestSuite() {
        KeepLibrariesLoaded();
        s_Device.reset();
        if (s_Window) SDL_DestroyWindow(s_Window);
        s_Window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Every test starts from the device's defaults with lighting off and culling off, in a
    // cleared back buffer.
    void SetUp() override {
        ASSERT_NE(s_Device, nullptr);
        std::string error;
        ASSERT_TRUE(s_Device->Reset(error)) << error;
        Dev().Enable(State::Lighting, false);
        Dev().SetState(State::CullMode, CullMode::None);
        ASSERT_TRUE(Dev().BeginScene());
        Dev().Clear(ClearFlags::All, 0xFF000000);
    }
    void TearDown() override {
        if (!s_Device) return;
        Dev().EndScene();
        for (TextureId texture : m_Textures) Dev().Destroy(texture);
    }

    TextureId MakeTexture(int width, int height, std::span<const Color> pixels) {
        TextureId texture = Dev().CreateTexture({.Width = width, .Height = height}, pixels);
        m_Textures.push_back(texture);
        return texture;
    }

    // A pre-transformed quad covering the pixels x0..x1-1, y0..y1-1 with texture 0..1 across.
    static void DrawScreenQuad(int x0, int y0, int x1, int y1, Color diffuse = 0xFFFFFFFF) {
        auto left = float(x0) - 0.5f, top = float(y0) - 0.5f;
        auto right = float(x1) - 0.5f, bottom = float(y1) - 0.5f;
        std::array<ScreenVertex, 4> quad{{{left, top, 0.5f, 1, diffuse, 0, 0},
                                          {right, top, 0.5f, 1, diffuse, 1, 0},
                                          {left, bottom, 0.5f, 1, diffuse, 0, 1},
                                          {right, bottom, 0.5f, 1, diffuse, 1, 1}}};
        Dev().DrawUser(Primitive::TriangleStrip, ScreenFormat, std::span<const ScreenVertex>(quad));
    }

    static Color Pixel(int x, int y) {
        Dev().EndScene();
        Color color = 0;
        EXPECT_TRUE(Dev().ReadPixels({x, y, x + 1, y + 1}, std::span<Color>(&color, 1)));
        Dev().BeginScene();
        return color;
    }

    static ::testing::AssertionResult Near(Color actual, Color expected, int tolerance = 2) {
        for (int shift : {0, 8, 16, 24}) {
            int a = int((actual >> shift) & 0xFF), e = int((expected >> shift) & 0xFF);
            if (std::abs(a - e) > tolerance) {
                char text[64];
                std::snprintf(text, sizeof text, "got %08X, expected %08X", actual, expected);
                return ::testing::AssertionFailure() << text;
            }
        }
        return ::testing::AssertionSuccess();
    }

private:
    static inline SDL_Window* s_Window = nullptr;
    static inline std::unique_ptr<Device> s_Device;
    std::vector<TextureId> m_Textures;
};

}  // namespace w9::gfx
