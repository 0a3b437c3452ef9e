#include "level/level_mesh_grid.h"

#include "level/level.h"
#include "model/mesh/mesh_node.h"

namespace w9 {

namespace {

// A handle is the triangle's id + 1, so that None stays 0.
GridEntryHandle HandleOf(std::int32_t triangle) {
    return triangle < 0 ? GridEntryHandle::None
                        : static_cast<GridEntryHandle>(static_cast<std::uint64_t>(triangle) + 1);
}

std::int32_t TriangleOf(GridEntryHandle entry) {
    return static_cast<std::int32_t>(static_cast<std::uint64_t>(entry)) - 1;
}

}  // namespace

float LevelMeshGrid::CellSize() const { return m_Level.Geometry().CellSize(); }

int LevelMeshGrid::SlotCount(int cellI, int cellJ, int kind) const {
    return m_Level.Geometry().ListSize(cellI, cellJ, kind);
}

GridEntryHandle LevelMeshGrid::EntryAt(int cellI, int cellJ, int kind, int index) const {
    return HandleOf(m_Level.Geometry().EntryAt(cellI, cellJ, kind, index));
}

bool LevelMeshGrid::IsOwnedBy(GridEntryHandle entry, const MeshNode& node) const {
    const CollisionTriangle* triangle = m_Level.Geometry().TriangleById(TriangleOf(entry));
    const LevelPiece* piece = m_Level.PieceOfTriangle(triangle);
    if (!piece || !piece->Node) return false;
    bool second = triangle->Piece == piece->CollisionPiece[1];
    const MeshNode* owner = second ? piece->Node->Next.get() : piece->Node.get();
    return owner == &node;
}

std::int32_t LevelMeshGrid::SlotId(int cellI, int cellJ, int kind, int index) const {
    return LevelGeometry::SlotId(cellI, cellJ, kind, index);
}

void LevelMeshGrid::ClearSlot(int cellI, int cellJ, int kind, int index) {
    m_Level.Geometry().ClearEntry(cellI, cellJ, kind, index);
}

void LevelMeshGrid::RestoreSlot(std::int32_t slotId, GridEntryHandle entry) {
    m_Level.Geometry().RestoreEntry(slotId, TriangleOf(entry));
}

}  // namespace w9
