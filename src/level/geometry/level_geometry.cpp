#include "level/geometry/level_geometry.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "level/geometry/four_lanes.h"

namespace w9 {

namespace {

using namespace four_lanes;

// A triangle is filed in every cell its bounds, grown by this share of a cell, touch: a hit
// found near a cell border is then always met in the cell the walk reaches first.
constexpr float CellMargin = 0.001f;
// What a cleared entry holds.
constexpr std::uint32_t ClearedEntry = 0xFFFFFFFFu;

int ClampCell(int index) { return std::clamp(index, 0, CellsPerSide - 1); }

// The entry and exit fractions of the segment through the box; none when it misses.
bool SegmentThroughBox(const Vector3& start, const Vector3& end, const BoundingBox& box,
                       float& entry, Vector3& normal) {
    float low = 0, high = 1;
    Vector3 d = end - start;
    const float s[3] = {start.X, start.Y, start.Z};
    const float dd[3] = {d.X, d.Y, d.Z};
    const float mn[3] = {box.Min.X, box.Min.Y, box.Min.Z};
    const float mx[3] = {box.Max.X, box.Max.Y, box.Max.Z};
    int entryAxis = -1;
    float entrySign = 0;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::fabs(dd[axis]) < 1e-12f) {
            if (s[axis] < mn[axis] || s[axis] > mx[axis]) return false;
            continue;
        }
        float t0 = (mn[axis] - s[axis]) / dd[axis];
        float t1 = (mx[axis] - s[axis]) / dd[axis];
        float sign = -1;
        if (t0 > t1) std::swap(t0, t1), sign = 1;
        if (t0 > low) low = t0, entryAxis = axis, entrySign = sign;
        high = std::min(high, t1);
        if (low > high) return false;
    }
    entry = low;
    normal = {};
    if (entryAxis == 0) normal.X = entrySign;
    if (entryAxis == 1) normal.Y = entrySign;
    if (entryAxis == 2) normal.Z = entrySign;
    return true;
}

}  // namespace

void LevelGeometry::Reset(float halfExtent) {
    m_HalfExtent = std::clamp(halfExtent, 1.0f, MaxLevelHalfExtent);
    m_CellSize = m_HalfExtent / 32;
    m_Triangles.clear();
    m_ListStart.assign(CellCount * CellListKinds + 1, 0);
    m_Entries.clear();
    m_ListHeight.clear();
    m_CellKinds.clear();
    m_CellHeight.clear();
    m_EntryBlocks.clear();
    m_ListSpans.clear();
    m_CellSpans.clear();
    m_CellSummary.clear();
    m_PieceActive.clear();
    m_PieceCutAway.clear();
    m_PieceBounds.clear();
    m_Models.clear();
    m_ModelCells.clear();
    m_Stamp.clear();
    m_Tree.Clear();
    m_BuiltEntries.clear();
    m_OffEntries.clear();
    m_ForeignEntries = 0;
    m_PartlyOut = 0;
}

int LevelGeometry::CellIndex(float coordinate) const {
    float cell = std::floor(coordinate / m_CellSize) + 32;
    if (!(cell >= 0)) return 0;  // also NaN
    if (cell > CellsPerSide - 1) return CellsPerSide - 1;
    return static_cast<int>(cell);
}

std::int32_t LevelGeometry::AddTriangle(CollisionTriangle triangle) {
    triangle.Id = static_cast<std::int32_t>(m_Triangles.size());
    m_Triangles.push_back(triangle);
    return triangle.Id;
}

