#include "model/mesh/mesh_visibility.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "model/mesh/mesh_node.h"
#include "render/world/cone_tests.h"

namespace w9 {

namespace {

struct Interval {
    float Low, High;
};

Interval Project(std::span<const Vector3> points, const Vector3& axis) {
    Interval interval{Dot(points[0], axis), Dot(points[0], axis)};
    for (const Vector3& p : points.subspan(1)) {
        float d = Dot(p, axis);
        interval.Low = std::min(interval.Low, d);
        interval.High = std::max(interval.High, d);
    }
    return interval;
}

// Touching intervals overlap.
bool Separates(std::span<const Vector3> a, std::span<const Vector3> b, const Vector3& axis) {
    if (IsZeroVector(axis)) return false;
    Interval pa = Project(a, axis), pb = Project(b, axis);
    return pa.Low > pb.High || pa.High < pb.Low;
}

std::array<Vector3, 5> PyramidPoints(const ViewPyramid& pyramid) {
    return {pyramid.Apex, pyramid.Corners[0], pyramid.Corners[1], pyramid.Corners[2],
            pyramid.Corners[3]};
}

std::array<Vector3, 6> PyramidEdges(const ViewPyramid& pyramid) {
    return {pyramid.Edges[0], pyramid.Edges[1],   pyramid.Edges[2],
            pyramid.Edges[3], pyramid.BaseSide12, pyramid.BaseSide14};
}

}  // namespace

bool MeshNode::IntersectsFrustum(const ViewPyramid& pyramid) const {
    std::array<Vector3, 5> apexAndCorners = PyramidPoints(pyramid);
    const Vector3& low = LocalBox.Min;
    const Vector3& high = LocalBox.Max;
    // The box's own axes first, with no projection.
    Vector3 pyramidLow = apexAndCorners[0], pyramidHigh = apexAndCorners[0];
    for (const Vector3& p : apexAndCorners) {
        pyramidLow = {std::min(pyramidLow.X, p.X), std::min(pyramidLow.Y, p.Y),
                      std::min(pyramidLow.Z, p.Z)};
        pyramidHigh = {std::max(pyramidHigh.X, p.X), std::max(pyramidHigh.Y, p.Y),
                       std::max(pyramidHigh.Z, p.Z)};
    }
    if (low.X > pyramidHigh.X || high.X < pyramidLow.X) return false;
    if (low.Y > pyramidHigh.Y || high.Y < pyramidLow.Y) return false;
    if (low.Z > pyramidHigh.Z || high.Z < pyramidLow.Z) return false;

    std::array<Vector3, 8> box;
    for (int i = 0; i < 8; ++i)
        box[i] = {i & 1 ? high.X : low.X, i & 2 ? high.Y : low.Y, i & 4 ? high.Z : low.Z};
    if (Separates(box, apexAndCorners, pyramid.Axis)) return false;
    for (const Vector3& normal : pyramid.SideNormals)
        if (Separates(box, apexAndCorners, normal)) return false;
    for (const Vector3& e : PyramidEdges(pyramid)) {
        for (const Vector3& axis :
             {Vector3{0, e.Z, -e.Y}, Vector3{-e.Z, 0, e.X}, Vector3{e.Y, -e.X, 0}})
            if (Separates(box, apexAndCorners, axis)) return false;
    }
    return true;
}

bool GroupQuadInPyramid(const GroupQuad& quad, const ViewPyramid& pyramid) {
    std::array<Vector3, 5> apexAndCorners = PyramidPoints(pyramid);
    std::span<const Vector3> corners = quad.Corners;
    if (Separates(corners, apexAndCorners, pyramid.Axis)) return false;
    if (Separates(corners, apexAndCorners, quad.Normal)) return false;
    for (const Vector3& normal : pyramid.SideNormals)
        if (Separates(corners, apexAndCorners, normal)) return false;
    for (const Vector3& e : PyramidEdges(pyramid)) {
        if (Separates(corners, apexAndCorners, Cross(e, quad.Edge1))) return false;
        if (Separates(corners, apexAndCorners, Cross(e, quad.Edge2))) return false;
    }
    return true;
}

bool IsPointInFrontOfPlane(const Vector3& point, const Vector3& normal, const Vector3& planePoint) {
    return Dot(point - planePoint, normal) > 0;
}

namespace {

int CellOf(float coordinate, float cellSize) {
    float cell = std::floor(coordinate / cellSize) + float(MeshGrid::Cells / 2);
    if (!(cell >= 0)) return 0;  // NaN too
    return int(std::min(cell, float(MeshGrid::Cells - 1)));
}

template <class Matches>
void DetachMatching(MeshGrid& grid, const BoundingBox& box, std::vector<DetachedEntry>& list,
                    Matches matches) {
    float size = grid.CellSize();
    if (!(size > 0)) return;
    int iLow = CellOf(box.Min.X, size), iHigh = CellOf(box.Max.X, size);
    int jLow = CellOf(box.Min.Z, size), jHigh = CellOf(box.Max.Z, size);
    for (int i = iLow; i <= iHigh; ++i) {
        for (int j = jLow; j <= jHigh; ++j) {
            for (int kind = 0; kind < MeshGrid::ListKinds; ++kind) {
                int count = grid.SlotCount(i, j, kind);
                for (int index = 0; index < count; ++index) {
                    GridEntryHandle entry = grid.EntryAt(i, j, kind, index);
                    if (entry == GridEntryHandle::None || !matches(entry)) continue;
                    list.push_back({grid.SlotId(i, j, kind, index), entry});
                    grid.ClearSlot(i, j, kind, index);
                }
            }
        }
    }
}

}  // namespace

void MeshNode::DetachFromGrid(MeshGrid& grid) {
    if (m_Grid) {
        for (const DetachedEntry& detached : DetachedOwn) m_Grid->DropEntry(detached.Entry);
    }
    DetachedOwn.clear();
    m_Grid = &grid;
    DetachMatching(grid, LocalBox, DetachedOwn,
                   [&](GridEntryHandle entry) { return grid.IsOwnedBy(entry, *this); });
}

void MeshNode::DetachObject(MeshGrid& grid, GridEntryHandle object) {
    grid.ReleaseObject(object);
    m_Grid = &grid;
    DetachMatching(grid, LocalBox, DetachedObjects,
                   [&](GridEntryHandle entry) { return entry == object; });
}

void MeshNode::RestoreDetached(std::vector<DetachedEntry>& list) {
    if (m_Grid) {
        for (auto entry = list.rbegin(); entry != list.rend(); ++entry)
            m_Grid->RestoreSlot(entry->SlotId, entry->Entry);
    }
    list.clear();
}

void MeshNode::DropDetached() {
    if (!m_Grid) return;
    for (const DetachedEntry& detached : DetachedOwn) m_Grid->DropEntry(detached.Entry);
    for (const DetachedEntry& detached : DetachedObjects) m_Grid->DropEntry(detached.Entry);
    DetachedOwn.clear();
    DetachedObjects.clear();
}

}  // namespace w9
