// The two terrain layers of the strategic map: how easily each point can be crossed and how
// exposed a squad standing there is. Both come from one picture (red and green channels) of at
// most 512 x 512 pixels, laid out column after column.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace w9 {

inline constexpr int TerrainCells = 512;
inline constexpr float MapExtent = 1000.0f;  // world units on both axes

namespace terrain {
inline constexpr std::uint8_t Impassable = 0;
inline constexpr std::uint8_t NoValue = 255;  // ignored by the line costs
}  // namespace terrain

// The cell of a map coordinate, always inside the layers: points on the far edge (1000) and
// outside the map fall into the border cells.
int TerrainCell(float coordinate);
// The same for the rounded index that line costs walk on (ceil(c x 0.512 - 0.1)).
int TerrainLineCell(float coordinate);

// Pixels as the picture decoder gives them: row after row, each A8R8G8B8.
struct TerrainPicture {
    int Width = 0;
    int Height = 0;
    std::span<const std::uint32_t> Pixels;
};

class TerrainLayers {
public:
    TerrainLayers() { Clear(); }

    // Everything impassable and fully exposed (0).
    void Clear();
    // Fills from the picture; a picture wider or higher than the layers, or with fewer bytes
    // than its size needs, is refused whole with the reason, and the layers stay as they were.
    std::optional<std::string> Fill(const TerrainPicture& picture);

    std::uint8_t PassabilityAtCell(int x, int y) const { return m_Pass[Index(x, y)]; }
    std::uint8_t VisibilityAtCell(int x, int y) const { return m_Vis[Index(x, y)]; }
    std::uint8_t PassabilityAt(float x, float y) const {
        return PassabilityAtCell(TerrainCell(x), TerrainCell(y));
    }
    std::uint8_t VisibilityAt(float x, float y) const {
        return VisibilityAtCell(TerrainCell(x), TerrainCell(y));
    }
    void SetCell(int x, int y, std::uint8_t pass, std::uint8_t vis);

private:
    // Column-major; indexes are clamped so that no caller can leave the tables.
    static int Index(int x, int y);

    std::array<std::uint8_t, TerrainCells * TerrainCells> m_Pass{};
    std::array<std::uint8_t, TerrainCells * TerrainCells> m_Vis{};
};

// The cost of crossing the map in a straight line: the pass cost (-1000 when the line touches
// impassable ground) and the visibility cost, both 0 for a point outside the map.
struct LineCost {
    float Pass = 0;
    float Visibility = 0;
};
LineCost TerrainLineCost(const TerrainLayers& layers, float x1, float y1, float x2, float y2);

}  // namespace w9
