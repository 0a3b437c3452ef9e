// The light of a level, baked: every face of every piece gets a rectangle of texels in one of the
// level's light maps (the ground one chart seen from above), and the sun of each time slot, the
// moon of the night slots and each lamp are cast onto the texels with shadows traced through the
// level's collision surface. The results are the package entries the game composes its light
// maps from: the blend files, "Torch.ini", "LMPInfo" and "Dim".
#pragma once

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/math/vector.h"

namespace w9 {
class LevelGeometry;
class MeshNode;
}  // namespace w9

namespace w9::bake {

struct ShapeLevel;

struct LightChart {
    int Map = 0;
    int Left = 0, Top = 0, Width = 1, Height = 1;  // texels, without the border of one
    Vector3 Origin, U, V;                          // texel (left, top) and the chart's full edges
    Vector3 Normal;
    bool Ground = false;  // the whole height field, x along U and z along V
};

struct LightMapLayout {
    int Size = 256;
    int MapCount = 0;
    std::vector<LightChart> Charts;
    std::vector<int> PieceMap;  // per piece
    // Per piece and state (shut, open), the chart of each face.
    std::vector<std::array<std::vector<int>, 2>> FaceCharts;
};

// Places the charts; a piece keeps all its charts in one light map.
LightMapLayout LayOutLightMaps(const ShapeLevel& level);

// The mesh of each piece (a door's open state as its next node): flat-coloured faces with the
// light-map coordinates of their charts.
std::vector<std::unique_ptr<MeshNode>> BuildPieceNodes(const ShapeLevel& level,
                                                       const LightMapLayout& layout);

// The collision surface of the pieces in their first state, for the bakes' traces.
void AddShapeTriangles(const ShapeLevel& level, LevelGeometry& geometry);

// The light entries of the package: name and bytes.
std::vector<std::pair<std::string, std::string>> BakeLightEntries(const ShapeLevel& level,
                                                                  const LightMapLayout& layout,
                                                                  const LevelGeometry& geometry);

}  // namespace w9::bake
