// The level's collision surface in its cell grid: the triangles of every piece filed in 64 x 64
// cells over x and z, and the model boxes registered there. It answers segment traces, box
// sweeps, box-overlap queries and the ground below a point; it knows nothing of what the pieces
// are or how they are drawn. Segment traces run through a tree of boxes over the same triangles,
// and give the answers of the walk through the cells.
//
// A cell's index on an axis is floor(coordinate / cell size) + 32, clamped to 0..63, so the
// border cells hold whatever lies beyond the grid. Each cell holds one list per triangle class
// (the eleven entry kinds; kind 10 is the models). Switching a door only turns its pieces on or
// off: entries never move, so slot ids stay valid.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "core/math/box.h"
#include "core/math/vector.h"
#include "level/geometry/collision_triangle.h"
#include "level/geometry/oriented_box.h"
#include "level/geometry/trace.h"
#include "level/geometry/triangle_tree.h"

namespace w9 {

inline constexpr int CellsPerSide = 64;
inline constexpr int CellCount = CellsPerSide * CellsPerSide;
inline constexpr int CellListKinds = 11;
inline constexpr int ModelListKind = 10;
// A level reaches at most this far from its centre in x and z.
inline constexpr float MaxLevelHalfExtent = 100.0f;

// The rectangle of cells a node is registered in, inclusive; empty while First > Last.
struct CellRect {
    std::int32_t FirstX = 0, FirstZ = 0, LastX = -1, LastZ = -1;
};

// A model instance as traces see it.
struct TraceModel {
    BoundingBox Box;               // in the world
    std::int32_t ObjectFlags = 0;  // ANDed with a trace's mode
    bool Hittable = true;          // false keeps the model out of every trace
    // The precise test of trace-mask bit 11: the fraction and normal of the segment's first hit
    // on the model's mesh. Without one the box stands in.
    std::function<bool(const Vector3& start, const Vector3& end, float& fraction, Vector3& normal)>
        MeshRay;
};

struct SegmentHit {
    float Distance = 0;
    const CollisionTriangle* Triangle = nullptr;
};

class LevelGeometry {
public:
    // Forgets everything; the half extent is kept to at most MaxLevelHalfExtent.
    void Reset(float halfExtent);

    float HalfExtent() const { return m_HalfExtent; }
    float CellSize() const { return m_CellSize; }
    int CellIndex(float coordinate) const;

    // Adds a triangle of the piece, giving it the next id; Build files the triangles in the
    // cells. The triangle's plane must be set up.
    std::int32_t AddTriangle(CollisionTriangle triangle);
    void Build();

    std::span<const CollisionTriangle> Triangles() const { return m_Triangles; }
    const CollisionTriangle* TriangleById(std::int32_t id) const;

    // Pieces start active and visible. An inactive piece (the other state of a door) is skipped
    // by everything; a cut-away one only by traces with mask bit 18.
    void SetPieceCount(int count);
    int PieceCount() const { return static_cast<int>(m_PieceActive.size()); }
    void SetPieceActive(int piece, bool active);
    bool IsPieceActive(int piece) const;
    void SetPieceCutAway(int piece, bool cutAway);
    bool IsPieceCutAway(int piece) const {
        return piece >= 0 && piece < PieceCount() && m_PieceCutAway[piece];
    }
    // The bounds of the piece's triangles (set by Build).
    BoundingBox PieceBounds(int piece) const;

    // The id of an entry of a cell list: cell (12 bits), kind (4), index (15).
    static std::int32_t SlotId(int cellX, int cellZ, int kind, int index);
    // The triangle an entry of kinds 0 to 9 holds, or null.
    const CollisionTriangle* SlotById(std::int32_t id) const;

    // The entries of one cell list. A cleared entry (-1) is skipped by everything until it is
    // restored; the list keeps its length.
    int ListSize(int cellX, int cellZ, int kind) const;
    std::int32_t EntryAt(int cellX, int cellZ, int kind, int index) const;
    void ClearEntry(int cellX, int cellZ, int kind, int index);
    // Puts the triangle back into the entry the slot id names.
    void RestoreEntry(std::int32_t slotId, std::int32_t triangle);

    // Models: a handle stays valid until the model is removed.
    std::int32_t AddModel(TraceModel model);
    void RemoveModel(std::int32_t handle);
    // Moves the model's registration to the cells its new box covers.
    void UpdateModelBox(std::int32_t handle, const BoundingBox& box);
    TraceModel* FindModel(std::int32_t handle);
    CellRect ModelCells(std::int32_t handle) const;
    // Calls visit(handle, entry fraction) for every hittable model whose box the segment
    // crosses, whatever its flags.
    void ForEachModelOnSegment(const Vector3& start, const Vector3& end,
                               const std::function<void(std::int32_t, float)>& visit) const;

