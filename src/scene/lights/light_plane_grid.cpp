#include "scene/lights/light_plane_grid.h"

#include <algorithm>
#include <cmath>

namespace w9 {

LightPlaneGrid::LightPlaneGrid(std::vector<LightmapPlane> planes, float cellSize)
    : m_Planes(std::move(planes)), m_Visited(m_Planes.size(), 0), m_CellSize(cellSize) {
    if (!(m_CellSize > 0)) m_CellSize = 1;
    for (std::size_t i = 0; i < m_Planes.size(); ++i) {
        const LightmapPlane& p = m_Planes[i];
        Vector3 u = p.UStep * p.Width, v = p.VStep * p.Height;
        Vector3 corners[4] = {p.Origin, p.Origin + u, p.Origin + v, p.Origin + u + v};
        float minX = 1e30f, maxX = -1e30f, minZ = 1e30f, maxZ = -1e30f;
        for (const Vector3& c : corners) {
            minX = std::min(minX, c.X);
            maxX = std::max(maxX, c.X);
            minZ = std::min(minZ, c.Z);
            maxZ = std::max(maxZ, c.Z);
        }
        int x0 = std::clamp(CellOf(minX), 0, Cells - 1),
            x1 = std::clamp(CellOf(maxX), 0, Cells - 1);
        int z0 = std::clamp(CellOf(minZ), 0, Cells - 1),
            z1 = std::clamp(CellOf(maxZ), 0, Cells - 1);
        for (int x = x0; x <= x1; ++x)
            for (int z = z0; z <= z1; ++z)
                m_Cells[std::size_t(x) * Cells + std::size_t(z)].push_back(std::int32_t(i));
    }
}

int LightPlaneGrid::CellOf(float coordinate) const {
    float cell = std::floor(coordinate / m_CellSize) + Cells / 2;
    return int(std::clamp(cell, -1.0f, float(Cells)));
}

bool LightPlaneGrid::Visit(std::int32_t plane, int visit) {
    int& mark = m_Visited[std::size_t(plane)];
    if (mark == visit) return false;
    mark = visit;
    return true;
}

}  // namespace w9
