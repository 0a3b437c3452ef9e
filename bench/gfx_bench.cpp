// The graphics device on the traffic the game gives it: many single-quad draws of one texture,
// as text and sprites are drawn. Runs on OpenGL (the offscreen driver without a display), or on
// the silent back end when there is no OpenGL.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>

#include "platform/gfx/device.h"
#include "platform/gfx_vertices.h"

namespace w9::gfx {
namespace {

struct BenchDevice {
    SDL_Window* Window = nullptr;
    std::unique_ptr<Device> Dev;

    BenchDevice() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::string error;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            Window =
                SDL_CreateWindow("bench", 0, 0, 1024, 768, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        }
        if (Window) {
            Dev = Device::Create(
                {.Kind = BackendKind::OpenGl, .Window = Window, .Width = 1024, .Height = 768},
                error);
        }
        if (!Dev) Dev = Device::Create({.Kind = BackendKind::Silent, .Width = 1024}, error);
    }
    ~BenchDevice() {
        Dev.reset();
        if (Window) SDL_DestroyWindow(Window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

void SmallQuads(benchmark::State& state) {
    BenchDevice bench;
    Device& device = *bench.Dev;
    std::array<Color, 16 * 16> pixels;
    pixels.fill(0xFFFFFFFF);
    TextureId texture = device.CreateTexture({.Width = 16, .Height = 16}, pixels);
    device.SetTexture(0, texture);
    device.Enable(State::Lighting, false);
    device.Enable(State::Blend, true);
    device.SetState(State::SrcBlend, BlendFactor::SrcAlpha);
    device.SetState(State::DestBlend, BlendFactor::InvSrcAlpha);
    std::uint64_t drawCalls = 0;
    for (auto _ : state) {
        device.ResetStats();
        device.BeginScene();
        device.Clear(ClearFlags::All, 0xFF000000);
        for (int i = 0; i < 2000; ++i) {
            float x = float(i % 64) * 16 - 0.5f, y = float(i / 64) * 16 - 0.5f;
            std::array<ScreenVertex, 4> quad{{{x, y, 0, 1, 0xFFFFFFFF, 0, 0},
                                              {x + 8, y, 0, 1, 0xFFFFFFFF, 1, 0},
                                              {x, y + 8, 0, 1, 0xFFFFFFFF, 0, 1},
                                              {x + 8, y + 8, 0, 1, 0xFFFFFFFF, 1, 1}}};
            device.DrawUser(Primitive::TriangleStrip, ScreenFormat,
                            std::span<const ScreenVertex>(quad));
        }
        device.EndScene();
        device.Present();
        drawCalls = device.Stats().DrawCalls;
    }
    device.Destroy(texture);
    state.counters["draw_calls"] = double(drawCalls);
    state.SetLabel(device.Kind() == BackendKind::OpenGl ? "OpenGL" : "silent");
}
BENCHMARK(SmallQuads)->Name("Gfx/SmallQuads")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace w9::gfx