void LevelGeometry::Build() {
    std::vector<std::uint32_t> counts(CellCount * CellListKinds, 0);
    struct Rect {
        int x0, z0, x1, z1;
    };
    std::vector<Rect> rects(m_Triangles.size());
    float margin = m_CellSize * CellMargin;
    for (std::size_t i = 0; i < m_Triangles.size(); ++i) {
        const CollisionTriangle& t = m_Triangles[i];
        float minX = std::min({t.Vertex[0].X, t.Vertex[1].X, t.Vertex[2].X}) - margin;
        float maxX = std::max({t.Vertex[0].X, t.Vertex[1].X, t.Vertex[2].X}) + margin;
        float minZ = std::min({t.Vertex[0].Z, t.Vertex[1].Z, t.Vertex[2].Z}) - margin;
        float maxZ = std::max({t.Vertex[0].Z, t.Vertex[1].Z, t.Vertex[2].Z}) + margin;
        rects[i] = {CellIndex(minX), CellIndex(minZ), CellIndex(maxX), CellIndex(maxZ)};
        int kind = static_cast<int>(t.Class);
        for (int z = rects[i].z0; z <= rects[i].z1; ++z)
            for (int x = rects[i].x0; x <= rects[i].x1; ++x)
                ++counts[(z * CellsPerSide + x) * CellListKinds + kind];
    }
    m_ListStart.assign(CellCount * CellListKinds + 1, 0);
    for (std::size_t i = 0; i < counts.size(); ++i) m_ListStart[i + 1] = m_ListStart[i] + counts[i];
    m_Entries.assign(m_ListStart.back(), 0);
    std::vector<std::uint32_t> fill(m_ListStart.begin(), m_ListStart.end() - 1);
    for (std::size_t i = 0; i < m_Triangles.size(); ++i) {
        int kind = static_cast<int>(m_Triangles[i].Class);
        for (int z = rects[i].z0; z <= rects[i].z1; ++z)
            for (int x = rects[i].x0; x <= rects[i].x1; ++x)
                m_Entries[fill[(z * CellsPerSide + x) * CellListKinds + kind]++] =
                    static_cast<std::uint32_t>(i);
    }
    m_CellKinds.assign(CellCount, 0);
    for (int cell = 0; cell < CellCount; ++cell)
        for (int kind = 0; kind < CellListKinds; ++kind)
            if (m_ListStart[cell * CellListKinds + kind] !=
                m_ListStart[cell * CellListKinds + kind + 1])
                m_CellKinds[cell] |= static_cast<std::uint16_t>(1u << kind);
    m_ListHeight.assign(CellCount * CellListKinds, {});
    m_CellHeight.assign(CellCount, {});
    m_ListSpans.assign(CellCount * CellListKinds, {});
    for (std::size_t list = 0; list + 1 < m_ListStart.size(); ++list)
        for (std::uint32_t e = m_ListStart[list]; e < m_ListStart[list + 1]; ++e) {
            const CollisionTriangle& t = m_Triangles[m_Entries[e]];
            HeightRange& range = m_ListHeight[list];
            range.Low = std::min({range.Low, t.Vertex[0].Y, t.Vertex[1].Y, t.Vertex[2].Y});
            range.High = std::max({range.High, t.Vertex[0].Y, t.Vertex[1].Y, t.Vertex[2].Y});
            HeightRange& cell = m_CellHeight[list / CellListKinds];
            cell.Low = std::min(cell.Low, range.Low);
            cell.High = std::max(cell.High, range.High);
        }
    std::uint32_t blocks = 0;
    for (std::size_t list = 0; list < m_ListSpans.size(); ++list) {
        std::uint32_t entries = m_ListStart[list + 1] - m_ListStart[list];
        std::uint32_t first = blocks;
        blocks += (entries + BlockLanes - 1) / BlockLanes;
        m_ListSpans[list] = {first, blocks, m_ListHeight[list].Low, m_ListHeight[list].High};
    }
    constexpr float far = std::numeric_limits<float>::infinity();
    EntryBlock empty;
    for (int lane = 0; lane < BlockLanes; ++lane) {
        empty.MinX[lane] = empty.MinY[lane] = empty.MinZ[lane] = far;
        empty.MaxX[lane] = empty.MaxY[lane] = empty.MaxZ[lane] = -far;
        empty.Triangle[lane] = ClearedEntry;
    }
    m_EntryBlocks.assign(blocks, empty);
    m_PlaneBlocks.assign(blocks, {});
    m_CornerBlocks.assign(blocks, {});
    for (std::size_t list = 0; list + 1 < m_ListStart.size(); ++list)
        for (std::uint32_t e = m_ListStart[list]; e < m_ListStart[list + 1]; ++e)
            SetEntryBounds(list, e - m_ListStart[list]);
    m_CellSummary.assign(CellCount, {});
    m_CellSpans.clear();
    for (int cell = 0; cell < CellCount; ++cell) {
        m_CellSummary[cell] = {m_CellHeight[cell].Low, m_CellHeight[cell].High,
                               static_cast<std::uint32_t>(m_CellSpans.size()), m_CellKinds[cell]};
        for (int kind = 0; kind < CellListKinds; ++kind)
            if (m_CellKinds[cell] & (1u << kind))
                m_CellSpans.push_back(m_ListSpans[cell * CellListKinds + kind]);
    }
    m_Stamp.assign(m_Triangles.size(), 0);
    m_Detached.assign(m_Triangles.size(), 0);
    m_TraceCounter = 0;
    m_Tree.Build(m_Triangles);
    m_BuiltEntries = m_Entries;
    m_OffEntries.assign(m_Triangles.size(), 0);
    m_ForeignEntries = 0;
    m_PartlyOut = 0;
    int pieces = 0;
    for (const CollisionTriangle& t : m_Triangles) pieces = std::max(pieces, t.Piece + 1);
    if (PieceCount() < pieces) SetPieceCount(pieces);
    std::vector<std::uint8_t> seen(PieceCount(), 0);
    m_PieceBounds.assign(PieceCount(), {});
    for (const CollisionTriangle& t : m_Triangles) {
        if (t.Piece < 0) continue;
        BoundingBox& bounds = m_PieceBounds[t.Piece];
        for (const Vector3& v : t.Vertex) {
            if (!seen[t.Piece]) {
                bounds.Min = bounds.Max = v;
                seen[t.Piece] = 1;
            }
            bounds.Min = {std::min(bounds.Min.X, v.X), std::min(bounds.Min.Y, v.Y),
                          std::min(bounds.Min.Z, v.Z)};
            bounds.Max = {std::max(bounds.Max.X, v.X), std::max(bounds.Max.Y, v.Y),
                          std::max(bounds.Max.Z, v.Z)};
        }
    }
    for (BoundingBox& bounds : m_PieceBounds) bounds.Refresh();
}

