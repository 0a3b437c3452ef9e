// What the interface tests share: a silent graphics device with an installed texture cache,
// overlay queue and font table, a GuiContext to put the pointer and keys in, pictures painted by
// hand, and a block font whose characters have known widths.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base/installed.h"
#include "gui/gui_context.h"
#include "platform/gfx/device.h"
#include "platform/system/input_state.h"
#include "render/overlay/font_table.h"
#include "render/overlay/glyph_atlas.h"
#include "render/overlay/overlay_queue.h"
#include "render/overlay/texture_font.h"
#include "render/textures/texture_cache.h"
#include "support/temp_folder.h"

namespace w9::test {

// Every glyph of the test font is a block this high, and (code % 5 + 2) wide.
constexpr int TestGlyphHeight = 10;
inline int TestGlyphWidth(int code) { return code % 5 + 2; }

inline int TestTextWidth(std::string_view text) {
    int width = 0;
    for (char c : text) width += TestGlyphWidth(static_cast<unsigned char>(c));
    return width;
}

inline GlyphCacheRecord MakeTestFontRecord() {
    GlyphCacheRecord record;
    record.Width = 256;
    record.Height = 256;
    for (int i = 0; i < GlyphCount; ++i) {
        record.Cells[i] = {TestGlyphWidth(i + FirstGlyphCode) + 2, TestGlyphHeight + 2};
    }
    record.Pixels.assign(std::size_t(record.Width) * record.Height, {AtlasCode::Empty, 0});
    CellLayout layout = LayOutCells(record.Cells, record.Width);
    for (int i = 1; i < GlyphCount; ++i) {  // the blank stays empty
        const CellPosition& at = layout.Positions[i];
        for (int y = 1; y <= TestGlyphHeight; ++y) {
            for (int x = 1; x <= TestGlyphWidth(i + FirstGlyphCode); ++x) {
                record.Pixels[std::size_t(at.Y + y) * record.Width + at.X + x] = {AtlasCode::Glyph,
                                                                                  255};
            }
        }
    }
    return record;
}

// A 32-bit uncompressed TGA file of one colour, rows from the top.
inline std::string MakeTga(int width, int height, gfx::Color colour) {
    std::string file(18, '\0');
    file[2] = 2;
    file[12] = char(width & 0xFF);
    file[13] = char(width >> 8);
    file[14] = char(height & 0xFF);
    file[15] = char(height >> 8);
    file[16] = 32;
    file[17] = 0x28;  // eight alpha bits, first row at the top
    for (int i = 0; i < width * height; ++i) {
        file += char(gfx::BlueOf(colour));
        file += char(gfx::GreenOf(colour));
        file += char(gfx::RedOf(colour));
        file += char(gfx::AlphaOf(colour));
    }
    return file;
}

class GuiFixture : public ::testing::Test {
protected:
    explicit GuiFixture(gfx::BackendKind kind = gfx::BackendKind::Silent) {
        Folder.InstallGameFolder();
        if (kind == gfx::BackendKind::Silent) MakeDevice(kind, nullptr);
    }

    // A sprite description "<name>.w9b" under bmp/HUD/ showing the whole of a picture of one
    // colour beside it.
    void WriteControlPicture(const std::string& name, int width, int height,
                             gfx::Color colour = 0xFFFFFFFFu) {
        std::string master = name + ".tga";
        Folder.Write("bmp/HUD/" + master, MakeTga(width, height, colour));
        std::string leaf = master.substr(master.find_last_of('/') + 1);
        Folder.Write("bmp/HUD/" + name + ".w9b",
                     "\"" + leaf + "\" X 0 Y 0 W " + std::to_string(width) + " H " +
                         std::to_string(height) + " DisableAutoScale\n");
    }

    void MakeDevice(gfx::BackendKind kind, SDL_Window* window) {
        std::string error;
        Device = gfx::Device::Create(
            {.Kind = kind, .Window = window, .Width = 800, .Height = 600, .Vsync = false}, error);
        ASSERT_TRUE(Device) << error;
        Cache.emplace(*Device, TextureSettings{});
        GlyphCacheRecord record = MakeTestFontRecord();
        for (int slot = 0; slot < FontSlotCount; ++slot) {
            auto font = std::make_unique<TextureFont>("Test", 10, 0);
            font->SetAtlas(record, *Device);
            Fonts->SetFont(slot, std::move(font));
        }
        Context->Keys = &Keys;
    }

    // A picture of the given size, every texel the colour.
    TextureResource* Paint(int width, int height, gfx::Color colour) {
        Pictures.push_back((*Cache)->CreateBlank(width, height));
        TextureResource* picture = Pictures.back().get();
        gfx::PixelView<gfx::Color> pixels = Device->EditPixels((*Cache)->TextureOf(picture));
        for (gfx::Color& texel : pixels.Pixels) texel = colour;
        return picture;
    }
    void SetTexel(TextureResource* picture, int x, int y, gfx::Color colour) {
        Device->EditPixels((*Cache)->TextureOf(picture)).At(x, y) = colour;
    }

    void PointAt(int x, int y) {
        Context->PointerX = x;
        Context->PointerY = y;
    }

    // The texts queued so far, in order.
    std::vector<OverlayQueue::Text> QueuedTexts() {
        std::vector<OverlayQueue::Text> texts;
        for (const OverlayQueue::Entry& entry : Overlay->Entries()) {
            if (const auto* text = std::get_if<OverlayQueue::Text>(&entry)) texts.push_back(*text);
        }
        return texts;
    }
    // The pictures queued so far with the pixel of their top-left corners.
    struct QueuedPicture {
        TextureResource* Resource;
        float X, Y, Width, Height;
    };
    std::vector<QueuedPicture> QueuedPictures() {
        std::vector<QueuedPicture> pictures;
        for (const OverlayQueue::Entry& entry : Overlay->Entries()) {
            const auto* batch = std::get_if<OverlayQueue::Batch>(&entry);
            if (!batch) continue;
            for (std::size_t i = 0; i + 6 <= batch->Vertices.size(); i += 6) {
                float left = batch->Vertices[i].X, top = batch->Vertices[i].Y;
                float right = left, bottom = top;
                for (std::size_t k = i; k < i + 6; ++k) {
                    left = std::min(left, batch->Vertices[k].X);
                    top = std::min(top, batch->Vertices[k].Y);
                    right = std::max(right, batch->Vertices[k].X);
                    bottom = std::max(bottom, batch->Vertices[k].Y);
                }
                // Corners sit half a pixel up and left, on the texel centres.
                pictures.push_back(
                    {batch->Resource, left + 0.5f, top + 0.5f, right - left, bottom - top});
            }
        }
        return pictures;
    }

    TempFolder Folder;
    std::unique_ptr<gfx::Device> Device;  // outlives everything that holds its textures
    Installed<GuiContext> Context;
    Installed<OverlayQueue> Overlay;
    Installed<FontTable> Fonts;
    KeyState Keys;
    std::optional<Installed<TextureCache>> Cache;
    std::vector<std::unique_ptr<TextureResource>> Pictures;
};

}  // namespace w9::test