    // The nearest hit of the segment on what the mask and mode select. Of triangles crossed at
    // the same fraction, the one the walk through the cells meets first is the hit.
    bool TraceSegment(const Vector3& start, const Vector3& end, std::uint32_t mask,
                      std::int32_t mode, TraceResult& result) const;
    // The same trace by the walk through the cells, whose order breaks ties: TraceSegment takes
    // it for ties, and while cell entries hold other than what Build filed (a triangle left in
    // some of its cells, or one put into another's entry), since the walk sees only the cells.
    bool TraceSegmentByCells(const Vector3& start, const Vector3& end, std::uint32_t mask,
                             std::int32_t mode, TraceResult& result) const;
    // Every selected triangle the segment crosses, nearest first.
    void CollectSegmentHits(const Vector3& start, const Vector3& end, std::uint32_t mask,
                            std::vector<SegmentHit>& hits) const;
    // The first active triangle of the selected classes, in the cells under the box, that the
    // box touches; null when none.
    const CollisionTriangle* FindTriangleInBox(const OrientedBox& box,
                                               std::uint32_t mask = trace_mask::TriangleClasses,
                                               Vector3* contact = nullptr) const;
    // Whether the walker's box swept from one position to the other is blocked by solid,
    // see-through or pane triangles. With a door list, door triangles do not block: the door's
    // switch index is added to the list once instead.
    bool SweepBox(const Vector3& from, const Vector3& to, const BoundingBox& box,
                  const CollisionTriangle** blocker = nullptr, Vector3* contact = nullptr,
                  std::vector<std::int32_t>* doors = nullptr) const;
    // The level surface below the point, at most drop lower; none when nothing is there.
    std::optional<Vector3> GroundBelow(const Vector3& point, float drop = 200.0f,
                                       std::uint32_t mask = trace_mask::Ground) const;

private:
    // Calls visit(cell, entryFraction, exitFraction) for every cell the segment passes, in
    // order; stops when visit answers true.
    template <class Visit>
    void WalkCells(const Vector3& start, const Vector3& end, Visit&& visit) const;
    // Offers each triangle of the cell's lists of the classes not yet met by this query; the
    // first the test accepts is answered.
    template <class Test>
    const CollisionTriangle* ForCellTriangles(int cell, std::uint32_t classes, std::uint32_t stamp,
                                              Test&& test) const;
    // The first triangle of the classes, in the cells under the corners, that the test accepts.
    template <class Test>
    const CollisionTriangle* FirstInBoxCells(const Vector3& min, const Vector3& max,
                                             std::uint32_t classes, Test&& test) const;
    // Whether the tree answers as the cells would: built over the triangles, no entry edited
    // but for whole triangles taken out.
    bool TreeServes() const {
        return !m_Triangles.empty() && m_Tree.Size() == m_Triangles.size() &&
               m_ForeignEntries == 0 && m_PartlyOut == 0;
    }
    // The nearest selected triangle the segment crosses, by the walk through the cells, with
    // its fraction; null when none.
    const CollisionTriangle* NearestByCells(const Vector3& start, const Vector3& end,
                                            std::uint32_t mask, std::uint32_t classes,
                                            float& fraction) const;
    // The hit on the triangle, then on the models the mode selects.
    bool FinishTrace(const Vector3& start, const Vector3& end, std::uint32_t mask,
                     std::int32_t mode, const CollisionTriangle* triangle, float fraction,
                     TraceResult& result) const;
    // The classes of triangles a trace mask selects.
    static std::uint32_t TracedClasses(std::uint32_t mask);
    // Puts the content into the entry, and the detached flag on the triangle, keeping count of
    // the entries that differ from what Build filed.
    void ChangeEntry(std::size_t entry, std::uint32_t content, std::uint32_t detachedTriangle,
                     bool detached);
    void TestModels(const Vector3& start, const Vector3& end, std::uint32_t mask, std::int32_t mode,
                    TraceResult& result) const;
    bool Selectable(const CollisionTriangle& triangle, std::uint32_t mask) const;
    // The entry's position in m_Entries, or -1 when there is none.
    std::int64_t EntryIndex(int cellX, int cellZ, int kind, int index) const;
    static std::size_t ListIndex(int cellX, int cellZ, int kind) {
        return static_cast<std::size_t>(cellZ * CellsPerSide + cellX) * CellListKinds +
               static_cast<std::size_t>(kind);
    }
    // Copies what a trace reads of the triangle in the list's entry (or, for a cleared entry,
    // bounds that nothing meets) into its block.
    void SetEntryBounds(std::size_t list, std::size_t position);
    std::uint32_t NextStamp() const;

