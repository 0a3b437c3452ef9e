// The level's cell grid as mesh nodes see it: a node takes its own triangles out of the grid
// (a piece hidden or moved) and puts them back later, in the same slots.
#pragma once

#include "model/mesh/mesh_hooks.h"

namespace w9 {

class Level;

class LevelMeshGrid : public MeshGrid {
public:
    explicit LevelMeshGrid(Level& level) : m_Level(level) {}

    float CellSize() const override;
    int SlotCount(int cellI, int cellJ, int kind) const override;
    GridEntryHandle EntryAt(int cellI, int cellJ, int kind, int index) const override;
    bool IsOwnedBy(GridEntryHandle entry, const MeshNode& node) const override;
    std::int32_t SlotId(int cellI, int cellJ, int kind, int index) const override;
    void ClearSlot(int cellI, int cellJ, int kind, int index) override;
    void RestoreSlot(std::int32_t slotId, GridEntryHandle entry) override;
    // Triangles live as long as the level: nothing to let go of.
    void DropEntry(GridEntryHandle) override {}
    void ReleaseObject(GridEntryHandle) override {}

private:
    Level& m_Level;
};

}  // namespace w9
