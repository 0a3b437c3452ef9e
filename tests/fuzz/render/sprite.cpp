// A sprite description (".w9b") or a frame list (".ifl") loaded by its name as the texture cache
// loads a picture, then animated and drawn: the first byte chooses which, and the game folder
// holds a sheet and the stand-by picture that they may name.
#include "core/base/installed.h"
#include "core/files/game_folder.h"
#include "fuzz/support/fuzz_input.h"
#include "platform/gfx/device.h"
#include "render/textures/texture_cache.h"

namespace {

using namespace w9;

// A 24-bit BMP of 8 x 8 grey pixels.
std::vector<std::uint8_t> GreyBmp() {
    std::vector<std::uint8_t> file{'B', 'M'};
    auto u32 = [&](std::uint32_t v) {
        for (int shift = 0; shift < 32; shift += 8) file.push_back(std::uint8_t(v >> shift));
    };
    u32(54 + 8 * 8 * 3);
    u32(0);
    u32(54);
    u32(40);
    u32(8);
    u32(8);
    u32(1 | 24 << 16);  // planes, bits per pixel
    for (int i = 0; i < 6; ++i) u32(0);
    file.resize(file.size() + 8 * 8 * 3, 0x80);
    return file;
}

struct Scene {
    Scene() : Root(fuzz::ScratchFolder() / "game"), Folder(Root) {
        std::vector<std::uint8_t> picture = GreyBmp();
        fuzz::WriteScratchFile("game/bmp/sheet.bmp", picture);
        fuzz::WriteScratchFile("game/bmp/MissingTexture.bmp", picture);
        std::string error;
        Device = gfx::Device::Create({.Kind = gfx::BackendKind::Silent, .Width = 64, .Height = 48},
                                     error);
        if (!Device) std::abort();
    }
    std::filesystem::path Root;
    Installed<GameFolder> Folder;
    std::unique_ptr<gfx::Device> Device;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Scene scene;
    if (size == 0) return 0;
    std::string name = data[0] & 1 ? "fuzz.ifl" : "fuzz.w9b";
    fuzz::WriteScratchFile("game/bmp/" + name, fuzz::Bytes(data + 1, size - 1));
    Installed<TextureCache> cache(*scene.Device, TextureSettings{});
    TextureResource* resource = cache->GetBmpTexture(name);
    cache->Animate(0.3f);
    cache->TextureOf(resource);
    return 0;
}
