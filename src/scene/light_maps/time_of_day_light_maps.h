// The composed light maps of the loaded level, cached per light map and time slot: one cache for
// the normal view and one for night vision, which paints everything green. A light map keeps at
// most one slot per cache; a change of slot composes the new one on its next use.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scene/light_maps/baked_light_sources.h"
#include "scene/light_maps/light_map_composer.h"
#include "scene/sky/sky_clock.h"

namespace w9 {

class TextureResource;
namespace gfx {
class Device;
}

// What the light maps read of the level, the clock and the view.
class LightMapSurroundings {
public:
    virtual ~LightMapSurroundings() = default;
    virtual int LightMapSize() { return 256; }
    // The level package's entry, empty when there is none.
    virtual std::vector<std::uint8_t> ReadLevelEntry(const std::string& /*name*/) { return {}; }
    virtual LightMapSwitches Switches() { return {}; }
    virtual int TimeSlot() { return 0; }
    // Seconds since midnight.
    virtual double SecondsOfDay() { return 0; }
    // Night vision shows only on the main HUD.
    virtual bool MainHudShown() { return true; }
    virtual bool SixteenBitTexels() { return false; }
    // The sky catches up with the clock before a composition.
    virtual void RefreshSky() {}
    virtual gfx::Device* Device() { return nullptr; }
    // The frame being drawn, or -1 when compositions need not be spread over frames.
    virtual std::int64_t FrameNumber() { return -1; }
};

class TimeOfDayLightMaps {
public:
    explicit TimeOfDayLightMaps(LightMapSurroundings& surroundings);
    ~TimeOfDayLightMaps();

    // The texture to draw a piece of the light map with, composed when needed; null for an index
    // outside 0..31.
    TextureResource* Get(int index);
    // Always the normal view (what the characters' concealment reads), or always night vision.
    TextureResource* GetPlain(int index);
    TextureResource* GetNightVision(int index);

    // Composes the current slot into the cache the night-vision flag selects.
    void Compose(int index);
    // Every texture goes (a source switched, the level unloaded, the device rebuilt).
    void ClearAll();
    // The slots of one light map in both caches (a switch its files mention was toggled).
    void ClearSlots(int index);
    // A new level: the caches are emptied and night vision is off.
    void Forget();

    bool NightVisionOn = false;
    BakedLightSources& Sources() { return m_Sources; }
    // The stored texels of the last composition, for the painters and the tests.
    const std::vector<std::uint32_t>& Texels(int index, bool nightVision) const {
        return m_Texels[nightVision][index];
    }
    // The texels of the light map shown now, when its texture exists (nothing is composed
    // here); the dynamic lights paint into them and upload what they changed.
    std::vector<std::uint32_t>* ShownTexels(int index);
    bool SixteenBit() { return m_Surroundings.SixteenBitTexels(); }
    int Size() { return m_Surroundings.LightMapSize(); }
    // Copies the shown texels of the inclusive rectangle to the texture.
    void UploadTexels(int index, int x0, int y0, int x1, int y1);
    // Told when a light map's texture is composed anew or let go: what was painted into the old
    // one is gone.
    void SetRecomposeListener(std::function<void(int index)> listener) {
        m_Recomposed = std::move(listener);
    }

private:
    using Cache =
        std::array<std::array<std::unique_ptr<TextureResource>, TimeSlotCount>, LightMapLimit>;
    TextureResource* Lookup(int index, bool nightVision);
    bool ShownIsNightVision() { return NightVisionOn && m_Surroundings.MainHudShown(); }
    void TellRecomposed(int index) {
        if (m_Recomposed) m_Recomposed(index);
    }

    LightMapSurroundings& m_Surroundings;
    BakedLightSources m_Sources;
    std::int64_t m_LastRecompositionFrame = -1;
    std::array<Cache, 2> m_Caches;  // plain, night vision
    std::array<std::array<std::vector<std::uint32_t>, LightMapLimit>, 2> m_Texels;
    std::function<void(int)> m_Recomposed;
};

}  // namespace w9