void LevelGeometry::SetEntryBounds(std::size_t list, std::size_t position) {
    std::size_t entry = m_ListStart[list] + position;
    std::size_t blockIndex = m_ListSpans[list].First + position / BlockLanes;
    EntryBlock& block = m_EntryBlocks[blockIndex];
    PlaneBlock& plane = m_PlaneBlocks[blockIndex];
    CornerBlock& corners = m_CornerBlocks[blockIndex];
    std::size_t lane = position % BlockLanes;
    std::uint32_t index = m_Entries[entry];
    block.Triangle[lane] = index;
    if (index == ClearedEntry) {
        // Bounds that no segment meets.
        constexpr float far = std::numeric_limits<float>::infinity();
        block.MinX[lane] = block.MinY[lane] = block.MinZ[lane] = far;
        block.MaxX[lane] = block.MaxY[lane] = block.MaxZ[lane] = -far;
        plane.NormalX[lane] = plane.NormalY[lane] = plane.NormalZ[lane] = plane.D[lane] = 0;
        for (int k = 0; k < 3; ++k)
            corners.X[k][lane] = corners.Y[k][lane] = corners.Z[k][lane] = 0;
        return;
    }
    const CollisionTriangle& t = m_Triangles[index];
    plane.NormalX[lane] = t.Normal.X;
    plane.NormalY[lane] = t.Normal.Y;
    plane.NormalZ[lane] = t.Normal.Z;
    plane.D[lane] = t.D;
    for (int k = 0; k < 3; ++k) {
        corners.X[k][lane] = t.Vertex[k].X;
        corners.Y[k][lane] = t.Vertex[k].Y;
        corners.Z[k][lane] = t.Vertex[k].Z;
    }
    block.MinX[lane] = std::min({t.Vertex[0].X, t.Vertex[1].X, t.Vertex[2].X});
    block.MaxX[lane] = std::max({t.Vertex[0].X, t.Vertex[1].X, t.Vertex[2].X});
    block.MinY[lane] = std::min({t.Vertex[0].Y, t.Vertex[1].Y, t.Vertex[2].Y});
    block.MaxY[lane] = std::max({t.Vertex[0].Y, t.Vertex[1].Y, t.Vertex[2].Y});
    block.MinZ[lane] = std::min({t.Vertex[0].Z, t.Vertex[1].Z, t.Vertex[2].Z});
    block.MaxZ[lane] = std::max({t.Vertex[0].Z, t.Vertex[1].Z, t.Vertex[2].Z});
}

std::int64_t LevelGeometry::EntryIndex(int cellX, int cellZ, int kind, int index) const {
    if (cellX < 0 || cellZ < 0 || cellX >= CellsPerSide || cellZ >= CellsPerSide || kind < 0 ||
        kind >= CellListKinds || index < 0 || m_ListStart.size() <= 1)
        return -1;
    std::size_t list = ListIndex(cellX, cellZ, kind);
    std::uint32_t first = m_ListStart[list], last = m_ListStart[list + 1];
    if (first + static_cast<std::uint32_t>(index) >= last) return -1;
    return first + index;
}

int LevelGeometry::ListSize(int cellX, int cellZ, int kind) const {
    if (cellX < 0 || cellZ < 0 || cellX >= CellsPerSide || cellZ >= CellsPerSide || kind < 0 ||
        kind >= CellListKinds || m_ListStart.size() <= 1)
        return 0;
    std::size_t list = ListIndex(cellX, cellZ, kind);
    return static_cast<int>(m_ListStart[list + 1] - m_ListStart[list]);
}

std::int32_t LevelGeometry::EntryAt(int cellX, int cellZ, int kind, int index) const {
    std::int64_t entry = EntryIndex(cellX, cellZ, kind, index);
    if (entry < 0 || m_Entries[entry] == ClearedEntry) return -1;
    return static_cast<std::int32_t>(m_Entries[entry]);
}

void LevelGeometry::ClearEntry(int cellX, int cellZ, int kind, int index) {
    std::int64_t entry = EntryIndex(cellX, cellZ, kind, index);
    if (entry < 0 || m_Entries[entry] == ClearedEntry) return;
    // The triangle is out of every cell its margin reaches, not only this one.
    ChangeEntry(static_cast<std::size_t>(entry), ClearedEntry, m_Entries[entry], true);
    SetEntryBounds(ListIndex(cellX, cellZ, kind), static_cast<std::size_t>(index));
}

