// Small one-colour shapes for markers and overlays in the scene (a band hanging from a line, a
// square on the ground, a box, a little cube), each face a strip of four vertices in the frame's
// queued primitives, and the projection of a world point onto the screen.
#pragma once

#include <array>

#include "core/math/colour.h"
#include "core/math/vector.h"

namespace w9 {

struct CameraView;
class PrimitiveQueue;

// A box around its centre, spanned by three half axes.
struct MarkerBox {
    Vector3 Centre{};
    std::array<Vector3, 3> HalfAxes{};
    Argb Colour = 0;
};

inline constexpr float CubeMarkerHalfSide = 0.1f;

// The strip a, b, a lowered by depth, b lowered by depth.
void QueueVerticalBand(PrimitiveQueue& queue, const Vector3& a, const Vector3& b, float depth,
                       Argb colour);
// A level square of the given side around the centre.
void QueueGroundSquare(PrimitiveQueue& queue, float x, float y, float z, float side, Argb colour);
// The six faces of the box.
void QueueOrientedBox(PrimitiveQueue& queue, const MarkerBox& box);
// A box of 0.2 m along x, y and z around the point.
void QueueCubeMarker(PrimitiveQueue& queue, float x, float y, float z, Argb colour);

// Whether the x and z ranges of two boxes overlap; touching counts.
bool BoxesOverlapXZ(const Vector3& minA, const Vector3& maxA, const Vector3& minB,
                    const Vector3& maxB);

// The screen position (pixels from the top left, and the depth) of a point inside the four side
// planes of the view; false, with nothing written, for a point outside them.
bool ProjectIfInView(const CameraView& view, const Vector3& point, Vector3& screen);

}  // namespace w9
