#include "scene/light_maps/time_of_day_light_maps.h"

#include <algorithm>

#include "platform/gfx/device.h"
#include "render/textures/texture_resource.h"

namespace w9 {

TimeOfDayLightMaps::TimeOfDayLightMaps(LightMapSurroundings& surroundings)
    : m_Surroundings(surroundings) {
    m_Sources.SetInvalidate([this] { ClearAll(); });
}

TimeOfDayLightMaps::~TimeOfDayLightMaps() = default;

TextureResource* TimeOfDayLightMaps::Lookup(int index, bool nightVision) {
    if (index < 0 || index >= LightMapLimit) return nullptr;
    int slot = m_Surroundings.TimeSlot();
    if (slot < 0 || slot >= TimeSlotCount) slot = 0;
    auto& slots = m_Caches[nightVision][index];
    std::unique_ptr<TextureResource>& entry = slots[slot];
    if (!entry) {
        std::int64_t frame = m_Surroundings.FrameNumber();
        if (frame >= 0) {
            auto shown = std::find_if(slots.begin(), slots.end(),
                                      [](const auto& texture) { return texture != nullptr; });
            if (shown != slots.end() && frame == m_LastRecompositionFrame) return shown->get();
            if (shown != slots.end()) m_LastRecompositionFrame = frame;
        }
        bool saved = NightVisionOn;
        NightVisionOn = nightVision;
        Compose(index);
        NightVisionOn = saved;
    }
    return entry.get();
}

TextureResource* TimeOfDayLightMaps::Get(int index) { return Lookup(index, ShownIsNightVision()); }
TextureResource* TimeOfDayLightMaps::GetPlain(int index) { return Lookup(index, false); }
TextureResource* TimeOfDayLightMaps::GetNightVision(int index) {
    return Lookup(index, NightVisionOn);
}

void TimeOfDayLightMaps::Compose(int index) {
    if (index < 0 || index >= LightMapLimit) return;
    m_Surroundings.RefreshSky();
    int slot = m_Surroundings.TimeSlot();
    if (slot < 0 || slot >= TimeSlotCount) slot = 0;
    bool night = NightVisionOn;
    auto& slots = m_Caches[night][index];
    if (!slots[slot]) {
        for (auto& other : slots) other.reset();
        slots[slot] = std::make_unique<TextureResource>();
        slots[slot]->Pinned = true;
    }
    m_Sources.UpdateSunAndMoon(SunLightAt(m_Surroundings.SecondsOfDay()));

    LightMapRequest request;
    request.Index = index;
    request.Size = m_Surroundings.LightMapSize();
    request.SixteenBit = m_Surroundings.SixteenBitTexels();
    request.NightVision = night;
    request.Slot = slot;
    request.ReadEntry = [this](const std::string& name) {
        return m_Surroundings.ReadLevelEntry(name);
    };
    m_Texels[night][index] = ComposeLightMap(request, m_Sources, m_Surroundings.Switches());
    TellRecomposed(index);

    gfx::Device* device = m_Surroundings.Device();
    TextureResource& texture = *slots[slot];
    texture.Width = texture.SourceWidth = float(request.Size);
    texture.Height = float(request.Size);
    if (!device) return;
    std::vector<Argb> colours = LightMapColours(m_Texels[night][index], request.SixteenBit);
    if (texture.Texture) {
        gfx::PixelView<gfx::Color> pixels = device->EditPixels(texture.Texture);
        std::copy(colours.begin(), colours.end(), pixels.Pixels.begin());
    } else {
        texture.Own(*device, device->CreateTexture({.Width = request.Size, .Height = request.Size},
                                                   colours));
    }
}

void TimeOfDayLightMaps::ClearAll() {
    for (Cache& cache : m_Caches)
        for (auto& slots : cache)
            for (auto& slot : slots) slot.reset();
    for (int index = 0; index < LightMapLimit; ++index) TellRecomposed(index);
}

void TimeOfDayLightMaps::ClearSlots(int index) {
    if (index < 0 || index >= LightMapLimit) return;
    for (Cache& cache : m_Caches)
        for (auto& slot : cache[index]) slot.reset();
    TellRecomposed(index);
}

std::vector<std::uint32_t>* TimeOfDayLightMaps::ShownTexels(int index) {
    if (index < 0 || index >= LightMapLimit) return nullptr;
    bool night = ShownIsNightVision();
    const auto& slots = m_Caches[night][index];
    bool exists =
        std::any_of(slots.begin(), slots.end(), [](const auto& t) { return t != nullptr; });
    std::vector<std::uint32_t>& texels = m_Texels[night][index];
    return exists && !texels.empty() ? &texels : nullptr;
}

void TimeOfDayLightMaps::UploadTexels(int index, int x0, int y0, int x1, int y1) {
    gfx::Device* device = m_Surroundings.Device();
    std::vector<std::uint32_t>* texels = ShownTexels(index);
    if (!device || !texels) return;
    auto& slots = m_Caches[ShownIsNightVision()][index];
    auto shown =
        std::find_if(slots.begin(), slots.end(), [](const auto& t) { return t != nullptr; });
    if (shown == slots.end() || !(*shown)->Texture) return;
    int size = m_Surroundings.LightMapSize();
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, size - 1);
    y1 = std::min(y1, size - 1);
    if (x1 < x0 || y1 < y0 || texels->size() < std::size_t(size) * std::size_t(size)) return;
    gfx::PixelView<gfx::Color> pixels =
        device->EditPixels((*shown)->Texture, 0, gfx::Rect{x0, y0, x1 + 1, y1 + 1});
    if (pixels.Width != size || pixels.Height != size) return;
    bool sixteen = m_Surroundings.SixteenBitTexels();
    for (int y = y0; y <= y1; ++y) {
        std::span<const std::uint32_t> row(texels->data() + std::size_t(y) * size + x0,
                                           std::size_t(x1 - x0 + 1));
        WriteLightMapColours(row, sixteen, &pixels.At(x0, y));
    }
}

void TimeOfDayLightMaps::Forget() {
    ClearAll();
    NightVisionOn = false;
}

}  // namespace w9