void LevelGeometry::RestoreEntry(std::int32_t slotId, std::int32_t triangle) {
    int cell = slotId & 0xFFF, kind = (slotId >> 12) & 15, index = (slotId >> 16) & 0x7FFF;
    std::int64_t entry = EntryIndex(cell % CellsPerSide, cell / CellsPerSide, kind, index);
    if (entry < 0 || triangle < 0 || triangle >= static_cast<std::int32_t>(m_Triangles.size()))
        return;
    ChangeEntry(static_cast<std::size_t>(entry), static_cast<std::uint32_t>(triangle),
                static_cast<std::uint32_t>(triangle), false);
    SetEntryBounds(ListIndex(cell % CellsPerSide, cell / CellsPerSide, kind),
                   static_cast<std::size_t>(index));
}

void LevelGeometry::ChangeEntry(std::size_t entry, std::uint32_t content,
                                std::uint32_t detachedTriangle, bool detached) {
    std::uint32_t built = m_BuiltEntries[entry], old = m_Entries[entry];
    std::uint32_t touched[4] = {built, old, content, detachedTriangle};
    auto countPartlyOut = [&](int sign) {
        for (int i = 0; i < 4; ++i) {
            std::uint32_t t = touched[i];
            if (t == ClearedEntry || std::find(touched, touched + i, t) != touched + i) continue;
            if (m_OffEntries[t] > 0 && !m_Detached[t]) m_PartlyOut += sign;
        }
    };
    countPartlyOut(-1);
    if (old != built && old != ClearedEntry) --m_ForeignEntries;
    if (content != built && content != ClearedEntry) ++m_ForeignEntries;
    if (old != built) --m_OffEntries[built];
    if (content != built) ++m_OffEntries[built];
    m_Entries[entry] = content;
    if (detachedTriangle != ClearedEntry) m_Detached[detachedTriangle] = detached ? 1 : 0;
    countPartlyOut(+1);
}

BoundingBox LevelGeometry::PieceBounds(int piece) const {
    if (piece < 0 || piece >= static_cast<int>(m_PieceBounds.size())) return {};
    return m_PieceBounds[piece];
}

const CollisionTriangle* LevelGeometry::TriangleById(std::int32_t id) const {
    if (id < 0 || id >= static_cast<std::int32_t>(m_Triangles.size())) return nullptr;
    return &m_Triangles[id];
}

void LevelGeometry::SetPieceCount(int count) {
    m_PieceActive.resize(count, 1);
    m_PieceCutAway.resize(count, 0);
}

void LevelGeometry::SetPieceActive(int piece, bool active) {
    if (piece >= 0 && piece < PieceCount()) m_PieceActive[piece] = active;
}

bool LevelGeometry::IsPieceActive(int piece) const {
    return piece < 0 || piece >= PieceCount() || m_PieceActive[piece];
}

void LevelGeometry::SetPieceCutAway(int piece, bool cutAway) {
    if (piece >= 0 && piece < PieceCount()) m_PieceCutAway[piece] = cutAway;
}

std::int32_t LevelGeometry::SlotId(int cellX, int cellZ, int kind, int index) {
    return (ClampCell(cellZ) * CellsPerSide + ClampCell(cellX)) | ((kind & 15) << 12) |
           ((index & 0x7FFF) << 16);
}

const CollisionTriangle* LevelGeometry::SlotById(std::int32_t id) const {
    int cell = id & 0xFFF, kind = (id >> 12) & 15, index = (id >> 16) & 0x7FFF;
    if (kind >= TriangleClassCount || m_ListStart.size() <= 1) return nullptr;
    std::uint32_t first = m_ListStart[cell * CellListKinds + kind];
    std::uint32_t last = m_ListStart[cell * CellListKinds + kind + 1];
    if (first + index >= last || m_Entries[first + index] == ClearedEntry) return nullptr;
    return &m_Triangles[m_Entries[first + index]];
}

std::int32_t LevelGeometry::AddModel(TraceModel model) {
    BoundingBox box = model.Box;
    auto free = std::find_if(m_Models.begin(), m_Models.end(),
                             [](const std::optional<TraceModel>& m) { return !m; });
    std::int32_t handle = static_cast<std::int32_t>(free - m_Models.begin());
    if (free == m_Models.end()) {
        m_Models.emplace_back();
        m_ModelCells.emplace_back();
    }
    m_Models[handle] = std::move(model);
    UpdateModelBox(handle, box);
    return handle;
}

void LevelGeometry::RemoveModel(std::int32_t handle) {
    if (!FindModel(handle)) return;
    m_Models[handle].reset();
    m_ModelCells[handle] = {};
}

void LevelGeometry::UpdateModelBox(std::int32_t handle, const BoundingBox& box) {
    TraceModel* model = FindModel(handle);
    if (!model) return;
    model->Box = box;
    m_ModelCells[handle] = {CellIndex(box.Min.X), CellIndex(box.Min.Z), CellIndex(box.Max.X),
                            CellIndex(box.Max.Z)};
}

