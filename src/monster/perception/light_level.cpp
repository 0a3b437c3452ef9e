#include "monster/perception/light_level.h"

#include <algorithm>
#include <vector>

#include "level/level.h"
#include "level/loaded_levels.h"
#include "monster/perception/perception.h"
#include "scene/light_maps/level_light_maps.h"
#include "scene/light_maps/time_of_day_light_maps.h"
#include "scene/lights/game_lights.h"
#include "scene/lights/light_manager.h"
#include "scene/sky/sky_system.h"

namespace w9 {
namespace {

constexpr float FullBrightness = 765.0f;
// Above this share of the full brightness a point is in full light.
constexpr float FullLight = 0.8f;
constexpr float Darkest = 0.2f;

}  // namespace

int TexelBrightness(std::uint32_t texel, bool sixteenBit) {
    if (sixteenBit) return 16 * int(((texel >> 8) & 0xF) + ((texel >> 4) & 0xF) + (texel & 0xF));
    return int(((texel >> 16) & 0xFF) + ((texel >> 8) & 0xFF) + (texel & 0xFF));
}

float LightLevelFrom(std::optional<int> brightest, float sky) {
    float base = 0.18f * sky + 0.1f;
    if (!brightest) return base;
    float d = float(*brightest) / FullBrightness;
    if (d > FullLight) return 1.0f;
    float result = std::max(0.0f, (d - base) / (FullLight - base)) + 0.6f * sky;
    return std::clamp(result, Darkest, 1.0f);
}

float ComputeLightLevel(const Vector3& point) {
    const SkySystem* sky = CurrentSky();
    float daylight = sky ? sky->Daylight() : 1.0f;
    const Level* level = CurrentLevel();
    TimeOfDayLightMaps* maps = CurrentLightMaps();
    if (!level || !maps) return LightLevelFrom(std::nullopt, daylight);
    std::vector<LightMapSample> surfaces;
    level->TraceLightMaps(point, surfaces);
    std::optional<int> brightest;
    int size = maps->Size();
    for (const LightMapSample& surface : surfaces) {
        // The plain view: night vision does not light anyone up.
        if (!maps->GetPlain(surface.LightMap)) continue;
        const std::vector<std::uint32_t>& texels = maps->Texels(surface.LightMap, false);
        // A coordinate on the map's far edge reads the last texel.
        int x = std::clamp(int(surface.X), 0, size - 1),
            y = std::clamp(int(surface.Y), 0, size - 1);
        std::size_t at = std::size_t(y) * std::size_t(size) + std::size_t(x);
        if (at >= texels.size()) continue;
        int value = TexelBrightness(texels[at], maps->SixteenBit());
        brightest = std::max(brightest.value_or(0), value);
    }
    return LightLevelFrom(brightest, daylight);
}

float DynamicLightLevel(const Vector3& point) {
    const LightManager* lights = CurrentLightManager();
    if (!lights) return 0;
    float pointPart = 0, spotPart = 0;
    return lights->LightLevelAt(point, pointPart, spotPart);
}

}  // namespace w9
