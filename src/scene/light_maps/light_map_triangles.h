// The light-mapped triangles of a level object for one time slot: each lists its three corners
// and their light-map coordinates, so that a face of the object's mesh whose corners match takes
// those coordinates. Read from the level's per-slot assignment text, behind the object's header.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/math/vector.h"

namespace w9 {

class TextReader;

struct LightmapTriangle {
    std::array<Vector3, 3> Corners{};
    std::array<Vector2, 3> Uv{};  // light-map coordinates of the corners
};

// "tri" entries (three times a corner and its u v) and "LMPlane" entries (an index that is not
// used), up to the first other word or the end of the text.
std::vector<LightmapTriangle> ReadLightmapTriangles(TextReader& reader);

// The first triangle whose corners match the three points in order, each nearer than 0.01.
const LightmapTriangle* FindLightmapTriangle(const std::vector<LightmapTriangle>& triangles,
                                             const Vector3& c0, const Vector3& c1,
                                             const Vector3& c2);

// One object's block: "Object" and its quoted name, "map" and its light-map index, then the
// triangles; none when the block does not open with "Object".
struct LightmapObject {
    std::string Name;
    int LightMap = -1;
    std::vector<LightmapTriangle> Triangles;
};
std::optional<LightmapObject> ReadLightmapObject(TextReader& reader);

}  // namespace w9