    float m_HalfExtent = MaxLevelHalfExtent;
    float m_CellSize = MaxLevelHalfExtent / 32;
    std::vector<CollisionTriangle> m_Triangles;
    // The lists of cell c and kind k are m_Entries[m_ListStart[c * kinds + k] ...
    // m_ListStart[c * kinds + k + 1]).
    std::vector<std::uint32_t> m_ListStart;
    std::vector<std::uint32_t> m_Entries;
    // The heights each list's triangles span: a segment passing above or below skips it.
    struct HeightRange {
        float Low = std::numeric_limits<float>::infinity();
        float High = -std::numeric_limits<float>::infinity();
    };
    std::vector<HeightRange> m_ListHeight;
    std::vector<HeightRange> m_CellHeight;   // of all a cell's lists
    std::vector<std::uint16_t> m_CellKinds;  // per cell, a bit for each kind with entries
    // The bounds of each entry's triangle, for a test before the triangle's, four entries of a
    // list side by side so that one step screens them all; the entries' triangles ride along, so
    // that the walk reads one array. A list's last block is filled up with bounds that nothing
    // meets. The horizontal bounds fill the first cache line, so that a segment passing beside
    // all four (a ground probe, mostly) reads no other.
    static constexpr int BlockLanes = 4;
    struct alignas(64) EntryBlock {
        float MinX[BlockLanes], MaxX[BlockLanes], MinZ[BlockLanes], MaxZ[BlockLanes];
        float MinY[BlockLanes], MaxY[BlockLanes];
        std::uint32_t Triangle[BlockLanes];
    };
    // The planes of a block's triangles, lane by lane: read only for lanes whose bounds meet
    // the segment, so that the triangles themselves are not read at all.
    struct alignas(64) PlaneBlock {
        float NormalX[BlockLanes], NormalY[BlockLanes], NormalZ[BlockLanes], D[BlockLanes];
    };
    // The corners of a block's triangles, lane by lane, for the lanes whose plane the segment
    // crosses: the triangle's own test runs on four at once, step for step, so that the answers
    // are the same to the bit. Edges and their slack are derived as the test derives them.
    struct alignas(16) CornerBlock {
        float X[3][BlockLanes], Y[3][BlockLanes], Z[3][BlockLanes];
    };
    // What a trace reads of a list and of a cell, packed together: the list's blocks and
    // heights. m_ListSpans holds one per list; m_CellSpans only those of the kinds a cell has,
    // a cell's side by side from its summary's FirstSpan on, in the order of the kinds.
    struct ListSpan {
        std::uint32_t First = 0, Last = 0;
        float Low = 0, High = 0;
    };
    std::vector<ListSpan> m_ListSpans;
    std::vector<ListSpan> m_CellSpans;
    struct CellSummary {
        float Low = 0, High = 0;
        std::uint32_t FirstSpan = 0;
        std::uint16_t Kinds = 0;
    };
    std::vector<CellSummary> m_CellSummary;
    std::vector<EntryBlock> m_EntryBlocks;
    std::vector<PlaneBlock> m_PlaneBlocks;    // beside m_EntryBlocks
    std::vector<CornerBlock> m_CornerBlocks;  // beside m_EntryBlocks
    std::vector<std::uint8_t> m_PieceActive;
    std::vector<std::uint8_t> m_PieceCutAway;
    std::vector<std::uint8_t> m_Detached;  // per triangle: taken out of the grid by its node
    TriangleTree m_Tree;
    std::vector<std::uint32_t> m_BuiltEntries;  // m_Entries as Build filed them
    std::vector<std::uint32_t> m_OffEntries;  // per triangle: its built entries now not holding it
    std::size_t m_ForeignEntries = 0;         // entries holding a triangle not filed there
    std::size_t m_PartlyOut = 0;              // triangles with entries off and not detached
    std::vector<BoundingBox> m_PieceBounds;
    std::vector<std::optional<TraceModel>> m_Models;
    std::vector<CellRect> m_ModelCells;
    // A triangle met twice in one query is tested once: its stamp equals the query's.
    mutable std::vector<std::uint32_t> m_Stamp;
    mutable std::uint32_t m_TraceCounter = 0;
};

// Drops the point onto the level surface (a trace 200 down with the ground-probe mask) when it
// lies within 0.99 of the level's half extent in x and z; otherwise, or when nothing lies below,
// the point stays as it is.
Vector3 ProjectPointToGround(const LevelGeometry& geometry, const Vector3& point);

}  // namespace w9
