#include "scene/render/queued_shapes.h"

#include "control/screen_projection.h"
#include "model/model_instance.h"
#include "platform/gfx/device.h"
#include "render/world/queued_primitives.h"
#include "scene/render/camera_view.h"
#include "world/game_display.h"

namespace w9 {
namespace {

void QueueStrip(PrimitiveQueue& queue, const std::array<Vector3, 4>& corners, Argb colour) {
    std::array<ColouredVertex, 4> vertices;
    for (std::size_t i = 0; i < corners.size(); ++i) vertices[i] = {corners[i], colour};
    queue.QueueColored(vertices, gfx::Primitive::TriangleStrip, false, false);
}

}  // namespace

void QueueVerticalBand(PrimitiveQueue& queue, const Vector3& a, const Vector3& b, float depth,
                       Argb colour) {
    Vector3 down{0, depth, 0};
    QueueStrip(queue, {a, b, a - down, b - down}, colour);
}

void QueueGroundSquare(PrimitiveQueue& queue, float x, float y, float z, float side, Argb colour) {
    float h = side / 2;
    QueueStrip(queue,
               {Vector3{x - h, y, z - h}, {x - h, y, z + h}, {x + h, y, z - h}, {x + h, y, z + h}},
               colour);
}

void QueueOrientedBox(PrimitiveQueue& queue, const MarkerBox& box) {
    for (int axis = 0; axis < 3; ++axis) {
        const Vector3& j = box.HalfAxes[std::size_t((axis + 1) % 3)];
        const Vector3& k = box.HalfAxes[std::size_t((axis + 2) % 3)];
        for (float side : {-1.0f, 1.0f}) {
            Vector3 face = box.Centre + box.HalfAxes[std::size_t(axis)] * side;
            QueueStrip(queue, {face - j - k, face - j + k, face + j - k, face + j + k}, box.Colour);
        }
    }
}

void QueueCubeMarker(PrimitiveQueue& queue, float x, float y, float z, Argb colour) {
    constexpr float h = CubeMarkerHalfSide;
    QueueOrientedBox(queue, {{x, y, z}, {Vector3{h, 0, 0}, {0, h, 0}, {0, 0, h}}, colour});
}

bool BoxesOverlapXZ(const Vector3& minA, const Vector3& maxA, const Vector3& minB,
                    const Vector3& maxB) {
    return minA.X <= maxB.X && minB.X <= maxA.X && minA.Z <= maxB.Z && minB.Z <= maxA.Z;
}

bool ProjectIfInView(const CameraView& view, const Vector3& point, Vector3& screen) {
    if (!IsInsideViewSides(point, view.View, view.Projection)) return false;
    screen = ProjectToViewport(point, view.ViewProjection(), view.Width, view.Height);
    return true;
}

}  // namespace w9
