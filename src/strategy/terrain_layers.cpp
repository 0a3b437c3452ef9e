#include "strategy/terrain_layers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace w9 {

namespace {

int ClampCell(int cell) { return std::clamp(cell, 0, TerrainCells - 1); }

bool OnMap(float c) { return c >= 0 && c < MapExtent; }

// An open stretch of equal values along the walked line.
struct Run {
    int Value = -1;
    int X = 0;
    int Y = 0;

    float LengthTo(int x, int y) const {
        return std::sqrt(static_cast<float>((x - X) * (x - X) + (y - Y) * (y - Y)));
    }
};

}  // namespace

int TerrainCell(float coordinate) {
    return ClampCell(static_cast<int>(coordinate * TerrainCells / MapExtent));
}

int TerrainLineCell(float coordinate) {
    return ClampCell(static_cast<int>(std::ceil(coordinate * TerrainCells / MapExtent - 0.1f)));
}

int TerrainLayers::Index(int x, int y) { return ClampCell(x) * TerrainCells + ClampCell(y); }

void TerrainLayers::Clear() {
    m_Pass.fill(0);
    m_Vis.fill(0);
}

void TerrainLayers::SetCell(int x, int y, std::uint8_t pass, std::uint8_t vis) {
    m_Pass[Index(x, y)] = pass;
    m_Vis[Index(x, y)] = vis;
}

std::optional<std::string> TerrainLayers::Fill(const TerrainPicture& picture) {
    if (picture.Width <= 0 || picture.Height <= 0) return "the picture is empty";
    if (picture.Width > TerrainCells || picture.Height > TerrainCells) {
        return "the picture is " + std::to_string(picture.Width) + " x " +
               std::to_string(picture.Height) + ", more than 512 x 512";
    }
    std::size_t needed = static_cast<std::size_t>(picture.Width) * picture.Height;
    if (picture.Pixels.size() < needed) return "the picture's pixels are cut off";
    for (int row = 0; row < picture.Height; ++row) {
        for (int column = 0; column < picture.Width; ++column) {
            std::uint32_t pixel =
                picture.Pixels[static_cast<std::size_t>(row) * picture.Width + column];
            SetCell(column, row, static_cast<std::uint8_t>(pixel >> 16),
                    static_cast<std::uint8_t>(pixel >> 8));
        }
    }
    return std::nullopt;
}

LineCost TerrainLineCost(const TerrainLayers& layers, float x1, float y1, float x2, float y2) {
    LineCost cost;
    if (!OnMap(x1) || !OnMap(y1) || !OnMap(x2) || !OnMap(y2)) return cost;
    int x = TerrainLineCell(x1);
    int y = TerrainLineCell(y1);
    int endX = TerrainLineCell(x2);
    int endY = TerrainLineCell(y2);
    int dx = std::abs(endX - x);
    int dy = std::abs(endY - y);
    int stepX = endX > x ? 1 : -1;
    int stepY = endY > y ? 1 : -1;
    int steps = std::max(dx, dy);
    int error = (dx > dy ? dx : -dy) / 2;

    Run pass;
    Run vis;
    int lastX = x;
    int lastY = y;
    bool blocked = false;
    for (int i = 0; i < steps; ++i) {
        int before = error;
        if (before > -dx) {
            error -= dy;
            x += stepX;
        }
        if (before < dy) {
            error += dx;
            y += stepY;
        }
        lastX = x;
        lastY = y;
        int p = layers.PassabilityAtCell(x, y);
        int v = layers.VisibilityAtCell(x, y);
        if (pass.Value < 0) pass = {p, x, y};
        if (vis.Value < 0) vis = {v, x, y};
        if (p == terrain::Impassable) {
            blocked = true;
            break;
        }
        bool counted = p != terrain::NoValue && v != terrain::NoValue;
        if (counted && p != pass.Value) {
            cost.Pass += (255.0f - pass.Value) * pass.LengthTo(x, y);
            pass = {p, x, y};
        }
        if (counted && v != vis.Value) {
            cost.Visibility += vis.Value * vis.LengthTo(x, y);
            vis = {v, x, y};
        }
    }
    if (blocked) {
        cost.Pass = -1000;
    } else {
        if (pass.Value >= 0) cost.Pass += (255.0f - pass.Value) * pass.LengthTo(lastX, lastY);
        cost.Pass *= 0.1f;
    }
    if (vis.Value >= 0) cost.Visibility += vis.Value * vis.LengthTo(lastX, lastY);
    cost.Visibility *= 0.1f;
    return cost;
}

}  // namespace w9
