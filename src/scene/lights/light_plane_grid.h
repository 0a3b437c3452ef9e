// The level's light-mapped surfaces filed by the 64 x 64 cells of the level's grid, so that a
// dynamic light finds the planes it can reach without testing them all.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "scene/light_maps/light_map_plane.h"

namespace w9 {

class LightPlaneGrid {
public:
    static constexpr int Cells = 64;

    LightPlaneGrid() = default;
    // Each plane goes into every cell that the box of its four corner texels touches.
    LightPlaneGrid(std::vector<LightmapPlane> planes, float cellSize);

    float CellSize() const { return m_CellSize; }
    // The cell of a coordinate, not clamped.
    int CellOf(float coordinate) const;
    std::span<const std::int32_t> PlanesIn(int cellX, int cellZ) const {
        return m_Cells[std::size_t(cellX) * Cells + std::size_t(cellZ)];
    }
    const std::vector<LightmapPlane>& Planes() const { return m_Planes; }
    // A new visit: every plane counts once more in the walks that follow.
    int NextVisit() { return ++m_Visit; }
    // Marks the plane for this visit; false when it was marked already.
    bool Visit(std::int32_t plane, int visit);

private:
    std::vector<LightmapPlane> m_Planes;
    std::vector<int> m_Visited;
    float m_CellSize = 1;
    int m_Visit = 0;
    std::vector<std::vector<std::int32_t>> m_Cells =
        std::vector<std::vector<std::int32_t>>(std::size_t(Cells) * Cells);
};

}  // namespace w9
