#include "render/world/sky_tables.h"

#include <algorithm>
#include <unordered_map>

#include "core/math/angles.h"
#include "core/math/random.h"

namespace w9 {

namespace {

constexpr float InverseTwoPi = 0.15915494f;
constexpr float FlashDepth = 120.0f;
constexpr float FlashReach = 60.0f * 0.21f;
constexpr float FlashThreshold = 0.0001f;

}  // namespace

Argb HorizonColourAtHeading(const HorizonColours& colours, float heading, bool nightVision) {
    float s = heading * InverseTwoPi * 8.0f;
    int whole = static_cast<int>(s);
    float t = s - static_cast<float>(whole);
    // A heading that rounds up to a full turn lands in sector 0, not past the table.
    int c = ((whole % 8) + 8) % 8;
    int d = (c + 1) % 8;
    float red = (1 - t) * colours[c].R() + t * colours[d].R();
    float green = (1 - t) * colours[c].G() + t * colours[d].G();
    float blue = (1 - t) * colours[c].B() + t * colours[d].B();
    if (nightVision) {
        float g = std::min(red + green + blue, 255.0f);
        return 0xFF000000u | (static_cast<Argb>(static_cast<int>(g)) << 8);
    }
    auto channel = [](float v) { return static_cast<Argb>(static_cast<int>(v) & 0xFF); };
    return 0xFF000000u | channel(red) << 16 | channel(green) << 8 | channel(blue);
}

Argb HorizonColour(const HorizonColours& colours, const Vector3& look, bool nightVision) {
    return HorizonColourAtHeading(colours, HeadingTo(Vector3{}, look), nightVision);
}

std::vector<SkyFlash> FlashTableFrom(std::span<const Vector3> domeVertices,
                                     std::span<const Vector3> flashPoints) {
    std::vector<SkyFlash> table;
    std::unordered_map<std::int32_t, std::size_t> entryOf;
    for (const Vector3& p : flashPoints) {
        float length = Length(p);
        if (length <= 0) continue;
        Vector3 light = p - p * (FlashDepth / length);
        for (std::size_t i = 0; i < domeVertices.size(); ++i) {
            const Vector3& v = domeVertices[i];
            if (Dot(v, p) < 0) continue;
            float distance = Length(v - light);
            if (distance <= 0) continue;
            float brightness = FlashReach / distance;
            if (brightness < FlashThreshold) continue;
            auto vertex = static_cast<std::int32_t>(i);
            auto [at, added] = entryOf.try_emplace(vertex, table.size());
            if (added) {
                table.push_back({vertex, brightness});
            } else {
                table[at->second].Brightness = std::max(table[at->second].Brightness, brightness);
            }
        }
    }
    return table;
}

std::vector<SkyFlash> BuildFlashTable(std::span<const Vector3> domeVertices) {
    if (domeVertices.empty()) return {};
    int count = static_cast<int>(RandomUnit() * 12 + 8);
    std::vector<Vector3> points;
    points.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        points.push_back(domeVertices[static_cast<std::size_t>(
            RandomInt(static_cast<int>(domeVertices.size())))]);
    }
    return FlashTableFrom(domeVertices, points);
}

}  // namespace w9
