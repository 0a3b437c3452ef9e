#include "level/format/level_index.h"

#include <fmt/format.h>

#include "core/files/text_reader.h"
#include "level/geometry/level_geometry.h"

namespace w9 {

namespace {

// Counts beyond these are taken for damage.
constexpr int MaxRecords = 100000;
constexpr int MaxChildren = 64;
constexpr int MaxEdgeItems = 256;

std::string Quoted(std::string_view text) { return fmt::format("\"{}\"", text); }

std::string VectorText(const Vector3& v) { return fmt::format("{} {} {}", v.X, v.Y, v.Z); }

// A count that must lie in 0..limit.
bool ReadCount(TextReader& reader, int limit, int& count) {
    count = reader.GetInt();
    return count >= 0 && count <= limit;
}

// A building's or a group's number, or -1 for none: they number records, so lie below their limit.
bool NumberOrNone(std::int32_t number) { return number >= -1 && number < MaxRecords; }

}  // namespace

std::optional<FileError> ReadLevelIndex(TextReader& reader, LevelIndex& index) {
    index = {};
    bool sized = false;
    while (reader.HasMoreData()) {
        reader.Commit();
        std::string word = reader.ReadWord();
        if (word.empty()) break;
        if (word == "HalfExtent") {
            index.HalfExtent = reader.GetFloat();
            if (!(index.HalfExtent > 0 && index.HalfExtent <= MaxLevelHalfExtent))
                return reader.ErrorHere("the half extent must lie in 0..100");
            sized = true;
        } else if (word == "Height") {
            index.Height = reader.GetFloat();
        } else if (word == "WalkWidth") {
            index.WalkWidth = reader.GetFloat();
        } else if (word == "Piece") {
            LevelPieceRecord piece;
            piece.Name = reader.ReadDelimited();
            int kind = reader.GetInt();
            if (piece.Name.empty() || kind < 0 || kind >= TriangleClassCount)
                return reader.ErrorHere("a piece needs a name and a class of 0 to 9");
            piece.Class = static_cast<TriangleClass>(kind);
            piece.Room = reader.GetInt();
            piece.Building = reader.GetInt();
            piece.Floor = reader.GetInt();
            piece.Group = reader.GetInt();
            piece.QuestText = reader.ReadDelimited();
            if (!NumberOrNone(piece.Building) || !NumberOrNone(piece.Group))
                return reader.ErrorHere("a piece's building or group is out of range");
            if (index.Pieces.size() >= MaxRecords) return reader.ErrorHere("too many pieces");
            index.Pieces.push_back(std::move(piece));
        } else if (word == "Door") {
            LevelDoorRecord door;
            door.Piece = reader.GetInt();
            door.Locked = reader.GetInt() != 0;
            door.ClosesBehind = reader.GetInt() != 0;
            door.LightMapMask = static_cast<std::uint32_t>(reader.GetInt());
            if (door.Piece < 0 || door.Piece >= std::ssize(index.Pieces))
                return reader.ErrorHere("a door names a piece that is not there");
            index.Doors.push_back(door);
        } else if (word == "Window") {
            std::int32_t window = reader.GetInt();
            if (window < 0 || window >= std::ssize(index.Pieces))
                return reader.ErrorHere("a window names a piece that is not there");
            index.Windows.push_back(window);
        } else if (word == "Switch") {
            LevelSwitchRecord wallSwitch;
            wallSwitch.Point = reader.GetVector3();
            wallSwitch.Door = reader.GetInt();
            if (wallSwitch.Door < -1 || wallSwitch.Door >= std::ssize(index.Doors))
                return reader.ErrorHere("a switch names a door that is not there");
            index.Switches.push_back(wallSwitch);
        } else if (word == "Ladder") {
            LevelLadderRecord ladder;
            ladder.UpperPoint = reader.GetInt();
            ladder.LowerPoint = reader.GetInt();
            index.Ladders.push_back(ladder);
        } else if (word == "Room") {
            LevelRoomRecord room;
            room.Building = reader.GetInt();
            room.Floor = reader.GetInt();
            Vector3 min = reader.GetVector3();
            Vector3 max = reader.GetVector3();
            if (!NumberOrNone(room.Building) || room.Floor < 0 || room.Floor >= MaxRecords ||
                !(min.X <= max.X) || !(min.Y <= max.Y) || !(min.Z <= max.Z))
                return reader.ErrorHere("a room needs a building, a floor and a box");
            room.Box.Set(min, max);
            if (index.Rooms.size() >= MaxRecords) return reader.ErrorHere("too many rooms");
            index.Rooms.push_back(room);
        } else if (word == "Portal") {
            LevelPortalRecord portal;
            portal.Rooms = {reader.GetInt(), reader.GetInt()};
            for (Vector3& corner : portal.Corners) corner = reader.GetVector3();
            if (index.Portals.size() >= MaxRecords) return reader.ErrorHere("too many portals");
            index.Portals.push_back(portal);
        } else {
            return reader.ErrorHere(fmt::format("unknown word \"{}\"", word));
        }
    }
    if (!sized) return reader.ErrorHere("no HalfExtent");
    auto knownRoom = [&](std::int32_t room) {
        return room >= 0 && room <= std::ssize(index.Rooms);
    };
    for (const LevelPortalRecord& portal : index.Portals)
        if (!knownRoom(portal.Rooms[0]) || !knownRoom(portal.Rooms[1]))
            return reader.ErrorHere("a portal names a room that is not there");
    return std::nullopt;
}

std::string WriteLevelIndex(const LevelIndex& index) {
    std::string text;
    text += fmt::format("HalfExtent {}\nHeight {}\nWalkWidth {}\n", index.HalfExtent, index.Height,
                        index.WalkWidth);
    text += "// Piece name class room building floor group quest\n";
    for (const LevelPieceRecord& p : index.Pieces)
        text +=
            fmt::format("Piece {} {} {} {} {} {} {}\n", Quoted(p.Name), static_cast<int>(p.Class),
                        p.Room, p.Building, p.Floor, p.Group, Quoted(p.QuestText));
    for (const LevelDoorRecord& d : index.Doors)
        text += fmt::format("Door {} {} {} {}\n", d.Piece, d.Locked ? 1 : 0, d.ClosesBehind ? 1 : 0,
                            static_cast<std::int32_t>(d.LightMapMask));
    for (std::int32_t w : index.Windows) text += fmt::format("Window {}\n", w);
    for (const LevelSwitchRecord& s : index.Switches)
        text += fmt::format("Switch {} {}\n", VectorText(s.Point), s.Door);
    for (const LevelLadderRecord& l : index.Ladders)
        text += fmt::format("Ladder {} {}\n", l.UpperPoint, l.LowerPoint);
    for (const LevelRoomRecord& r : index.Rooms)
        text += fmt::format("Room {} {} {}  {}\n", r.Building, r.Floor, VectorText(r.Box.Min),
                            VectorText(r.Box.Max));
    for (const LevelPortalRecord& p : index.Portals)
        text += fmt::format("Portal {} {}  {}  {}  {}  {}\n", p.Rooms[0], p.Rooms[1],
                            VectorText(p.Corners[0]), VectorText(p.Corners[1]),
                            VectorText(p.Corners[2]), VectorText(p.Corners[3]));
    return text;
}

namespace {

std::optional<FileError> ReadPoint(TextReader& reader, CheckPoint& point, int depth) {
    point.Id = reader.GetInt();
    point.Position = reader.GetVector3();
    point.Axis[0] = reader.GetVector3();
    point.Axis[1] = reader.GetVector3();
    point.Flags[0] = static_cast<std::uint8_t>(reader.GetInt() != 0);
    point.Flags[1] = static_cast<std::uint8_t>(reader.GetInt() != 0);
    point.Room = reader.GetInt();
    int children = 0;
    if (!ReadCount(reader, depth > 0 ? 0 : MaxChildren, children))
        return reader.ErrorHere("a point's entry points are too many or nested");
    for (int i = 0; i < children; ++i) {
        reader.Commit();
        if (!reader.TestKeyword("Point")) return reader.ErrorHere("an entry point is missing");
        auto child = std::make_unique<CheckPoint>();
        if (auto error = ReadPoint(reader, *child, depth + 1)) return error;
        point.Children.push_back(std::move(child));
    }
    return std::nullopt;
}

void WritePoint(std::string& text, const CheckPoint& point, int depth) {
    text += fmt::format("{}Point {} {}  {}  {}  {} {} {} {}\n", depth ? "  " : "", point.Id,
                        VectorText(point.Position), VectorText(point.Axis[0]),
                        VectorText(point.Axis[1]), point.Flags[0], point.Flags[1], point.Room,
                        point.Children.size());
    for (const auto& child : point.Children) WritePoint(text, *child, depth + 1);
}

}  // namespace

std::optional<FileError> ReadLevelMarks(TextReader& reader, LevelMarks& marks) {
    marks.Points.Clear();
    marks.Edges.clear();
    while (reader.HasMoreData()) {
        reader.Commit();
        std::string word = reader.ReadWord();
        if (word.empty()) break;
        if (word == "Point") {
            auto point = std::make_unique<CheckPoint>();
            if (auto error = ReadPoint(reader, *point, 0)) return error;
            if (point->Id < 0 || marks.Points.FindById(point->Id))
                return reader.ErrorHere("a point needs an id of its own");
            if (marks.Points.Size() >= MaxRecords) return reader.ErrorHere("too many points");
            marks.Points.Add(std::move(point));
        } else if (word == "Edge") {
            MarkEdgeRecord edge;
            edge.From = reader.GetInt();
            edge.To = reader.GetInt();
            edge.Cost = reader.GetFloat();
            edge.Flags = static_cast<std::uint32_t>(reader.GetInt());
            int count = 0;
            if (!ReadCount(reader, MaxEdgeItems, count))
                return reader.ErrorHere("an edge's switch count is out of range");
            for (int i = 0; i < count; ++i) edge.Switches.push_back(reader.GetInt());
            if (!ReadCount(reader, MaxEdgeItems, count))
                return reader.ErrorHere("an edge's way-point count is out of range");
            for (int i = 0; i < count; ++i) edge.WayPoints.push_back(reader.GetVector3());
            if (!(edge.Cost >= 0)) return reader.ErrorHere("an edge's cost is negative");
            if (marks.Edges.size() >= MaxRecords) return reader.ErrorHere("too many edges");
            marks.Edges.push_back(std::move(edge));
        } else {
            return reader.ErrorHere(fmt::format("unknown word \"{}\"", word));
        }
    }
    for (const MarkEdgeRecord& edge : marks.Edges) {
        const CheckPoint* from = marks.Points.FindById(edge.From);
        const CheckPoint* to = marks.Points.FindById(edge.To);
        if (!from || !to) return reader.ErrorHere("an edge joins a point that is not there");
    }
    return std::nullopt;
}

std::string WriteLevelMarks(const LevelMarks& marks) {
    std::string text = "// Point id position axis1 axis2 flag1 flag2 room children\n";
    for (const auto& point : marks.Points.Points()) WritePoint(text, *point, 0);
    text += "// Edge from to cost flags switches... way points...\n";
    for (const MarkEdgeRecord& e : marks.Edges) {
        text += fmt::format("Edge {} {} {} {} {}", e.From, e.To, e.Cost,
                            static_cast<std::int32_t>(e.Flags), e.Switches.size());
        for (std::int32_t s : e.Switches) text += fmt::format(" {}", s);
        text += fmt::format(" {}", e.WayPoints.size());
        for (const Vector3& w : e.WayPoints) text += " " + VectorText(w);
        text += "\n";
    }
    return text;
}

std::string SceneObjectEntry(std::string_view levelName) { return std::string(levelName) + ".sc"; }

std::optional<FileError> ReadSceneObjects(TextReader& reader,
                                          std::vector<SceneObjectRecord>& objects) {
    objects.clear();
    while (reader.HasMoreData()) {
        reader.Commit();
        SceneObjectRecord object;
        object.Name = reader.ReadDelimited();
        if (object.Name.empty()) {
            if (reader.HasMoreData() && !reader.ScanWord().empty())
                return reader.ErrorHere("a scene object needs a name in double quotes");
            break;
        }
        object.Placement = reader.ReadMatrix();
        object.Health = reader.GetFloat();
        if (objects.size() >= MaxRecords) return reader.ErrorHere("too many scene objects");
        objects.push_back(std::move(object));
    }
    return std::nullopt;
}

std::string WriteSceneObjects(const std::vector<SceneObjectRecord>& objects) {
    std::string text;
    for (const SceneObjectRecord& object : objects) {
        text += Quoted(object.Name);
        for (const auto& row : object.Placement.M)
            text += fmt::format("  {} {} {} {}", row[0], row[1], row[2], row[3]);
        text += fmt::format("  {}\n", object.Health);
    }
    return text;
}

}  // namespace w9
