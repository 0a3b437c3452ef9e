// The light maps under a point: the probe that tells how brightly the level is lit where a
// character stands.
#include <cmath>

#include "level/level.h"

namespace w9 {
namespace {

constexpr float ProbeRise = 0.5f;
constexpr float ProbeDrop = 10.0f;

// The weights of the corners at a point of the triangle's plane.
bool Barycentric(const CollisionTriangle& triangle, const Vector3& p, float weights[3]) {
    Vector3 e1 = triangle.Vertex[1] - triangle.Vertex[0];
    Vector3 e2 = triangle.Vertex[2] - triangle.Vertex[0];
    Vector3 d = p - triangle.Vertex[0];
    float a = Dot(e1, e1), b = Dot(e1, e2), c = Dot(e2, e2);
    float u = Dot(d, e1), v = Dot(d, e2);
    float det = a * c - b * b;
    if (det == 0 || !std::isfinite(det)) return false;
    weights[1] = (c * u - b * v) / det;
    weights[2] = (a * v - b * u) / det;
    weights[0] = 1 - weights[1] - weights[2];
    return true;
}

}  // namespace

void Level::SetTriangleLightMap(std::int32_t triangle, const TriangleLightMap& map) {
    if (triangle < 0) return;
    if (std::size_t(triangle) >= m_TriangleLightMaps.size())
        m_TriangleLightMaps.resize(std::size_t(triangle) + 1);
    m_TriangleLightMaps[std::size_t(triangle)] = map;
}

void Level::TraceLightMaps(const Vector3& point, std::vector<LightMapSample>& out) const {
    out.clear();
    Vector3 start = point + Vector3{0, ProbeRise, 0};
    Vector3 end = point - Vector3{0, ProbeDrop, 0};
    std::vector<SegmentHit> hits;
    m_Geometry.CollectSegmentHits(start, end, trace_mask::TriangleClasses, hits);
    Vector3 down = Normalize(end - start);
    for (const SegmentHit& hit : hits) {
        std::int32_t id = hit.Triangle->Id;
        if (id < 0 || std::size_t(id) >= m_TriangleLightMaps.size()) continue;
        const TriangleLightMap& map = m_TriangleLightMaps[std::size_t(id)];
        if (map.LightMap < 0) continue;
        float w[3];
        if (!Barycentric(*hit.Triangle, start + down * hit.Distance, w)) continue;
        float u = w[0] * map.Uv[0].X + w[1] * map.Uv[1].X + w[2] * map.Uv[2].X;
        float v = w[0] * map.Uv[0].Y + w[1] * map.Uv[1].Y + w[2] * map.Uv[2].Y;
        out.push_back({map.LightMap, u * float(m_LightMapSize), v * float(m_LightMapSize)});
    }
}

}  // namespace w9