TraceModel* LevelGeometry::FindModel(std::int32_t handle) {
    if (handle < 0 || handle >= static_cast<std::int32_t>(m_Models.size())) return nullptr;
    return m_Models[handle] ? &*m_Models[handle] : nullptr;
}

CellRect LevelGeometry::ModelCells(std::int32_t handle) const {
    if (handle < 0 || handle >= static_cast<std::int32_t>(m_ModelCells.size())) return {};
    return m_ModelCells[handle];
}

void LevelGeometry::ForEachModelOnSegment(
    const Vector3& start, const Vector3& end,
    const std::function<void(std::int32_t, float)>& visit) const {
    for (std::size_t handle = 0; handle < m_Models.size(); ++handle) {
        const std::optional<TraceModel>& model = m_Models[handle];
        float t;
        Vector3 normal;
        if (model && model->Hittable && SegmentThroughBox(start, end, model->Box, t, normal))
            visit(static_cast<std::int32_t>(handle), t);
    }
}

std::uint32_t LevelGeometry::NextStamp() const {
    if (++m_TraceCounter == 0) {
        std::fill(m_Stamp.begin(), m_Stamp.end(), 0);
        m_TraceCounter = 1;
    }
    return m_TraceCounter;
}

[[gnu::always_inline]] inline bool LevelGeometry::Selectable(const CollisionTriangle& triangle,
                                                             std::uint32_t mask) const {
    if (m_Detached[static_cast<std::size_t>(triangle.Id)]) return false;
    int piece = triangle.Piece;
    if (piece >= 0 && piece < PieceCount()) {
        if (!m_PieceActive[piece]) return false;
        if ((mask & trace_mask::SkipCutAway) && m_PieceCutAway[piece]) return false;
    }
    return true;
}

template <class Visit>
void LevelGeometry::WalkCells(const Vector3& start, const Vector3& end, Visit&& visit) const {
    // The segment is cut where it crosses the grid's border lines; within each piece every
    // coordinate is either inside the grid or beyond one side, so clamping the piece's ends
    // to the grid keeps it straight in cell space.
    float h = m_HalfExtent;
    float dx = end.X - start.X, dz = end.Z - start.Z;
    std::array<float, 6> cuts{};
    int cutCount = 0;
    cuts[cutCount++] = 0;
    // A segment with both ends on the grid crosses no border line (rounding keeps to that too).
    bool inside = start.X >= -h && start.X <= h && start.Z >= -h && start.Z <= h && end.X >= -h &&
                  end.X <= h && end.Z >= -h && end.Z <= h;
    if (!inside) {
        for (float border : {-h, h}) {
            if (dx != 0) {
                float t = (border - start.X) / dx;
                if (t > 0 && t < 1) cuts[cutCount++] = t;
            }
            if (dz != 0) {
                float t = (border - start.Z) / dz;
                if (t > 0 && t < 1) cuts[cutCount++] = t;
            }
        }
    }
    cuts[cutCount++] = 1;
    for (int i = 1; i < cutCount; ++i)  // a handful of values: an insertion sort
        for (int k = i; k > 0 && cuts[k - 1] > cuts[k]; --k) std::swap(cuts[k - 1], cuts[k]);

    int lastCell = -1;
    float entered = 0;
    auto enter = [&](int cell, float leave) __attribute__((always_inline)) {
        float from = entered;
        entered = leave;
        return visit(cell, from, leave);
    };
    for (int piece = 0; piece + 1 < cutCount; ++piece) {
        float t0 = cuts[piece], t1 = cuts[piece + 1];
        if (t1 <= t0 && piece + 2 < cutCount) continue;
        float ax = std::clamp(start.X + dx * t0, -h, h), az = std::clamp(start.Z + dz * t0, -h, h);
        float bx = std::clamp(start.X + dx * t1, -h, h), bz = std::clamp(start.Z + dz * t1, -h, h);
        int x = CellIndex(ax), z = CellIndex(az);
        int endX = CellIndex(bx), endZ = CellIndex(bz);
        float px = bx - ax, pz = bz - az;  // over the piece's own parameter 0..1
        int stepX = px > 0 ? 1 : -1, stepZ = pz > 0 ? 1 : -1;
        constexpr float never = std::numeric_limits<float>::infinity();
        auto boundary = [&](int cell, int step) {
            return (static_cast<float>(cell - 32) + (step > 0 ? 1.0f : 0.0f)) * m_CellSize;
        };
        float nextX = (px != 0 && x != endX) ? (boundary(x, stepX) - ax) / px : never;
        float nextZ = (pz != 0 && z != endZ) ? (boundary(z, stepZ) - az) / pz : never;
        float deltaX = px != 0 ? m_CellSize / std::fabs(px) : never;
        float deltaZ = pz != 0 ? m_CellSize / std::fabs(pz) : never;
        int steps = std::abs(endX - x) + std::abs(endZ - z) + 1;
        for (int i = 0; i < steps; ++i) {
            float leave = std::min({nextX, nextZ, 1.0f});
            int cell = z * CellsPerSide + x;
            // A cell met again where two pieces join is visited again for the new part.
            if (enter(cell, t0 + (t1 - t0) * leave)) return;
            lastCell = cell;
            if (x == endX && z == endZ) break;
            if (nextX <= nextZ && x != endX) {
                x += stepX;
                nextX = x != endX ? nextX + deltaX : never;
            } else if (z != endZ) {
                z += stepZ;
                nextZ = z != endZ ? nextZ + deltaZ : never;
            } else {
                x += stepX;
                nextX = x != endX ? nextX + deltaX : never;
            }
        }
        int finalCell = endZ * CellsPerSide + endX;
        if (finalCell != lastCell && enter(finalCell, t1)) return;
        lastCell = finalCell;
    }
}

