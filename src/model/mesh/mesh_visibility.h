// Geometric answers the level and the scene ask of boxes and level geometry: whether a level
// group's quadrilateral is inside the camera's view pyramid, and on which side of a plane a point
// lies. The mesh node's own tests (its box against the pyramid, its distance to a point) are its
// members.
#pragma once

#include <array>

#include "core/math/vector.h"

namespace w9 {

struct ViewPyramid;

// A level group's quadrilateral: four corners, its normal and two edge directions.
struct GroupQuad {
    std::array<Vector3, 4> Corners;
    Vector3 Normal;
    Vector3 Edge1;
    Vector3 Edge2;
};

bool GroupQuadInPyramid(const GroupQuad& quad, const ViewPyramid& pyramid);

// Whether (point - planePoint) . normal > 0.
bool IsPointInFrontOfPlane(const Vector3& point, const Vector3& normal, const Vector3& planePoint);

}  // namespace w9
