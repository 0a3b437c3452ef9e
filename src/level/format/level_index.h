// The level's own entries of its package: the index "Level." (size, pieces, doors, windows,
// wall switches, ladders) and the marks "MARKS.CP" (check points and the edges between them).
// The index also holds the rooms of the buildings and the portals between them. Both are text
// for the game's text reader; the writers give the text the readers take back.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/file_error.h"
#include "core/math/box.h"
#include "core/math/matrix.h"
#include "core/math/vector.h"
#include "level/geometry/collision_triangle.h"
#include "level/nav/check_point.h"

namespace w9 {

class TextReader;

inline constexpr std::string_view LevelIndexEntry = "Level.";
inline constexpr std::string_view LevelMarksEntry = "MARKS.CP";

struct LevelPieceRecord {
    std::string Name;  // its mesh chain is "mat_" + name + ".bin"
    TriangleClass Class = TriangleClass::Solid;
    std::int32_t Room = 0;       // 0 outdoors
    std::int32_t Building = -1;  // -1 none
    std::int32_t Floor = 0;
    std::int32_t Group = -1;
    std::string QuestText;  // a quest's name for the piece, empty for none
};

// A door is a piece whose chain holds its two states: the first shut, the second open.
struct LevelDoorRecord {
    std::int32_t Piece = -1;
    bool Locked = false;
    bool ClosesBehind = false;
    std::uint32_t LightMapMask = 0;  // the light maps that change with the door
};

struct LevelSwitchRecord {
    Vector3 Point;
    std::int32_t Door = -1;  // the door it works, -1 none
};

// A ladder joins two check points; the upper exit comes first.
struct LevelLadderRecord {
    std::int32_t UpperPoint = -1;
    std::int32_t LowerPoint = -1;
};

// A room: the space of one floor of a building, by its box. Room n of the index is its n-th
// record (from 1); room 0 is outdoors.
struct LevelRoomRecord {
    std::int32_t Building = -1;
    std::int32_t Floor = 0;
    BoundingBox Box;
};

// An opening between two rooms (0 for outdoors): a doorway, a window or a hatch, as a quad.
struct LevelPortalRecord {
    std::array<std::int32_t, 2> Rooms{0, 0};
    std::array<Vector3, 4> Corners;
};

struct LevelIndex {
    float HalfExtent = 50;
    float Height = 20;
    float WalkWidth = 0.6f;  // the default walk-point width
    std::vector<LevelPieceRecord> Pieces;
    std::vector<LevelDoorRecord> Doors;
    std::vector<std::int32_t> Windows;  // pieces that are breakable windows
    std::vector<LevelSwitchRecord> Switches;
    std::vector<LevelLadderRecord> Ladders;
    std::vector<LevelRoomRecord> Rooms;
    std::vector<LevelPortalRecord> Portals;
};

// An edge between two check points, by id.
struct MarkEdgeRecord {
    std::int32_t From = -1;
    std::int32_t To = -1;
    float Cost = 0;
    std::uint32_t Flags = 0;
    std::vector<std::int32_t> Switches;  // 1-based; positive = must be open
    std::vector<Vector3> WayPoints;
};

struct LevelMarks {
    CheckPointSet Points;
    std::vector<MarkEdgeRecord> Edges;
};

// A damageable object placed in the level: its model is "objects\\" + name.
struct SceneObjectRecord {
    std::string Name;
    Matrix4 Placement;
    float Health = 100;
};

// The level's scene objects, the entry "<level name>.sc": per object a line of its name in
// double quotes, the sixteen numbers of its placement in row order and its health.
std::string SceneObjectEntry(std::string_view levelName);
std::optional<FileError> ReadSceneObjects(TextReader& reader,
                                          std::vector<SceneObjectRecord>& objects);
std::string WriteSceneObjects(const std::vector<SceneObjectRecord>& objects);

// The index, checked: counts, piece numbers and the size must make sense, or the error names
// the line.
std::optional<FileError> ReadLevelIndex(TextReader& reader, LevelIndex& index);
std::string WriteLevelIndex(const LevelIndex& index);

// The marks, checked: every edge must join two known points.
std::optional<FileError> ReadLevelMarks(TextReader& reader, LevelMarks& marks);
std::string WriteLevelMarks(const LevelMarks& marks);

}  // namespace w9
