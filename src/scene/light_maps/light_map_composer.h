// Composes one light map for a time slot from the level's baked blend files: the sunlight and
// moonlight of the slot and the light of every baked source that is on, each entry of which a
// door or switch of the level may block. Channels are summed on a 0..65535 scale; a quarter of
// what exceeds it goes into alpha.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/math/colour.h"

namespace w9 {

class BakedLightSources;

inline constexpr int LightMapLimit = 32;  // indices 0..31: the caches and the switch masks
inline constexpr int TimeSlotCount = 16;

// The blend files' names: "%2d" and "%3d" pad with blanks.
std::string SunBlendName(int slot, int lightMap);
std::string MoonBlendName(int slot, int lightMap);
std::string LightBlendName(int source, int lightMap);

// The doors and switches of the level as the blend files see them: switch n (1-based) lets an
// entry with id n through while it is on, one with id -n while it is off.
struct LightMapSwitches {
    std::span<const std::uint8_t> States;  // per switch, 0 off
    // Per switch: the light maps whose files mention it (bit k for light map k); grows as files
    // are read.
    std::span<std::uint32_t> Masks;
};

struct LightMapRequest {
    int Index = 0;   // 0..31
    int Size = 256;  // texels per side
    bool SixteenBit = false;
    bool NightVision = false;
    // The package's entry of that name, or empty when there is none.
    std::function<std::vector<std::uint8_t>(const std::string& name)> ReadEntry;
    int Slot = 0;
};

// The texels as the texture stores them, row by row: A8R8G8B8, or A4R4G4B4 in the low half.
std::vector<std::uint32_t> ComposeLightMap(const LightMapRequest& request,
                                           const BakedLightSources& sources,
                                           LightMapSwitches switches);

// The stored texels as device colours (the 4-bit fields widened).
std::vector<Argb> LightMapColours(std::span<const std::uint32_t> texels, bool sixteenBit);
// The same into `out`, which holds at least as many colours as there are texels.
void WriteLightMapColours(std::span<const std::uint32_t> texels, bool sixteenBit, Argb* out);

}  // namespace w9
