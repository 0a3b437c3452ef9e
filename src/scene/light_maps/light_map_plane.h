// The light-mapped surfaces of a level: each owns a rectangle of texels in one light map and maps
// texel coordinates onto the world. The dynamic-light painter asks them for distances and texel
// positions; the light probe intersects rays with them. Read from the level's "LMPInfo".
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/math/matrix.h"
#include "core/math/vector.h"

namespace w9 {

class ByteReader;

// The texel-to-world mapping of a record: a rectangle of half sizes su, sv about a 2D centre
// along two axes, placed in the world by M.
struct LightmapPlaneFrame {
    float Cx = 0, Cz = 0;
    float Ux = 1, Uz = 0;
    float Vx = 0, Vz = 1;
    float Su = 0, Sv = 0;
    Matrix4 M;
};

struct LightmapPlane {
    std::int32_t VisitStamp = 0;
    std::uint32_t Id = 0;
    float Left = 0, Top = 0, Width = 0, Height = 0;  // texels
    int LightMap = 0;
    Vector3 Normal{};
    Vector3 Origin{};            // the world position of texel (left, top)
    float D = 0;                 // -(normal . origin)
    float UEdge = 0, VEdge = 0;  // metres
    Vector3 UStep{}, VStep{};
    Vector3 UGradient{}, VGradient{};  // (p - origin) . gradient is the texel offset of p
    float UStepLength = 0, VStepLength = 0;

    // The world point of a texel position.
    static Vector3 TexelToWorld(const LightmapPlane& plane, const LightmapPlaneFrame& frame,
                                float u, float v);
    float DistanceSquaredTo(const Vector3& point) const;
    struct Hit {
        float Fraction = 0;
        float U = 0, V = 0;  // texel offsets from (left, top)
    };
    // Where the segment start + t x along (t in 0..1) crosses the plane inside its rectangle.
    std::optional<Hit> IntersectSegment(const Vector3& start, const Vector3& along) const;
};

// One record; none when the data ends inside it. doubleDim: the level's "Dim" says "DOUBLE"
// (16-bit texel rectangles).
std::optional<LightmapPlane> ReadLightmapPlane(ByteReader& reader, bool doubleDim,
                                               LightmapPlaneFrame& frame);

// Every record of "LMPInfo": planes naming a light map beyond 31 are dropped and rectangles are
// clipped to the light maps' size.
std::vector<LightmapPlane> ReadLightmapPlanes(std::span<const std::uint8_t> data, bool doubleDim,
                                              int lightMapSize);

}  // namespace w9