std::uint32_t LevelGeometry::TracedClasses(std::uint32_t mask) {
    std::uint32_t classes = mask & trace_mask::TriangleClasses;
    if (mask & trace_mask::CameraBlockers) classes |= trace_mask::SolidClasses;
    return classes;
}

bool LevelGeometry::TraceSegment(const Vector3& start, const Vector3& end, std::uint32_t mask,
                                 std::int32_t mode, TraceResult& result) const {
    // Straight up or down (the ground probes) the walk meets one cell only, which is quicker
    // than a descent through the tree.
    bool vertical = end.X == start.X && end.Z == start.Z;
    if (vertical || !TreeServes()) return TraceSegmentByCells(start, end, mask, mode, result);
    std::uint32_t classes = TracedClasses(mask);
    TriangleTree::Nearest nearest;
    if (classes != 0) {
        struct Selected final : TriangleTree::Filter {
            const LevelGeometry& Geometry;
            std::uint32_t Mask;
            Selected(const LevelGeometry& geometry, std::uint32_t mask)
                : Geometry(geometry), Mask(mask) {}
            bool Accepts(std::uint32_t triangle) const override {
                return Geometry.Selectable(Geometry.m_Triangles[triangle], Mask);
            }
        };
        nearest = m_Tree.FindNearest(start, end, classes, Selected(*this, mask));
        if (nearest.Ties > 0) return TraceSegmentByCells(start, end, mask, mode, result);
    }
    const CollisionTriangle* triangle =
        nearest.Triangle != TriangleTree::NoTriangle ? &m_Triangles[nearest.Triangle] : nullptr;
    return FinishTrace(start, end, mask, mode, triangle, nearest.Fraction, result);
}

bool LevelGeometry::TraceSegmentByCells(const Vector3& start, const Vector3& end,
                                        std::uint32_t mask, std::int32_t mode,
                                        TraceResult& result) const {
    float fraction = 2;
    const CollisionTriangle* triangle =
        NearestByCells(start, end, mask, TracedClasses(mask), fraction);
    return FinishTrace(start, end, mask, mode, triangle, fraction, result);
}

