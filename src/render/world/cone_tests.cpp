#include "render/world/cone_tests.h"

#include <cmath>

namespace w9 {

namespace {

// Whether a point lies inside the (single, forward) cone.
bool InsideCone(const Vector3& point, const LightCone& cone, bool& behind) {
    Vector3 d = point - cone.Apex;
    float along = Dot(d, cone.Axis);
    behind = along < 0;
    if (behind) return false;
    return along * along >= cone.CosHalfAngle * cone.CosHalfAngle * Dot(d, d);
}

// Whether the segment from start to start + dir meets the cone's surface in front of the apex.
// The points of the segment on the infinite double cone are the roots of a quadratic in t; a root
// inside the segment whose point lies in front of the apex is a crossing.
bool EdgeCrossesCone(const Vector3& start, const Vector3& dir, const LightCone& cone) {
    Vector3 w = start - cone.Apex;
    float c2 = cone.CosHalfAngle * cone.CosHalfAngle;
    float wu = Dot(w, cone.Axis);
    float du = Dot(dir, cone.Axis);
    float a = du * du - c2 * Dot(dir, dir);
    float b = 2 * (wu * du - c2 * Dot(w, dir));
    float c = wu * wu - c2 * Dot(w, w);

    auto frontRoot = [&](float t) { return t >= 0 && t <= 1 && wu + t * du >= 0; };
    constexpr float Tiny = 1e-12f;
    if (std::fabs(a) < Tiny) {
        if (std::fabs(b) < Tiny) return false;
        return frontRoot(-c / b);
    }
    float disc = b * b - 4 * a * c;
    if (disc < 0) return false;
    float root = std::sqrt(disc);
    return frontRoot((-b - root) / (2 * a)) || frontRoot((-b + root) / (2 * a));
}

// Whether the axis ray of the cone hits the parallelogram.
bool AxisHitsPatch(const SurfacePatch& patch, const LightCone& cone) {
    Vector3 normal = Cross(patch.Edge1, patch.Edge2);
    float denom = Dot(cone.Axis, normal);
    if (std::fabs(denom) < 1e-12f) return false;
    float t = Dot(patch.Corner - cone.Apex, normal) / denom;
    if (t < 0) return false;
    Vector3 rel = cone.Apex + t * cone.Axis - patch.Corner;
    // Solve rel = s E1 + r E2 through the Gram matrix of the two edges.
    float e11 = Dot(patch.Edge1, patch.Edge1);
    float e12 = Dot(patch.Edge1, patch.Edge2);
    float e22 = Dot(patch.Edge2, patch.Edge2);
    float det = e11 * e22 - e12 * e12;
    if (std::fabs(det) < 1e-12f) return false;
    float p1 = Dot(rel, patch.Edge1);
    float p2 = Dot(rel, patch.Edge2);
    float s = (p1 * e22 - p2 * e12) / det;
    float r = (p2 * e11 - p1 * e12) / det;
    return s >= 0 && s <= 1 && r >= 0 && r <= 1;
}

}  // namespace

bool SphereTouchesCone(const BoundingSphere& sphere, const LightCone& cone) {
    Vector3 d = sphere.Centre - cone.Apex;
    float r = sphere.Radius;
    float l2 = Dot(d, d);
    if (l2 <= r * r) return true;  // the sphere holds the apex

    float l = std::sqrt(l2);
    if (l - r > 0 && (l - r) * (l - r) > cone.RangeSquared) return false;

    float a = Dot(d, cone.Axis);
    if (a > 0 && a * a >= l2 * cone.CosHalfAngle * cone.CosHalfAngle) return true;

    float fromAxis = std::sqrt(std::fabs(l2 - a * a));
    float alongSide = fromAxis * cone.SinHalfAngle + a * cone.CosHalfAngle;
    return alongSide >= 0 && r * r + alongSide * alongSide - l2 >= 0;
}

bool ConeTouchesPatch(const SurfacePatch& patch, const LightCone& cone) {
    const std::array<Vector3, 4> corners = {patch.Corner, patch.Corner + patch.Edge1,
                                            patch.Corner + patch.Edge2,
                                            patch.Corner + patch.Edge1 + patch.Edge2};
    std::array<bool, 4> behind{};
    for (int i = 0; i < 4; ++i) {
        if (InsideCone(corners[i], cone, behind[i])) return true;
    }

    // Around the parallelogram: 0 -> 1 -> 3 -> 2 -> 0.
    constexpr std::array<std::array<int, 2>, 4> Edges = {{{0, 1}, {1, 3}, {3, 2}, {2, 0}}};
    for (const auto& [from, to] : Edges) {
        if (behind[from] && behind[to]) continue;
        if (EdgeCrossesCone(corners[from], corners[to] - corners[from], cone)) return true;
    }

    if (behind[0] && behind[1] && behind[2] && behind[3]) return false;
    return AxisHitsPatch(patch, cone);
}

void ViewPyramid::Build() {
    Vector3 mean{};
    for (int i = 0; i < 4; ++i) {
        Edges[i] = Corners[i] - Apex;
        mean += Corners[i];
    }
    BaseSide12 = Corners[1] - Corners[0];
    BaseSide14 = Corners[3] - Corners[0];
    Axis = Normalize(mean * 0.25f - Apex);
    for (int i = 0; i < 4; ++i) {
        SideNormals[i] = Normalize(Cross(Edges[i], Edges[(i + 1) % 4]));
    }
}

}  // namespace w9
