#include "scene/light_maps/light_map_triangles.h"

#include "core/files/text_reader.h"

namespace w9 {
namespace {

constexpr float CornerToleranceSquared = 0.0001f;

// The next number; false when the text has ended.
bool Number(TextReader& reader, float& out) {
    bool ended = reader.ScanWord().empty();
    reader.Rewind();
    if (ended) return false;
    out = reader.GetFloat();
    return true;
}

bool ReadCorner(TextReader& reader, Vector3& corner, Vector2& uv) {
    return Number(reader, corner.X) && Number(reader, corner.Y) && Number(reader, corner.Z) &&
           Number(reader, uv.X) && Number(reader, uv.Y);
}

bool Near(const Vector3& a, const Vector3& b) {
    Vector3 d = a - b;
    return Dot(d, d) < CornerToleranceSquared;
}

}  // namespace

std::vector<LightmapTriangle> ReadLightmapTriangles(TextReader& reader) {
    std::vector<LightmapTriangle> triangles;
    while (reader.HasMoreData()) {
        if (reader.TestKeyword("tri")) {
            LightmapTriangle triangle;
            bool whole = true;
            for (int corner = 0; corner < 3 && whole; ++corner)
                whole = ReadCorner(reader, triangle.Corners[corner], triangle.Uv[corner]);
            if (!whole) break;  // cut off inside the entry
            triangles.push_back(triangle);
        } else if (reader.TestKeyword("LMPlane")) {
            reader.GetInt();
        } else {
            break;
        }
    }
    return triangles;
}

const LightmapTriangle* FindLightmapTriangle(const std::vector<LightmapTriangle>& triangles,
                                             const Vector3& c0, const Vector3& c1,
                                             const Vector3& c2) {
    for (const LightmapTriangle& triangle : triangles) {
        if (Near(triangle.Corners[0], c0) && Near(triangle.Corners[1], c1) &&
            Near(triangle.Corners[2], c2))
            return &triangle;
    }
    return nullptr;
}

std::optional<LightmapObject> ReadLightmapObject(TextReader& reader) {
    if (!reader.TestKeyword("Object")) return std::nullopt;
    LightmapObject object;
    object.Name = reader.ReadDelimited();
    reader.SkipKeyword("map");
    object.LightMap = reader.GetInt();
    object.Triangles = ReadLightmapTriangles(reader);
    return object;
}

}  // namespace w9