const CollisionTriangle* LevelGeometry::NearestByCells(const Vector3& start, const Vector3& end,
                                                       std::uint32_t mask, std::uint32_t classes,
                                                       float& fraction) const {
    Vector3 d = end - start;
    float best = 2;
    const CollisionTriangle* bestTriangle = nullptr;
    if (classes != 0 && !m_Triangles.empty()) {
        // A triangle filed in several cells may be tested more than once: harmless for the
        // nearest hit, and cheaper than marking it.
        // The part's ends carry the rounding of their fractions: a little slack on each axis.
        float padX = 0.0001f + std::fabs(d.X) * 0.00001f;
        float padY = 0.0001f + std::fabs(d.Y) * 0.00001f;
        float padZ = 0.0001f + std::fabs(d.Z) * 0.00001f;
        Segment4 segment{Splat(start.X), Splat(start.Y), Splat(start.Z),
                         Splat(d.X),     Splat(d.Y),     Splat(d.Z)};
        auto visit = [&](int cell, float enter, float leave) __attribute__((always_inline)) {
            // Most cells are passed above or below all they hold: their heights first.
            const CellSummary& summary = m_CellSummary[cell];
            std::uint32_t kinds = summary.Kinds & classes;
            if (!kinds) return best <= leave;
            float ay = start.Y + d.Y * enter, by = start.Y + d.Y * leave;
            float lowY = std::min(ay, by) - padY, highY = std::max(ay, by) + padY;
            if (summary.High < lowY || summary.Low > highY) return best <= leave;
            // The part of the segment inside the cell, as a box.
            float ax = start.X + d.X * enter, bx = start.X + d.X * leave;
            float az = start.Z + d.Z * enter, bz = start.Z + d.Z * leave;
            float lowX = std::min(ax, bx) - padX, highX = std::max(ax, bx) + padX;
            float lowZ = std::min(az, bz) - padZ, highZ = std::max(az, bz) + padZ;
            Floats lowX4 = Splat(lowX), highX4 = Splat(highX), lowY4 = Splat(lowY),
                   highY4 = Splat(highY), lowZ4 = Splat(lowZ), highZ4 = Splat(highZ);
            // The cell's spans lie in the order of its kinds: one for each bit it has.
            std::uint32_t at = summary.FirstSpan;
            for (std::uint32_t has = summary.Kinds; kinds; has &= has - 1, ++at) {
                std::uint32_t kind = has & (0u - has);
                if (!(kinds & kind)) continue;
                kinds &= ~kind;
                const ListSpan& span = m_CellSpans[at];
                if (span.High < lowY || span.Low > highY) continue;
                for (std::uint32_t b = span.First; b < span.Last; ++b) {
                    const EntryBlock& block = m_EntryBlocks[b];
                    // The lanes whose bounds miss the part's box, all four at once.
                    Lanes beside = (Load(block.MaxX) < lowX4) | (Load(block.MinX) > highX4) |
                                   (Load(block.MaxZ) < lowZ4) | (Load(block.MinZ) > highZ4);
                    unsigned near = ~LaneBits(beside) & 0xFu;
                    if (!near) continue;
                    Lanes apart = (Load(block.MaxY) < lowY4) | (Load(block.MinY) > highY4);
                    near &= ~LaneBits(apart);
                    if (!near) continue;
                    // Then the triangles' own test on the four lanes at once.
                    const PlaneBlock& plane = m_PlaneBlocks[b];
                    const CornerBlock& corners = m_CornerBlocks[b];
                    float fractions[BlockLanes];
                    near = CrossedLanes(segment, plane.NormalX, plane.NormalY, plane.NormalZ,
                                        plane.D, corners.X, corners.Y, corners.Z, near, fractions);
                    while (near) {
                        int lane = std::countr_zero(near);
                        near &= near - 1;
                        std::uint32_t index = block.Triangle[lane];
                        if (index == ClearedEntry || !(fractions[lane] < best)) continue;
                        const CollisionTriangle& triangle = m_Triangles[index];
                        if (Selectable(triangle, mask)) {
                            best = fractions[lane];
                            bestTriangle = &triangle;
                        }
                    }
                }
            }
            return best <= leave;
        };
        if (d.X == 0 && d.Z == 0) {
            // Straight up or down (the ground probes): one cell, met whole, as the walk would.
            float h = m_HalfExtent;
            visit(CellIndex(std::clamp(start.Z, -h, h)) * CellsPerSide +
                      CellIndex(std::clamp(start.X, -h, h)),
                  0.0f, 1.0f);
        } else {
            WalkCells(start, end, visit);
        }
    }
    fraction = best;
    return bestTriangle;
}

bool LevelGeometry::FinishTrace(const Vector3& start, const Vector3& end, std::uint32_t mask,
                                std::int32_t mode, const CollisionTriangle* triangle,
                                float fraction, TraceResult& result) const {
    result = {};
    if (triangle) {
        result.Hit = true;
        result.Fraction = fraction;
        result.Point = start + (end - start) * fraction;
        result.Normal = triangle->Normal;
        result.Triangle = triangle;
        result.Piece = triangle->Piece;
        result.Material = triangle->Material();
    }
    if ((mask & (trace_mask::Models | trace_mask::ModelsByMesh)) && mode != 0)
        TestModels(start, end, mask, mode, result);
    return result.Hit;
}

void LevelGeometry::TestModels(const Vector3& start, const Vector3& end, std::uint32_t mask,
                               std::int32_t mode, TraceResult& result) const {
    int lowX = std::min(CellIndex(start.X), CellIndex(end.X));
    int highX = std::max(CellIndex(start.X), CellIndex(end.X));
    int lowZ = std::min(CellIndex(start.Z), CellIndex(end.Z));
    int highZ = std::max(CellIndex(start.Z), CellIndex(end.Z));
    for (std::size_t handle = 0; handle < m_Models.size(); ++handle) {
        const std::optional<TraceModel>& model = m_Models[handle];
        if (!model || !model->Hittable || !(model->ObjectFlags & mode)) continue;
        const CellRect& cells = m_ModelCells[handle];
        if (cells.LastX < lowX || cells.FirstX > highX || cells.LastZ < lowZ ||
            cells.FirstZ > highZ)
            continue;
        if (model->Box.Contains(start)) continue;  // a shooter's own box
        float t;
        Vector3 normal;
        if (!SegmentThroughBox(start, end, model->Box, t, normal)) continue;
        if ((mask & trace_mask::ModelsByMesh) && model->MeshRay &&
            !model->MeshRay(start, end, t, normal))
            continue;
        if (result.Hit && t >= result.Fraction) continue;
        result.Hit = true;
        result.Fraction = t;
        result.Point = start + (end - start) * t;
        result.Normal = normal;
        result.Triangle = nullptr;
        result.Piece = -1;
        result.Material = -1;
        result.Model = static_cast<std::int32_t>(handle);
    }
}

