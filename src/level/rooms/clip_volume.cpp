#include "level/rooms/clip_volume.h"

#include <cmath>

namespace w9 {

namespace {

Plane Normalised(float a, float b, float c, float d) {
    float length = std::sqrt(a * a + b * b + c * c);
    if (length <= 0) return {{0, 0, 0}, 1};
    return {{a / length, b / length, c / length}, d / length};
}

float Side(const Plane& plane, const Vector3& p) { return Dot(plane.Normal, p) + plane.D; }

}  // namespace

ClipVolume ClipVolume::FromViewProjection(const Matrix4& m) {
    // Clip space x, y in -w..w and z in 0..w; with row vectors, column j of m gives coordinate j.
    auto column = [&](int j, int r) { return m.M[r][j]; };
    ClipVolume volume;
    auto add = [&](int j, float sign, bool plusW) {
        float a = sign * column(j, 0) + (plusW ? column(3, 0) : 0);
        float b = sign * column(j, 1) + (plusW ? column(3, 1) : 0);
        float c = sign * column(j, 2) + (plusW ? column(3, 2) : 0);
        float d = sign * column(j, 3) + (plusW ? column(3, 3) : 0);
        volume.m_Planes.push_back(Normalised(a, b, c, d));
    };
    add(0, 1, true);   // x >= -w
    add(0, -1, true);  // x <= w
    add(1, 1, true);   // y >= -w
    add(1, -1, true);  // y <= w
    add(2, 1, false);  // z >= 0
    add(2, -1, true);  // z <= w
    return volume;
}

std::optional<ClipVolume> ClipVolume::NarrowTo(const Vector3& eye,
                                               const std::array<Vector3, 4>& quad,
                                               float far) const {
    Vector3 centre = (quad[0] + quad[1] + quad[2] + quad[3]) * 0.25f;
    Vector3 normal = Cross(quad[1] - quad[0], quad[2] - quad[0]);
    if (LengthSquared(normal) <= 0) return std::nullopt;
    normal = Normalize(normal);
    float facing = Dot(normal, centre - eye);
    if (std::fabs(facing) < 1e-4f) return std::nullopt;
    ClipVolume narrowed = *this;
    // A plane through the eye and each edge, turned so that the quad's centre lies inside.
    for (int i = 0; i < 4; ++i) {
        Vector3 a = quad[i], b = quad[(i + 1) % 4];
        Vector3 n = Cross(a - eye, b - eye);
        if (LengthSquared(n) <= 0) continue;
        n = Normalize(n);
        Plane plane{n, -Dot(n, eye)};
        if (Side(plane, centre) < 0) plane = {-n, Dot(n, eye)};
        narrowed.m_Planes.push_back(plane);
    }
    // Only what lies beyond the portal, and not beyond far.
    Vector3 towards = facing > 0 ? normal : -normal;
    narrowed.m_Planes.push_back({towards, -Dot(towards, centre) + 0.01f});
    Vector3 forward = Normalize(centre - eye);
    narrowed.m_Planes.push_back({-forward, Dot(forward, eye) + far});
    return narrowed;
}

bool ClipVolume::IntersectsBox(const BoundingBox& box) const {
    for (const Plane& plane : m_Planes) {
        // The box corner farthest along the plane's normal.
        Vector3 p{plane.Normal.X >= 0 ? box.Max.X : box.Min.X,
                  plane.Normal.Y >= 0 ? box.Max.Y : box.Min.Y,
                  plane.Normal.Z >= 0 ? box.Max.Z : box.Min.Z};
        if (Side(plane, p) < 0) return false;
    }
    return true;
}

bool ClipVolume::IntersectsQuad(const std::array<Vector3, 4>& quad) const {
    for (const Plane& plane : m_Planes) {
        bool anyInside = false;
        for (const Vector3& corner : quad) anyInside = anyInside || Side(plane, corner) >= 0;
        if (!anyInside) return false;
    }
    return true;
}

}  // namespace w9
