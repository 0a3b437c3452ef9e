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
#include <vector>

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
    auto frame = [&] {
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
    };
    frame();  // the first frame also makes the program for these states
    for (auto _ : state) frame();
    std::uint64_t drawCalls = device.Stats().DrawCalls;
    device.Destroy(texture);
    state.counters["draw_calls"] = double(drawCalls);
    state.SetLabel(device.Kind() == BackendKind::OpenGl ? "OpenGL" : "silent");
}
BENCHMARK(SmallQuads)->Name("Gfx/SmallQuads")->Unit(benchmark::kMicrosecond);

// A lit, textured grid of 50,000 triangles filling the screen, drawn from static buffers: the
// cost of one level-sized frame through the fixed pipeline.
void LitTriangles(benchmark::State& state) {
    BenchDevice bench;
    Device& device = *bench.Dev;
    constexpr int Cells = 158;  // 158 x 158 x 2 = 49,928 triangles
    std::vector<LitTexturedVertex> vertices;
    for (int y = 0; y <= Cells; ++y) {
        for (int x = 0; x <= Cells; ++x) {
            float u = float(x) / Cells, v = float(y) / Cells;
            vertices.push_back({u * 2 - 1, 1 - v * 2, 0.5f, 0, 0, -1, u * 4, v * 4});
        }
    }
    std::vector<std::uint16_t> indices;
    for (int y = 0; y < Cells; ++y) {
        for (int x = 0; x < Cells; ++x) {
            auto corner = std::uint16_t(y * (Cells + 1) + x);
            auto below = std::uint16_t(corner + Cells + 1);
            for (std::uint16_t i : {corner, std::uint16_t(corner + 1), below, below,
                                    std::uint16_t(corner + 1), std::uint16_t(below + 1)}) {
                indices.push_back(i);
            }
        }
    }
    VertexBufferId vertexBuffer = device.CreateVertexBuffer(
        {.Bytes = std::uint32_t(vertices.size() * sizeof(LitTexturedVertex)),
         .Format = LitTexturedFormat});
    device.WriteVertices(vertexBuffer, 0, std::as_bytes(std::span(vertices)));
    IndexBufferId indexBuffer = device.CreateIndexBuffer({.Count = std::uint32_t(indices.size())});
    device.WriteIndices(indexBuffer, 0, indices);
    std::vector<Color> pixels(64 * 64, 0xFF808080);
    TextureId texture = device.CreateTexture({.Width = 64, .Height = 64}, pixels);
    device.SetTexture(0, texture);
    Light sun;
    sun.Diffuse = {1, 1, 1, 1};
    sun.Direction = {0, -0.5f, 1};
    device.SetLight(0, sun);
    device.EnableLight(0, true);
    device.SetStream(vertexBuffer);
    device.SetIndices(indexBuffer);
    auto frame = [&] {
        device.BeginScene();
        device.Clear(ClearFlags::All, 0xFF000000);
        device.DrawIndexed(Primitive::TriangleList, 0, 0, std::uint32_t(indices.size() / 3));
        device.EndScene();
        device.Present();
    };
    frame();  // the first frame also makes the program for these states
    for (auto _ : state) frame();
    device.Destroy(texture);
    device.Destroy(vertexBuffer);
    device.Destroy(indexBuffer);
    state.SetLabel(device.Kind() == BackendKind::OpenGl ? "OpenGL" : "silent");
}
BENCHMARK(LitTriangles)->Name("Gfx/LitTriangles")->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace w9::gfx
