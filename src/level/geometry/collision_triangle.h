// One triangle of the level's collision surface: what traces, sweeps and bodies test against.
// Triangles are built at load from the piece meshes; their ids run in load order, so saves and
// peers that name a triangle by id agree.
#pragma once

#include <cmath>
#include <cstdint>

#include "core/math/plane.h"
#include "core/math/vector.h"

namespace w9 {

// The class of a triangle's piece, which is also the cell-list kind it is filed under and the
// trace-mask bit that selects it.
enum class TriangleClass : std::uint8_t {
    Solid = 0,        // walls, floors, doors; classes 1 to 4 are further solid classes
    SeeThrough = 5,   // fences and grates: block bodies and shots, not sight
    Pane = 8,         // window panes
    PassThrough = 9,  // leaves: stop a body only now and then
};
inline constexpr int TriangleClassCount = 10;

// The low 28 bits of a triangle's material word are the surface material; the top four are
// flags.
inline constexpr std::uint32_t MaterialIndexMask = 0x0FFFFFFF;
inline constexpr std::uint32_t NoMaterial = MaterialIndexMask;

struct CollisionTriangle {
    Vector3 Vertex[3];
    Vector3 Normal;  // unit length
    float D = 0;     // dot(Normal, p) + D = 0 on the plane
    std::uint32_t MaterialWord = NoMaterial;
    std::int32_t Id = 0;
    std::int32_t Piece = -1;   // index into the level's pieces
    std::int32_t Switch = -1;  // the door or switch whose state shows this piece, -1 none
    TriangleClass Class = TriangleClass::Solid;

    // The surface material, or -1 when the triangle has none.
    int Material() const {
        std::uint32_t index = MaterialWord & MaterialIndexMask;
        return index == NoMaterial ? -1 : static_cast<int>(index);
    }
    std::uint32_t ClassBit() const { return 1u << static_cast<unsigned>(Class); }

    // Derives the plane from the vertices; the normal is cross(v1 - v0, v2 - v0) made unit.
    void SetUpPlane();
    Plane GetPlane() const { return {Normal, D}; }

    // Whether the segment from start over displacement crosses the triangle (either face); a
    // segment parallel to the plane within 0.000001 never does. The fraction is where the
    // segment meets the plane.
    bool IntersectSegment(const Vector3& start, const Vector3& displacement, float& fraction) const;
};

// A point counts as on the inner side of an edge while the edge's cross product with it, along
// the normal, is at least minus this share of the edge's squared length.
inline constexpr float EdgeInsideSlack = 1e-6f;

// A triangle with the given corners, its plane derived.
CollisionTriangle MakeCollisionTriangle(const Vector3& a, const Vector3& b, const Vector3& c);

// Inline: traces run it for every triangle they meet.
[[gnu::always_inline]] inline bool CollisionTriangle::IntersectSegment(const Vector3& start,
                                                                       const Vector3& displacement,
                                                                       float& fraction) const {
    // Both ends strictly on one side: no crossing (the common case, without a division).
    float startSide = Dot(Normal, start) + D;
    float approach = Dot(Normal, displacement);
    float endSide = startSide + approach;
    if ((startSide > 0 && endSide > 0) || (startSide < 0 && endSide < 0)) return false;
    if (std::fabs(approach) < 0.000001f) return false;
    float t = -startSide / approach;
    if (t < 0 || t > 1) return false;
    Vector3 p = start + displacement * t;
    // The point lies inside when it is on the inner side of all three edges, for either
    // winding as seen along the normal.
    for (int i = 0; i < 3; ++i) {
        const Vector3& a = Vertex[i];
        const Vector3& b = Vertex[(i + 1) % 3];
        if (Dot(Cross(b - a, p - a), Normal) < -EdgeInsideSlack * LengthSquared(b - a))
            return false;
    }
    fraction = t;
    return true;
}

}  // namespace w9
