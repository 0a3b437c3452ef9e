// A level as shapes: the statements of its source turned into coloured, flat-shaded pieces
// (ground, houses with their rooms, doors, panes and ladders, fences, trees and props), with the
// lamps, rooms and portals that the light and navigation bakes read. Everything here is in the
// level's space: metres, y up.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/math/box.h"
#include "core/math/vector.h"
#include "level/format/level_index.h"
#include "level/materials/surface_material.h"

namespace w9::bake {

struct LevelStatement;

// A flat face: three or four corners, wound so that cross(c1 - c0, c2 - c0) points out.
struct ShapeFace {
    std::array<Vector3, 4> Corners;
    int CornerCount = 4;
    std::uint32_t Colour = 0xFFFFFFFF;  // A8R8G8B8
    Vector3 Normal() const;
};

struct ShapePiece {
    LevelPieceRecord Record;
    SurfaceMaterial Material = SurfaceMaterial::Stone;
    std::vector<ShapeFace> Faces;
    std::vector<ShapeFace> OpenFaces;  // a door's open state; empty for other pieces
    bool Ground = false;               // the height field: lit through one top-down chart
    float TexelMetres = 0;             // its light-map resolution; 0 the usual
};

struct ShapeLamp {
    Vector3 Position;
    float Range = 12;
    Vector3 Colour{60000, 48000, 26000};  // 0..65535
};

struct ShapeLadder {
    Vector3 Bottom;  // where a climber stands below, on the floor
    Vector3 Top;     // where a climber steps off above
};

// The doorway of a door: a walker passes from one side to the other through it.
struct ShapeDoorway {
    Vector3 Centre;   // on the floor
    Vector3 Outward;  // unit, horizontal
    std::int32_t Door = -1;
};

// A spot in cover, with the outward normals of what covers it. At a corner the spots along
// each wall behind it, hidden from what the corner looks out on, are its entry points.
struct ShapeCover {
    Vector3 Position;
    Vector3 Axis[2];
    std::int32_t Room = 0;
    std::vector<ShapeCover> Children;
};

struct ShapeLevel {
    std::string Name;
    std::string File;  // the source, for messages
    LevelIndex Index;  // size; doors, windows, switches and ladders by piece number
    int LightMapSize = 256;
    float NavSpacing = 3;
    // The height field.
    float GroundSize = 100;
    float GroundCell = 4;
    std::vector<ShapePiece> Pieces;
    std::vector<ShapeLamp> Lamps;
    std::vector<ShapeLadder> Ladders;
    std::vector<ShapeDoorway> Doorways;
    std::vector<ShapeCover> Covers;
    std::vector<LevelRoomRecord> Rooms;  // room n is Rooms[n - 1]
    std::vector<LevelPortalRecord> Portals;
    std::vector<SceneObjectRecord> Objects;
    struct Hill {
        float X = 0, Z = 0, Radius = 10, Height = 1;
    };
    std::vector<Hill> Hills;
    float Wave = 0;  // height of the ground's gentle swell

    float GroundHeight(float x, float z) const;
};

// The shapes of a level's statements; a SourceError names the statement at fault.
ShapeLevel BuildLevelShapes(const std::vector<LevelStatement>& statements);

}  // namespace w9::bake
