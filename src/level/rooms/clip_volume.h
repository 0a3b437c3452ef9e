// The space a camera sees, as planes facing inward: the view's frustum, or the part of it that
// looks through a portal. Boxes and quads are tested against it conservatively (a box outside
// one plane is outside).
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "core/math/box.h"
#include "core/math/matrix.h"
#include "core/math/plane.h"
#include "core/math/vector.h"

namespace w9 {

class ClipVolume {
public:
    // The frustum of view x projection (row vectors, depth 0..w).
    static ClipVolume FromViewProjection(const Matrix4& viewProjection);
    // The view from the eye through the quad, out to far metres from the eye; none when the quad
    // is edge-on to the eye.
    std::optional<ClipVolume> NarrowTo(const Vector3& eye, const std::array<Vector3, 4>& quad,
                                       float far) const;

    bool IntersectsBox(const BoundingBox& box) const;
    bool IntersectsQuad(const std::array<Vector3, 4>& quad) const;
    std::size_t PlaneCount() const { return m_Planes.size(); }

private:
    std::vector<Plane> m_Planes;  // a point p is inside when Dot(n, p) + d >= 0 for all
};

}  // namespace w9
