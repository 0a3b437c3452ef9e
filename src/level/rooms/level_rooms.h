// Which of a level's pieces a camera sees: the pieces of the room it stands in and of the rooms
// it sees into through portals (doorways, windows, hatches), with whole groups culled by their
// bounds, and the floor cut-away that hides the storeys above the tracked character's floor in
// its building. One visibility stamp per frame marks what was taken already.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/math/box.h"
#include "core/math/vector.h"
#include "level/format/level_index.h"

namespace w9 {

class ClipVolume;

struct BuildingState {
    BoundingBox Box;
    std::int32_t Floors = 0;
    std::int32_t CurrentFloor = 0;  // the tracked character's floor while Stamp is current
    std::int32_t Stamp = 0;
};

struct PieceGroup {
    BoundingBox Box;
    std::vector<std::int32_t> Pieces;
};

// What the rooms know of a piece.
struct RoomPiece {
    std::int32_t Room = 0;
    std::int32_t Building = -1;
    std::int32_t Floor = 0;
    std::int32_t Group = -1;
    BoundingBox Box;
};

class LevelRooms {
public:
    void Build(const LevelIndex& index, std::vector<RoomPiece> pieces);

    // The room holding the point (its box, from the floor up), 0 outdoors.
    std::int32_t RoomAt(const Vector3& point) const;
    const std::vector<BuildingState>& Buildings() const { return m_Buildings; }
    const std::vector<PieceGroup>& Groups() const { return m_Groups; }

    // A new frame: the stamp grows, so nothing is taken yet.
    std::int32_t NextStamp() { return ++m_Stamp; }
    std::int32_t Stamp() const { return m_Stamp; }

    // The building and floor of the tracked point: that building is stamped with its floor. The
    // answer holds, per piece, whether it is cut away: a piece of the stamped building above the
    // floor.
    void UpdateFloorCutaway(const std::optional<Vector3>& tracked, std::vector<bool>& cutAway);
    // Every piece of the group counts as taken this frame.
    void StampGroup(std::int32_t group);
    // Stamps the groups whose bounds lie outside the volume.
    void CullGroups(const ClipVolume& volume);

    // Appends the pieces of the room that lie in the volume and are neither cut away nor taken,
    // then looks through each portal of the room that faces the eye into the room behind it.
    void CollectVisiblePieces(const ClipVolume& volume, std::int32_t room, const Vector3& eye,
                              const std::vector<bool>& cutAway, std::vector<std::int32_t>& out);

    // Every room the pieces of which a tracked character on its floor sees from inside.
    std::vector<std::int32_t> RoomsOfFloor(std::int32_t building, std::int32_t floor) const;

private:
    std::vector<LevelRoomRecord> m_Rooms;
    std::vector<LevelPortalRecord> m_Portals;
    std::vector<RoomPiece> m_Pieces;
    std::vector<std::vector<std::int32_t>> m_RoomPieces;   // by room, 0 outdoors
    std::vector<std::vector<std::int32_t>> m_RoomPortals;  // by room
    std::vector<std::int32_t> m_PieceStamp;
    std::vector<std::uint8_t> m_PortalBusy;  // a portal being looked through now
    std::vector<BuildingState> m_Buildings;
    std::vector<PieceGroup> m_Groups;
    std::int32_t m_Stamp = 0;
};

}  // namespace w9
