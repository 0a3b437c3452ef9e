// The overlay of a busy HUD: 300 pictures of one sheet, then 100 texts of one font.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/gfx/device.h"
#include "render/overlay/font_table.h"
#include "render/overlay/glyph_atlas.h"
#include "render/overlay/overlay_queue.h"
#include "render/overlay/texture_font.h"
#include "render/textures/texture_cache.h"

namespace w9 {
namespace {

// A font whose characters are 6 x 10 blocks in a 256 x 256 atlas.
GlyphCacheRecord BlockFont() {
    GlyphCacheRecord record;
    record.Width = 256;
    record.Height = 256;
    for (GlyphCell& cell : record.Cells) cell = {8, 12};
    record.Pixels.assign(256 * 256, {AtlasCode::Glyph, 255});
    return record;
}

void OverlayHud(benchmark::State& state) {
    std::string error;
    auto device = gfx::Device::Create(
        {.Kind = gfx::BackendKind::Silent, .Width = 1024, .Height = 768}, error);
    if (!device) {
        state.SkipWithError(error.c_str());
        return;
    }
    TextureCache textures(*device, {});
    FontTable fonts;
    auto font = std::make_unique<TextureFont>();
    font->SetAtlas(BlockFont(), *device);
    fonts.SetFont(0, std::move(font));
    std::unique_ptr<TextureResource> sheet = textures.CreateBlank(512, 512);
    std::vector<std::unique_ptr<TextureResource>> icons;
    for (int i = 0; i < 16; ++i) {
        float left = float(i % 4) * 128, top = float(i / 4) * 128;
        icons.push_back(TextureCache::MakeSprite(sheet.get(), {left, left + 32, top, top + 32}));
    }
    OverlayQueue overlay;
    std::uint64_t drawCalls = 0;
    for (auto _ : state) {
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
        drawCalls = device->Stats().DrawCalls;
    }
    state.counters["draw_calls"] = double(drawCalls);
}

BENCHMARK(OverlayHud)->Name("Overlay/Hud");

}  // namespace
}  // namespace w9
