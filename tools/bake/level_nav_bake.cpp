#include "bake/level_nav_bake.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "bake/level_shapes.h"
#include "level/geometry/level_geometry.h"
#include "level/nav/nav_graph.h"

namespace w9::bake {

namespace {

constexpr float RoomSpacing = 1.6f;
constexpr float StepHeight = 0.45f;  // what a walker steps up without climbing
constexpr float DoorwayReach = 0.8f;

struct Candidate {
    Vector3 Position;
    Vector3 Axis[2];
    std::int32_t Room = 0;
    std::vector<Candidate> Children;  // entry points; only their places and axes count
};

Candidate At(const Vector3& position, std::int32_t room = 0) {
    Candidate c;
    c.Position = position;
    c.Room = room;
    return c;
}

class NavBuilder {
public:
    NavBuilder(ShapeLevel& level, const LevelGeometry& geometry)
        : m_Level(level), m_Geometry(geometry) {}

    LevelMarks Run();

private:
    // The floor under a point, when a walker fits there.
    std::optional<Vector3> Standing(const Vector3& point, float probe) const;
    int Add(const Candidate& candidate);
    void Link(int a, int b, std::uint32_t flags = 0);
    void LinkNeighbours();

    ShapeLevel& m_Level;
    const LevelGeometry& m_Geometry;
    LevelMarks m_Marks;
    std::vector<const CheckPoint*> m_Points;
    std::vector<CheckPoint*> m_Children;  // numbered after every point
    std::map<std::pair<int, int>, std::vector<int>> m_Cells;
    std::set<std::pair<int, int>> m_Linked;  // pairs already tried, lower index first
};

std::optional<Vector3> NavBuilder::Standing(const Vector3& point, float probe) const {
    std::optional<Vector3> floor =
        m_Geometry.GroundBelow(point + Vector3{0, probe, 0}, probe + 1.5f);
    if (!floor) return std::nullopt;
    BoundingBox box = WalkerBox();
    box.Min.Y = StepHeight;
    box.Set(*floor + box.Min, *floor + box.Max);
    if (m_Geometry.FindTriangleInBox(OrientedBox::FromBox(box), trace_mask::Sweep))
        return std::nullopt;
    return floor;
}

int NavBuilder::Add(const Candidate& candidate) {
    auto point = std::make_unique<CheckPoint>();
    point->Id = static_cast<std::int32_t>(m_Points.size()) + 1;
    point->Position = candidate.Position;
    point->Axis[0] = candidate.Axis[0];
    point->Axis[1] = candidate.Axis[1];
    point->Flags[0] = point->Flags[1] = 1;
    point->Room = candidate.Room;
    for (const Candidate& entry : candidate.Children) {
        auto child = std::make_unique<CheckPoint>();
        child->Position = entry.Position;
        child->Axis[0] = entry.Axis[0];
        child->Axis[1] = entry.Axis[1];
        child->Flags[0] = child->Flags[1] = 1;
        child->Room = candidate.Room;
        m_Children.push_back(child.get());
        point->Children.push_back(std::move(child));
    }
    m_Points.push_back(&m_Marks.Points.Add(std::move(point)));
    int index = static_cast<int>(m_Points.size()) - 1;
    m_Cells[{static_cast<int>(std::floor(candidate.Position.X / 4)),
             static_cast<int>(std::floor(candidate.Position.Z / 4))}]
        .push_back(index);
    return index;
}

void NavBuilder::Link(int a, int b, std::uint32_t flags) {
    if (!m_Linked.insert(std::minmax(a, b)).second) return;
    const CheckPoint& from = *m_Points[a];
    const CheckPoint& to = *m_Points[b];
    std::vector<std::int32_t> doors;
    if (!(flags & nav_edge_flag::Ladder)) {
        if (std::fabs(from.Position.Y - to.Position.Y) > StepHeight * 2) return;
        if (m_Geometry.SweepBox(from.Position, to.Position, WalkerBox(), nullptr, nullptr, &doors))
            return;
        if (VectorDistance(from.Position, to.Position) > 2 &&
            !m_Geometry.GroundBelow((from.Position + to.Position) * 0.5f + Vector3{0, 1, 0}, 3))
            return;
    }
    std::vector<std::int32_t> switches;
    for (std::int32_t door : doors)
        if (door >= 0) switches.push_back(door + 1);
    for (auto [x, y] : {std::pair{&from, &to}, std::pair{&to, &from}})
        m_Marks.Edges.push_back({x->Id, y->Id, 0, flags, switches, {}});
}

void NavBuilder::LinkNeighbours() {
    for (int a = 0; a < static_cast<int>(m_Points.size()); ++a) {
        const Vector3& p = m_Points[a]->Position;
        float reach = m_Points[a]->Room ? RoomSpacing * 1.5f : m_Level.NavSpacing * 1.5f;
        int cx = static_cast<int>(std::floor(p.X / 4)), cz = static_cast<int>(std::floor(p.Z / 4));
        int span = static_cast<int>(std::ceil(reach / 4));
        for (int i = cx - span; i <= cx + span; ++i)
            for (int j = cz - span; j <= cz + span; ++j) {
                auto cell = m_Cells.find({i, j});
                if (cell == m_Cells.end()) continue;
                for (int b : cell->second) {
                    if (b <= a) continue;
                    const CheckPoint& other = *m_Points[b];
                    float limit = std::max(
                        reach, other.Room ? RoomSpacing * 1.5f : m_Level.NavSpacing * 1.5f);
                    if (VectorDistance(p, other.Position) > limit) continue;
                    Link(a, b);
                }
            }
    }
}

LevelMarks NavBuilder::Run() {
    // Ladders first, so that their ends keep their places.
    for (ShapeLadder& ladder : m_Level.Ladders) {
        std::optional<Vector3> bottom = Standing(ladder.Bottom, 0.6f);
        std::optional<Vector3> top = Standing(ladder.Top, 0.6f);
        if (!bottom || !top) continue;
        Candidate lower = At(*bottom), upper = At(*top);
        for (const LevelRoomRecord& room : m_Level.Rooms) {
            auto inside = [&](const Vector3& p) {
                return p.X >= room.Box.Min.X && p.X <= room.Box.Max.X && p.Z >= room.Box.Min.Z &&
                       p.Z <= room.Box.Max.Z && p.Y >= room.Box.Min.Y - 0.3f &&
                       p.Y < room.Box.Max.Y - 0.3f;
            };
            int number = static_cast<int>(&room - m_Level.Rooms.data()) + 1;
            if (inside(lower.Position)) lower.Room = number;
            if (inside(upper.Position)) upper.Room = number;
        }
        int low = Add(lower), high = Add(upper);
        Link(high, low, nav_edge_flag::Ladder);
        m_Level.Index.Ladders.push_back({m_Points[high]->Id, m_Points[low]->Id});
    }
    for (const ShapeDoorway& doorway : m_Level.Doorways) {
        for (float side : {1.0f, -1.0f}) {
            Vector3 at = doorway.Centre + doorway.Outward * (side * DoorwayReach);
            if (std::optional<Vector3> floor = Standing(at, 0.6f)) {
                Candidate c = At(*floor);
                if (side < 0)
                    for (const LevelRoomRecord& room : m_Level.Rooms)
                        if (room.Box.Contains(*floor + Vector3{0, 0.3f, 0}))
                            c.Room = static_cast<int>(&room - m_Level.Rooms.data()) + 1;
                Add(c);
            }
        }
    }
    for (const ShapeCover& cover : m_Level.Covers) {
        if (std::optional<Vector3> floor = Standing(cover.Position, 1.0f)) {
            Candidate c = At(*floor, cover.Room);
            c.Axis[0] = cover.Axis[0];
            c.Axis[1] = cover.Axis[1];
            for (const ShapeCover& entry : cover.Children)
                if (std::optional<Vector3> spot = Standing(entry.Position, 1.0f)) {
                    Candidate e = At(*spot, cover.Room);
                    e.Axis[0] = entry.Axis[0];
                    e.Axis[1] = entry.Axis[1];
                    c.Children.push_back(e);
                }
            int corner = Add(c);
            // Each spot along a wall is a point of the graph too, facing out of that wall, and
            // the corner's first links go to them: a walker beside one wall finds the corner's
            // other wall as the next link, which a step round the corner needs.
            for (const Candidate& entry : c.Children) Link(corner, Add(entry));
        }
    }
    // Rooms: a grid inside each, at its floor.
    for (std::size_t r = 0; r < m_Level.Rooms.size(); ++r) {
        const BoundingBox& box = m_Level.Rooms[r].Box;
        for (float x = box.Min.X + 0.7f; x <= box.Max.X - 0.7f; x += RoomSpacing)
            for (float z = box.Min.Z + 0.7f; z <= box.Max.Z - 0.7f; z += RoomSpacing) {
                Vector3 p{x, box.Min.Y, z};
                std::optional<Vector3> floor = Standing(p, 0.8f);
                if (!floor || floor->Y > box.Min.Y + 0.5f) continue;
                Add(At(*floor, static_cast<std::int32_t>(r) + 1));
            }
    }
    // The open ground, away from every room.
    float half = std::min(m_Level.Index.HalfExtent, m_Level.GroundSize / 2) - 2;
    float step = m_Level.NavSpacing;
    for (float x = -half; x <= half; x += step)
        for (float z = -half; z <= half; z += step) {
            bool inRoom = false;
            for (const LevelRoomRecord& room : m_Level.Rooms) {
                BoundingBox grown = room.Box;
                grown.InflateXZ(0.4f);
                if (x >= grown.Min.X && x <= grown.Max.X && z >= grown.Min.Z && z <= grown.Max.Z)
                    inRoom = true;
            }
            if (inRoom) continue;
            Vector3 p{x, m_Level.GroundHeight(x, z), z};
            if (std::optional<Vector3> floor = Standing(p, 1.0f)) Add(At(*floor));
        }
    LinkNeighbours();
    std::int32_t id = static_cast<std::int32_t>(m_Points.size());
    for (CheckPoint* child : m_Children) child->Id = ++id;
    return std::move(m_Marks);
}

}  // namespace

BoundingBox WalkerBox() {
    BoundingBox box;
    box.Set({-0.3f, StepHeight, -0.3f}, {0.3f, 1.7f, 0.3f});
    return box;
}

LevelMarks BakeNavigation(ShapeLevel& level, const LevelGeometry& geometry) {
    return NavBuilder(level, geometry).Run();
}

}  // namespace w9::bake
