// The overlay of a busy HUD: 300 pictures of one sheet, then 100 texts of one font. Runs on
// OpenGL (the offscreen driver without a display), or on the silent back end without OpenGL.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/gfx/device.h"
#include "render/overlay/font_builder.h"
#include "render/overlay/font_table.h"
#include "render/overlay/glyph_atlas.h"
#include "render/overlay/overlay_queue.h"
#include "render/overlay/texture_font.h"
#include "render/textures/texture_cache.h"

namespace w9 {
namespace {

struct BenchDevice {
    SDL_Window* Window = nullptr;
    std::unique_ptr<gfx::Device> Device;

    BenchDevice() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        std::string error;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            Window =
                SDL_CreateWindow("bench", 0, 0, 1024, 768, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        }
        if (Window) {
            Device = gfx::Device::Create({.Kind = gfx::BackendKind::OpenGl,
                                          .Window = Window,
                                          .Width = 1024,
                                          .Height = 768,
                                          .Vsync = false},
                                         error);
        }
        if (!Device) {
            Device = gfx::Device::Create(
                {.Kind = gfx::BackendKind::Silent, .Width = 1024, .Height = 768}, error);
        }
    }
    ~BenchDevice() {
        Device.reset();
        if (Window) SDL_DestroyWindow(Window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

void OverlayHud(benchmark::State& state) {
    BenchDevice bench;
    if (!bench.Device) {
        state.SkipWithError("no graphics device");
        return;
    }
    gfx::Device* device = bench.Device.get();
    std::string error;
    std::optional<GlyphCacheRecord> record = BuildGlyphCacheRecord({"Arial", 10, 0}, error);
    if (!record) {
        state.SkipWithError(error.c_str());
        return;
    }
    TextureCache textures(*device, {});
    FontTable fonts;
    auto font = std::make_unique<TextureFont>();
    font->SetAtlas(*record, *device);
    fonts.SetFont(0, std::move(font));
    std::unique_ptr<TextureResource> sheet = textures.CreateBlank(512, 512);
    std::vector<std::unique_ptr<TextureResource>> icons;
    for (int i = 0; i < 16; ++i) {
        float left = float(i % 4) * 128, top = float(i / 4) * 128;
        icons.push_back(TextureCache::MakeSprite(sheet.get(), {left, left + 32, top, top + 32}));
    }
    OverlayQueue overlay;
    auto frame = [&] {
        device->ResetStats();
        device->BeginScene();
        for (int i = 0; i < 300; ++i) {
            overlay.QueueSprite(icons[std::size_t(i) % icons.size()].get(), float(i % 30) * 34,
                                float(i / 30) * 34);
        }
        for (int i = 0; i < 100; ++i) {
            overlay.QueueText(10, 400 + i * 3, "Sector B4: 3 mercenaries, 2 wounded", 0xFFFFFF00,
                              0);
        }
        overlay.Flush(*device, textures, fonts);
        device->EndScene();
        device->Present();
    };
    // The first frame makes the device's programs for these states.
    frame();
    std::uint64_t drawCalls = 0;
    for (auto _ : state) {
        frame();
        drawCalls = device->Stats().DrawCalls;
    }
    state.counters["draw_calls"] = double(drawCalls);
    state.SetLabel(device->Kind() == gfx::BackendKind::OpenGl ? "OpenGL" : "silent");
}

BENCHMARK(OverlayHud)->Name("Overlay/Hud")->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace w9
