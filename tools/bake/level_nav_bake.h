// The check points of a level and the edges between them, found by walking its collision
// surface: a grid of points over the open ground, points in every room, on both sides of each
// doorway, at the ends of each ladder and at the spots in cover, joined where a walker's box
// sweeps from one to the next (a closed door on the way is noted on the edge).
#pragma once

#include "level/format/level_index.h"

namespace w9 {
class LevelGeometry;
}

namespace w9::bake {

struct ShapeLevel;

// The walker's box, relative to its feet.
BoundingBox WalkerBox();

// The marks; also fills the index's ladders with their two point ids.
LevelMarks BakeNavigation(ShapeLevel& level, const LevelGeometry& geometry);

}  // namespace w9::bake
