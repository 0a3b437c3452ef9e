#include "level/rooms/level_rooms.h"

#include <algorithm>

#include "level/rooms/clip_volume.h"

namespace w9 {

namespace {

// A portal is looked through only from its front: from closer than this behind it, it is
// taken for one the eye stands in.
constexpr float PortalFacing = 0.09f;
constexpr float PortalReach = 500;

void Grow(BoundingBox& box, const BoundingBox& other, bool& first) {
    if (first) {
        box = other;
        first = false;
        return;
    }
    box.Set({std::min(box.Min.X, other.Min.X), std::min(box.Min.Y, other.Min.Y),
             std::min(box.Min.Z, other.Min.Z)},
            {std::max(box.Max.X, other.Max.X), std::max(box.Max.Y, other.Max.Y),
             std::max(box.Max.Z, other.Max.Z)});
}

}  // namespace

void LevelRooms::Build(const LevelIndex& index, std::vector<RoomPiece> pieces) {
    m_Rooms = index.Rooms;
    m_Portals = index.Portals;
    m_Pieces = std::move(pieces);
    std::size_t roomCount = m_Rooms.size() + 1;
    m_RoomPieces.assign(roomCount, {});
    m_RoomPortals.assign(roomCount, {});
    for (std::size_t p = 0; p < m_Pieces.size(); ++p) {
        std::int32_t room = m_Pieces[p].Room;
        if (room < 0 || room >= static_cast<std::int32_t>(roomCount)) room = 0;
        m_RoomPieces[room].push_back(static_cast<std::int32_t>(p));
    }
    for (std::size_t i = 0; i < m_Portals.size(); ++i)
        for (std::int32_t room : m_Portals[i].Rooms)
            m_RoomPortals[room].push_back(static_cast<std::int32_t>(i));
    m_PieceStamp.assign(m_Pieces.size(), 0);
    m_PortalBusy.assign(m_Portals.size(), 0);
    m_Stamp = 0;

    std::vector<bool> firstBuilding, firstGroup;
    m_Buildings.clear();
    m_Groups.clear();
    for (std::size_t p = 0; p < m_Pieces.size(); ++p) {
        const RoomPiece& piece = m_Pieces[p];
        if (piece.Building >= 0) {
            if (std::size_t(piece.Building) >= m_Buildings.size()) {
                m_Buildings.resize(std::size_t(piece.Building) + 1);
                firstBuilding.resize(std::size_t(piece.Building) + 1, true);
            }
            BuildingState& building = m_Buildings[piece.Building];
            bool first = firstBuilding[piece.Building];
            Grow(building.Box, piece.Box, first);
            firstBuilding[piece.Building] = first;
        }
        if (piece.Group >= 0) {
            if (std::size_t(piece.Group) >= m_Groups.size()) {
                m_Groups.resize(std::size_t(piece.Group) + 1);
                firstGroup.resize(std::size_t(piece.Group) + 1, true);
            }
            PieceGroup& group = m_Groups[piece.Group];
            bool first = firstGroup[piece.Group];
            Grow(group.Box, piece.Box, first);
            firstGroup[piece.Group] = first;
            group.Pieces.push_back(static_cast<std::int32_t>(p));
        }
    }
    for (const LevelRoomRecord& room : m_Rooms)
        if (room.Building >= 0 && room.Building < static_cast<std::int32_t>(m_Buildings.size()))
            m_Buildings[room.Building].Floors =
                std::max(m_Buildings[room.Building].Floors, room.Floor + 1);
}

std::int32_t LevelRooms::RoomAt(const Vector3& point) const {
    for (std::size_t r = 0; r < m_Rooms.size(); ++r) {
        const BoundingBox& box = m_Rooms[r].Box;
        // From a little below the floor: a character's feet stand on it.
        if (point.X >= box.Min.X && point.X <= box.Max.X && point.Z >= box.Min.Z &&
            point.Z <= box.Max.Z && point.Y >= box.Min.Y - 0.3f && point.Y < box.Max.Y - 0.3f)
            return static_cast<std::int32_t>(r) + 1;
    }
    return 0;
}

void LevelRooms::UpdateFloorCutaway(const std::optional<Vector3>& tracked,
                                    std::vector<bool>& cutAway) {
    cutAway.assign(m_Pieces.size(), false);
    std::int32_t room = tracked ? RoomAt(*tracked) : 0;
    if (room <= 0) return;
    const LevelRoomRecord& record = m_Rooms[room - 1];
    if (record.Building < 0 || record.Building >= static_cast<std::int32_t>(m_Buildings.size()))
        return;
    BuildingState& building = m_Buildings[record.Building];
    building.CurrentFloor = record.Floor;
    building.Stamp = m_Stamp;
    for (std::size_t p = 0; p < m_Pieces.size(); ++p)
        cutAway[p] = m_Pieces[p].Building == record.Building && m_Pieces[p].Floor > record.Floor;
}

void LevelRooms::StampGroup(std::int32_t group) {
    if (group < 0 || group >= static_cast<std::int32_t>(m_Groups.size())) return;
    for (std::int32_t piece : m_Groups[group].Pieces) m_PieceStamp[piece] = m_Stamp;
}

void LevelRooms::CullGroups(const ClipVolume& volume) {
    for (std::size_t g = 0; g < m_Groups.size(); ++g)
        if (!m_Groups[g].Pieces.empty() && !volume.IntersectsBox(m_Groups[g].Box))
            StampGroup(static_cast<std::int32_t>(g));
}

void LevelRooms::CollectVisiblePieces(const ClipVolume& volume, std::int32_t room,
                                      const Vector3& eye, const std::vector<bool>& cutAway,
                                      std::vector<std::int32_t>& out) {
    if (room < 0 || room >= static_cast<std::int32_t>(m_RoomPieces.size())) return;
    for (std::int32_t piece : m_RoomPieces[room]) {
        if (m_PieceStamp[piece] == m_Stamp) continue;
        if (piece < static_cast<std::int32_t>(cutAway.size()) && cutAway[piece]) continue;
        if (!volume.IntersectsBox(m_Pieces[piece].Box)) continue;
        m_PieceStamp[piece] = m_Stamp;
        out.push_back(piece);
    }
    for (std::int32_t index : m_RoomPortals[room]) {
        if (m_PortalBusy[index]) continue;
        const LevelPortalRecord& portal = m_Portals[index];
        std::int32_t behind = portal.Rooms[0] == room ? portal.Rooms[1] : portal.Rooms[0];
        if (behind == room || !volume.IntersectsQuad(portal.Corners)) continue;
        // The eye must look at the portal from the side of this room.
        Vector3 centre =
            (portal.Corners[0] + portal.Corners[1] + portal.Corners[2] + portal.Corners[3]) * 0.25f;
        std::optional<ClipVolume> through = volume.NarrowTo(eye, portal.Corners, PortalReach);
        float distance = VectorDistance(eye, centre);
        m_PortalBusy[index] = 1;
        if (through && distance > PortalFacing) {
            CollectVisiblePieces(*through, behind, eye, cutAway, out);
        } else {
            // Standing in the opening: both sides show.
            CollectVisiblePieces(volume, behind, eye, cutAway, out);
        }
        m_PortalBusy[index] = 0;
    }
}

std::vector<std::int32_t> LevelRooms::RoomsOfFloor(std::int32_t building,
                                                   std::int32_t floor) const {
    std::vector<std::int32_t> rooms;
    for (std::size_t r = 0; r < m_Rooms.size(); ++r)
        if (m_Rooms[r].Building == building && m_Rooms[r].Floor == floor)
            rooms.push_back(static_cast<std::int32_t>(r) + 1);
    return rooms;
}

}  // namespace w9
