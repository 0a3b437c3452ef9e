// Small levels for the level tests: quads of collision triangles placed by hand.
#pragma once

#include "level/geometry/level_geometry.h"

namespace w9::test {

// Two triangles over the corners a, b, c, d (in order round the quad).
inline void AddQuad(LevelGeometry& geometry, const Vector3& a, const Vector3& b, const Vector3& c,
                    const Vector3& d, TriangleClass kind, int piece, int door = -1) {
    for (CollisionTriangle t : {MakeCollisionTriangle(a, b, c), MakeCollisionTriangle(a, c, d)}) {
        t.Class = kind;
        t.Piece = piece;
        t.Switch = door;
        geometry.AddTriangle(t);
    }
}

// A wall across x = x0 from z0 to z1, 3 m high on the ground.
inline void AddWallAcrossX(LevelGeometry& geometry, float x0, float z0, float z1,
                           TriangleClass kind, int piece, int door = -1) {
    AddQuad(geometry, {x0, 0, z0}, {x0, 3, z0}, {x0, 3, z1}, {x0, 0, z1}, kind, piece, door);
}

// A floor at height y over the square -r..r.
inline void AddFloor(LevelGeometry& geometry, float y, float r, int piece) {
    AddQuad(geometry, {-r, y, -r}, {-r, y, r}, {r, y, r}, {r, y, -r}, TriangleClass::Solid, piece);
}

}  // namespace w9::test