void LevelGeometry::CollectSegmentHits(const Vector3& start, const Vector3& end, std::uint32_t mask,
                                       std::vector<SegmentHit>& hits) const {
    hits.clear();
    if (m_Triangles.empty()) return;
    std::uint32_t classes = mask & trace_mask::TriangleClasses;
    Vector3 d = end - start;
    float length = Length(d);
    if (TreeServes()) {
        std::vector<TriangleTree::Crossing> crossings;
        m_Tree.AddCrossings(start, end, classes, crossings);
        for (const TriangleTree::Crossing& crossing : crossings) {
            const CollisionTriangle& triangle = m_Triangles[crossing.Triangle];
            if (Selectable(triangle, mask)) hits.push_back({crossing.Fraction * length, &triangle});
        }
    } else {
        std::uint32_t stamp = NextStamp();
        WalkCells(start, end, [&](int cell, float, float) {
            ForCellTriangles(cell, classes, stamp, [&](const CollisionTriangle& triangle) {
                float t;
                if (triangle.IntersectSegment(start, d, t) && Selectable(triangle, mask))
                    hits.push_back({t * length, &triangle});
                return false;
            });
            return false;
        });
    }
    std::sort(hits.begin(), hits.end(), [](const SegmentHit& a, const SegmentHit& b) {
        return a.Distance != b.Distance ? a.Distance < b.Distance : a.Triangle->Id < b.Triangle->Id;
    });
}

template <class Test>
const CollisionTriangle* LevelGeometry::ForCellTriangles(int cell, std::uint32_t classes,
                                                         std::uint32_t stamp, Test&& test) const {
    const std::uint32_t* lists = &m_ListStart[cell * CellListKinds];
    for (int kind = 0; kind < TriangleClassCount; ++kind) {
        if (!(classes & (1u << kind))) continue;
        for (std::uint32_t e = lists[kind]; e < lists[kind + 1]; ++e) {
            std::uint32_t index = m_Entries[e];
            if (index == ClearedEntry || m_Stamp[index] == stamp) continue;
            m_Stamp[index] = stamp;
            if (test(m_Triangles[index])) return &m_Triangles[index];
        }
    }
    return nullptr;
}

template <class Test>
const CollisionTriangle* LevelGeometry::FirstInBoxCells(const Vector3& min, const Vector3& max,
                                                        std::uint32_t classes, Test&& test) const {
    if (m_Triangles.empty()) return nullptr;
    std::uint32_t stamp = NextStamp();
    int x0 = CellIndex(min.X), x1 = CellIndex(max.X);
    int z0 = CellIndex(min.Z), z1 = CellIndex(max.Z);
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x)
            if (const CollisionTriangle* found =
                    ForCellTriangles(z * CellsPerSide + x, classes, stamp, test))
                return found;
    return nullptr;
}

const CollisionTriangle* LevelGeometry::FindTriangleInBox(const OrientedBox& box,
                                                          std::uint32_t mask,
                                                          Vector3* contact) const {
    return FirstInBoxCells(box.Min, box.Max, mask & trace_mask::TriangleClasses,
                           [&](const CollisionTriangle& triangle) {
                               Vector3 point;
                               if (!Selectable(triangle, mask) || !box.OverlapsTriangle(triangle) ||
                                   !box.TouchesTriangle(triangle, point))
                                   return false;
                               if (contact) *contact = point;
                               return true;
                           });
}

bool LevelGeometry::SweepBox(const Vector3& from, const Vector3& to, const BoundingBox& box,
                             const CollisionTriangle** blocker, Vector3* contact,
                             std::vector<std::int32_t>* doors) const {
    OrientedBox swept = OrientedBox::Swept(box, from, to);
    const CollisionTriangle* found = FirstInBoxCells(
        swept.Min, swept.Max, trace_mask::Sweep, [&](const CollisionTriangle& triangle) {
            Vector3 point;
            if (!Selectable(triangle, 0) || !swept.OverlapsTriangle(triangle) ||
                !swept.TouchesTriangle(triangle, point))
                return false;
            if (doors && triangle.Switch >= 0) {
                if (std::find(doors->begin(), doors->end(), triangle.Switch) == doors->end())
                    doors->push_back(triangle.Switch);
                return false;
            }
            if (contact) *contact = point;
            return true;
        });
    if (blocker) *blocker = found;
    return found != nullptr;
}

std::optional<Vector3> LevelGeometry::GroundBelow(const Vector3& point, float drop,
                                                  std::uint32_t mask) const {
    TraceResult result;
    if (!TraceSegment(point, point - Vector3{0, drop, 0}, mask, trace_mode::None, result))
        return std::nullopt;
    return result.Point;
}

Vector3 ProjectPointToGround(const LevelGeometry& geometry, const Vector3& point) {
    float reach = geometry.HalfExtent() * 0.99f;
    if (point.X < -reach || point.X > reach || point.Z < -reach || point.Z > reach) return point;
    return geometry.GroundBelow(point, 200.0f, trace_mask::GroundProbe).value_or(point);
}

}  // namespace w9
