#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "bake/level_shape_builder.h"

namespace w9::bake {

// A house: walls of every storey with their doors and windows, floors with a hatch and a ladder
// between storeys, and a roof. Each storey is a room; openings are its portals.
void ShapeBuilder::House(const LevelStatement& s) {
    Vector3 at = s.Point2("at");
    std::vector<float> size = s.Numbers("size", {}, 2);
    float w = size[0], d = size[1];
    int floors = static_cast<int>(s.Number("floors", 1));
    float storey = s.Number("storey", StoreyHeight);
    if (w < 3 || d < 3 || floors < 1 || floors > 4)
        s.Fail("a house needs a size of 3 m or more and 1 to 4 floors");
    Frame frame{at, s.Number("turn", 0) * std::numbers::pi_v<float> / 180};
    float base = HighestGround(frame, w / 2, d / 2) + 0.15f;
    frame.Origin.Y = base;
    std::uint32_t wallColour = s.Colour("walls", 0xFFC9B48A);
    std::uint32_t roofColour = s.Colour("roof", 0xFF9A4F32);
    std::uint32_t trimColour = s.Colour("trim", 0xFF6E5638);
    std::string roofKind = s.Word("roofshape", "gable");

    // The openings, in the order written: "door SIDE OFFSET [locked] [closes]", "window SIDE
    // OFFSET [F]".
    std::vector<Opening> openings;
    for (std::size_t i = 0; i < s.Words.size(); ++i) {
        if (s.Words[i] != "door" && s.Words[i] != "window") continue;
        Opening o;
        o.Door = s.Words[i] == "door";
        o.Wall = SideByName(s, s.At(i + 1));
        try {
            o.Offset = std::stof(s.At(i + 2));
        } catch (const std::exception&) {
            s.Fail("an opening needs a side and an offset");
        }
        for (std::size_t k = i + 3; o.Door && k < std::min(i + 5, s.Words.size()); ++k) {
            if (s.Words[k] == "locked") o.Locked = true;
            if (s.Words[k] == "closes") o.ClosesBehind = true;
        }
        if (!o.Door && i + 3 < s.Words.size() &&
            std::isdigit(static_cast<unsigned char>(s.Words[i + 3][0])))
            o.Floor = std::stoi(s.Words[i + 3]);
        if (o.Floor >= floors) s.Fail("a window above the top floor");
        openings.push_back(o);
    }
    int building = m_Buildings++;
    int firstRoom = static_cast<int>(m_Level.Rooms.size()) + 1;
    for (int f = 0; f < floors; ++f) {
        LevelRoomRecord room;
        room.Building = building;
        room.Floor = f;
        Vector3 lo = frame.Apply({-w / 2, f * storey, -d / 2});
        Vector3 hi = frame.Apply({w / 2, (f + 1) * storey, d / 2});
        room.Box.Set({std::min(lo.X, hi.X), lo.Y, std::min(lo.Z, hi.Z)},
                     {std::max(lo.X, hi.X), hi.Y, std::max(lo.Z, hi.Z)});
        m_Level.Rooms.push_back(room);
    }
    // The shell (walls, doors, panes, roof) is seen from outdoors; floors and ladders belong to
    // their storey's room and are seen through its openings.
    auto piece = [&](const char* name, int f, TriangleClass kind, SurfaceMaterial material,
                     bool inside = false) {
        int index = NewPiece(name, kind, material);
        LevelPieceRecord& r = m_Level.Pieces[index].Record;
        r.Room = inside && f < floors ? firstRoom + f : 0;
        r.Building = building;
        r.Floor = f;
        r.Group = building;
        return index;
    };
    // A wall side: its two ends in local coordinates (outside corners) and its outward normal.
    auto wallEnds = [&](Side side, Vector3& a, Vector3& b, Vector3& out) {
        float x = w / 2, z = d / 2;
        switch (side) {
            case Side::Front: a = {-x, 0, -z}, b = {x, 0, -z}, out = {0, 0, -1}; break;
            case Side::Back: a = {x, 0, z}, b = {-x, 0, z}, out = {0, 0, 1}; break;
            case Side::Left: a = {-x, 0, z}, b = {-x, 0, -z}, out = {-1, 0, 0}; break;
            case Side::Right: a = {x, 0, -z}, b = {x, 0, z}, out = {1, 0, 0}; break;
        }
    };
    for (int f = 0; f < floors; ++f) {
        int walls = piece("walls", f, TriangleClass::Solid, SurfaceMaterial::Stone);
        float y0 = f * storey, y1 = (f + 1) * storey;
        for (Side side : {Side::Front, Side::Back, Side::Left, Side::Right}) {
            Vector3 a, b, out;
            wallEnds(side, a, b, out);
            float length = Length(b - a);
            Vector3 dir = (b - a) / length;
            // The wall as spans between its openings on this floor.
            std::vector<std::pair<float, const Opening*>> cuts;
            for (const Opening& o : openings)
                if (o.Wall == side && (o.Door ? f == 0 : o.Floor == f))
                    cuts.push_back({length / 2 + o.Offset, &o});
            std::sort(cuts.begin(), cuts.end(),
                      [](const auto& x, const auto& y) { return x.first < y.first; });
            // Walls sit inside the outline; the front and back run the full width.
            bool full = side == Side::Front || side == Side::Back;
            float inset = full ? 0 : WallThickness;
            auto span = [&](float t0, float t1, float lowY, float highY, std::uint32_t colour) {
                if (t1 - t0 < 0.01f || highY - lowY < 0.01f) return;
                Vector3 p0 = a + dir * t0, p1 = a + dir * t1;
                Vector3 inward = -out * WallThickness;
                Vector3 lo{std::min({p0.X, p1.X, p0.X + inward.X, p1.X + inward.X}), lowY,
                           std::min({p0.Z, p1.Z, p0.Z + inward.Z, p1.Z + inward.Z})};
                Vector3 hi{std::max({p0.X, p1.X, p0.X + inward.X, p1.X + inward.X}), highY,
                           std::max({p0.Z, p1.Z, p0.Z + inward.Z, p1.Z + inward.Z})};
                AddBox(m_Level.Pieces[walls].Faces, frame, lo, hi, colour, m_Seed, f == 0);
            };
            // A plinth below the ground floor hides the slope of the ground.
            float bottom = f == 0 ? -1.0f : y0;
            float t = inset;
            for (const auto& [middle, o] : cuts) {
                float half = (o->Door ? DoorWidth : WindowWidth) / 2;
                float t0 = std::max(inset, middle - half),
                      t1 = std::min(length - inset, middle + half);
                span(t, t0, bottom, y1, wallColour);
                float openLow = y0 + (o->Door ? 0 : SillHeight);
                float openHigh = y0 + (o->Door ? DoorHeight : LintelHeight);
                span(t0, t1, bottom, openLow, wallColour);
                span(t0, t1, openHigh, y1, wallColour);
                // The opening: a portal between the room and outdoors, and its door or pane.
                Vector3 c0 = a + dir * t0, c1 = a + dir * t1;
                LevelPortalRecord portal;
                portal.Rooms = {firstRoom + f, 0};
                portal.Corners = {frame.Apply(c0 + Vector3{0, openLow, 0}),
                                  frame.Apply(c0 + Vector3{0, openHigh, 0}),
                                  frame.Apply(c1 + Vector3{0, openHigh, 0}),
                                  frame.Apply(c1 + Vector3{0, openLow, 0})};
                m_Level.Portals.push_back(portal);
                Vector3 inward = -out * (WallThickness / 2);
                if (o->Door) {
                    int door = piece("door", f, TriangleClass::Solid, SurfaceMaterial::Wood);
                    ShapePiece& p = m_Level.Pieces[door];
                    // Shut: a leaf in the middle of the wall. Open: turned inward on its hinge.
                    Vector3 up{0, DoorHeight - 0.02f, 0};
                    AddSpannedBox(p.Faces, frame, c0 - out * (WallThickness / 2 + 0.04f),
                                  dir * (t1 - t0), up, out * 0.08f, 0xFF7B5230, m_Seed);
                    AddSpannedBox(p.OpenFaces, frame, c0 - out * WallThickness,
                                  -out * (t1 - t0 - 0.05f), up, dir * 0.08f, 0xFF7B5230, m_Seed);
                    LevelDoorRecord record;
                    record.Piece = door;
                    record.Locked = o->Locked;
                    record.ClosesBehind = o->ClosesBehind;
                    m_Level.Index.Doors.push_back(record);
                    ShapeDoorway doorway;
                    doorway.Centre = frame.Apply((c0 + c1) * 0.5f + inward);
                    doorway.Outward = frame.Turn(out);
                    doorway.Door = static_cast<std::int32_t>(m_Level.Index.Doors.size()) - 1;
                    m_Level.Doorways.push_back(doorway);
                } else {
                    int pane = piece("pane", f, TriangleClass::Pane, SurfaceMaterial::Glass);
                    Vector3 p0 = c0 + inward, p1 = c1 + inward;
                    Vector3 lo{std::min(p0.X, p1.X) - 0.02f, openLow, std::min(p0.Z, p1.Z) - 0.02f};
                    Vector3 hi{std::max(p0.X, p1.X) + 0.02f, openHigh,
                               std::max(p0.Z, p1.Z) + 0.02f};
                    AddBox(m_Level.Pieces[pane].Faces, frame, lo, hi, 0xFF5E7478, m_Seed);
                    m_Level.Index.Windows.push_back(pane);
                    // A sill below the pane.
                    AddBox(m_Level.Pieces[walls].Faces, frame,
                           Vector3{std::min(c0.X, c1.X), openLow - 0.08f, std::min(c0.Z, c1.Z)} +
                               Vector3{out.X < 0 ? -0.1f : 0, 0, out.Z < 0 ? -0.1f : 0},
                           Vector3{std::max(c0.X, c1.X), openLow, std::max(c0.Z, c1.Z)} +
                               Vector3{out.X > 0 ? 0.1f : 0, 0, out.Z > 0 ? 0.1f : 0},
                           trimColour, m_Seed);
                }
                t = t1;
            }
            span(t, length - inset, bottom, y1, wallColour);
        }
        // The floor of this storey; upper floors leave a hatch in the far corner for the ladder.
        float inX = w / 2 - WallThickness, inZ = d / 2 - WallThickness;
        int floorPiece = piece("floor", f, TriangleClass::Solid, SurfaceMaterial::Wood, true);
        std::vector<ShapeFace>& slab = m_Level.Pieces[floorPiece].Faces;
        std::uint32_t floorColour = Tint(trimColour, 3, 0.0f);
        if (f == 0) {
            AddBox(slab, frame, {-inX, -0.3f, -inZ}, {inX, 0, inZ}, floorColour, m_Seed, false);
        } else {
            float hx = inX - HatchSize, hz = inZ - HatchSize;
            AddBox(slab, frame, {-inX, y0 - SlabThickness, -inZ}, {hx, y0, inZ}, floorColour,
                   m_Seed);
            AddBox(slab, frame, {hx, y0 - SlabThickness, -inZ}, {inX, y0, hz}, floorColour, m_Seed);
            LevelPortalRecord hatch;
            hatch.Rooms = {firstRoom + f - 1, firstRoom + f};
            hatch.Corners = {frame.Apply({hx, y0, hz}), frame.Apply({hx, y0, inZ}),
                             frame.Apply({inX, y0, inZ}), frame.Apply({inX, y0, hz})};
            m_Level.Portals.push_back(hatch);
            // The ladder stands against the back wall below the hatch.
            Vector3 foot{inX - HatchSize / 2, y0 - storey, inZ - 0.12f};
            for (float x : {-0.25f, 0.25f})
                AddBox(slab, frame, foot + Vector3{x - 0.03f, 0, -0.03f},
                       foot + Vector3{x + 0.03f, storey + 0.9f, 0.03f}, 0xFF6B4F35, m_Seed, false);
            for (float y = 0.3f; y < storey + 0.8f; y += 0.3f)
                AddBox(slab, frame, foot + Vector3{-0.25f, y - 0.02f, -0.02f},
                       foot + Vector3{0.25f, y + 0.02f, 0.02f}, 0xFF6B4F35, m_Seed, false);
            ShapeLadder ladder;
            ladder.Bottom = frame.Apply(foot + Vector3{0, 0, -0.6f});
            ladder.Top = frame.Apply({inX - HatchSize / 2, y0, inZ - HatchSize - 0.5f});
            m_Level.Ladders.push_back(ladder);
        }
    }
    // The roof, above the top floor: a gable along the longer side, or a pyramid.
    int roof = piece("roof", floors, TriangleClass::Solid, SurfaceMaterial::Wood);
    std::vector<ShapeFace>& faces = m_Level.Pieces[roof].Faces;
    float top = floors * storey;
    float over = 0.35f;
    float rise = s.Number("rise", std::min(w, d) * 0.35f);
    float x = w / 2 + over, z = d / 2 + over;
    AddBox(faces, frame, {-w / 2, top - SlabThickness, -d / 2}, {w / 2, top, d / 2}, trimColour,
           m_Seed);
    auto add = [&](std::array<Vector3, 4> c, int count, Vector3 out, std::uint32_t colour) {
        for (Vector3& p : c) p = frame.Apply(p);
        faces.push_back(MakeFace(c, count, frame.Turn(out), colour));
        // The underside, seen from inside and from a cut-away storey below.
        std::array<Vector3, 4> under = c;
        faces.push_back(MakeFace(under, count, -frame.Turn(out), Tint(trimColour, 5, 0)));
    };
    if (roofKind == "pyramid") {
        Vector3 apex{0, top + rise, 0};
        add({Vector3{-x, top, -z}, apex, {x, top, -z}, {}}, 3, {0, 0.5f, -1},
            Tint(roofColour, 1, 0.06f));
        add({Vector3{x, top, z}, apex, {-x, top, z}, {}}, 3, {0, 0.5f, 1},
            Tint(roofColour, 2, 0.06f));
        add({Vector3{-x, top, z}, apex, {-x, top, -z}, {}}, 3, {-1, 0.5f, 0},
            Tint(roofColour, 3, 0.06f));
        add({Vector3{x, top, -z}, apex, {x, top, z}, {}}, 3, {1, 0.5f, 0},
            Tint(roofColour, 4, 0.06f));
    } else if (w >= d) {
        add({Vector3{-x, top, -z}, {-x, top + rise, 0}, {x, top + rise, 0}, {x, top, -z}}, 4,
            {0, 1, -1}, Tint(roofColour, 1, 0.05f));
        add({Vector3{x, top, z}, {x, top + rise, 0}, {-x, top + rise, 0}, {-x, top, z}}, 4,
            {0, 1, 1}, Tint(roofColour, 2, 0.05f));
        for (float sx : {-1.0f, 1.0f})
            add({Vector3{sx * w / 2, top, -d / 2},
                 {sx * w / 2, top + rise * (d / 2) / z, 0},
                 {sx * w / 2, top, d / 2},
                 {}},
                3, {sx, 0, 0}, Tint(wallColour, 6, 0.03f));
    } else {
        add({Vector3{-x, top, z}, {0, top + rise, z}, {0, top + rise, -z}, {-x, top, -z}}, 4,
            {-1, 1, 0}, Tint(roofColour, 1, 0.05f));
        add({Vector3{x, top, -z}, {0, top + rise, -z}, {0, top + rise, z}, {x, top, z}}, 4,
            {1, 1, 0}, Tint(roofColour, 2, 0.05f));
        for (float sz : {-1.0f, 1.0f})
            add({Vector3{-w / 2, top, sz * d / 2},
                 {0, top + rise * (w / 2) / x, sz * d / 2},
                 {w / 2, top, sz * d / 2},
                 {}},
                3, {0, 0, sz}, Tint(wallColour, 6, 0.03f));
    }
    // Cover at the outside corners, with the two walls' normals as axes.
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f}) {
            ShapeCover cover;
            cover.Position = frame.Apply({sx * (w / 2 + 0.5f), 0, sz * (d / 2 + 0.5f)});
            cover.Position.Y = Ground(cover.Position.X, cover.Position.Z);
            cover.Axis[0] = frame.Turn({sx, 0, 0});
            cover.Axis[1] = frame.Turn({0, 0, sz});
            // Back along each wall from the corner, in its shelter.
            for (auto [along, wallNormal, wallLength] :
                 {std::tuple{Vector3{sx * (w / 2 + 0.5f), 0, sz * (d / 2 - CornerShelter)},
                             Vector3{sx, 0, 0}, d},
                  std::tuple{Vector3{sx * (w / 2 - CornerShelter), 0, sz * (d / 2 + 0.5f)},
                             Vector3{0, 0, sz}, w}}) {
                if (wallLength < 2 * CornerShelter) continue;
                ShapeCover spot;
                spot.Position = frame.Apply(along);
                spot.Position.Y = Ground(spot.Position.X, spot.Position.Z);
                spot.Axis[0] = spot.Axis[1] = frame.Turn(wallNormal);
                cover.Children.push_back(spot);
            }
            m_Level.Covers.push_back(cover);
        }
    if (s.Has("switch") && !m_Level.Index.Doors.empty()) {
        LevelSwitchRecord wallSwitch;
        const ShapeDoorway& doorway = m_Level.Doorways.back();
        wallSwitch.Point = doorway.Centre - doorway.Outward * 0.3f + Vector3{0, 1.2f, 0} +
                           Normalize(Cross(doorway.Outward, Vector3{0, 1, 0})) * 0.8f;
        wallSwitch.Door = doorway.Door;
        m_Level.Index.Switches.push_back(wallSwitch);
    }
}

}  // namespace w9::bake
