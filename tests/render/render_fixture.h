// What the render tests share: a temporary game folder with a log whose serious lines are kept,
// a graphics device (silent, or OpenGL on an off-screen window where pixels matter), an
// installed texture cache, and picture files written by hand.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/base/installed.h"
#include "core/base/log.h"
#include "platform/gfx/device.h"
#include "platform/gfx/image.h"
#include "render/textures/texture_cache.h"
#include "support/temp_folder.h"

namespace w9::test {

inline std::unique_ptr<gfx::Device> MakeSilentDevice(int width = 64, int height = 48) {
    std::string error;
    auto device = gfx::Device::Create(
        {.Kind = gfx::BackendKind::Silent, .Width = width, .Height = height}, error);
    EXPECT_TRUE(device) << error;
    return device;
}

class RenderFixture : public ::testing::Test {
protected:
    RenderFixture() {
        ResetLogForTests();
        Folder.InstallGameFolder();
        SetLogRoot(Folder.Path());
        SetLogConsole([this](std::string_view line, ConsoleColour colour) {
            if (colour == ConsoleColour::Red) SeriousLines.emplace_back(line);
        });
    }
    ~RenderFixture() override {
        Cache.reset();
        ResetLogForTests();
        SetLogRoot({});
    }

    // Installs a cache over a silent device unless the test made its own device first.
    TextureCache& Textures(TextureSettings settings = {}) {
        if (!Device) Device = MakeSilentDevice();
        if (!Cache) Cache.emplace(*Device, std::move(settings));
        return **Cache;
    }

    int CountSerious(std::string_view part) const {
        int count = 0;
        for (const std::string& line : SeriousLines) count += line.find(part) != line.npos;
        return count;
    }

    TempFolder Folder;
    std::vector<std::string> SeriousLines;
    std::unique_ptr<gfx::Device> Device;
    std::optional<Installed<TextureCache>> Cache;
};

// A 24-bit BMP file of the picture (alpha dropped), rows bottom-up padded to four bytes.
inline std::string MakeBmp(const gfx::Image& image) {
    int rowBytes = (image.Width * 3 + 3) & ~3;
    std::uint32_t dataSize = std::uint32_t(rowBytes * image.Height);
    std::string file;
    auto u16 = [&](std::uint32_t v) {
        file += char(v & 0xFF);
        file += char((v >> 8) & 0xFF);
    };
    auto u32 = [&](std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    file += "BM";
    u32(54 + dataSize);
    u32(0);
    u32(54);
    u32(40);
    u32(std::uint32_t(image.Width));
    u32(std::uint32_t(image.Height));
    u16(1);
    u16(24);
    u32(0);
    u32(dataSize);
    u32(2835);
    u32(2835);
    u32(0);
    u32(0);
    for (int y = image.Height - 1; y >= 0; --y) {
        std::size_t start = file.size();
        for (int x = 0; x < image.Width; ++x) {
            gfx::Color c = image.At(x, y);
            file += char(gfx::BlueOf(c));
            file += char(gfx::GreenOf(c));
            file += char(gfx::RedOf(c));
        }
        file.resize(start + std::size_t(rowBytes), '\0');
    }
    return file;
}

// A 32-bit uncompressed TGA file of the picture, rows from the top.
inline std::string MakeTga(const gfx::Image& image) {
    std::string file(18, '\0');
    file[2] = 2;
    file[12] = char(image.Width & 0xFF);
    file[13] = char(image.Width >> 8);
    file[14] = char(image.Height & 0xFF);
    file[15] = char(image.Height >> 8);
    file[16] = 32;
    file[17] = 0x28;  // eight alpha bits, first row at the top
    for (gfx::Color c : image.Pixels) {
        file += char(gfx::BlueOf(c));
        file += char(gfx::GreenOf(c));
        file += char(gfx::RedOf(c));
        file += char(gfx::AlphaOf(c));
    }
    return file;
}

}  // namespace w9::test
