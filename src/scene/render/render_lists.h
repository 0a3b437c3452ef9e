// The sort of one frame's scene: the visible level pieces and models, the world billboards and
// quads and the queued primitives go into an opaque list, drawn front to back, and a transparent
// list, drawn back to front. Distances are sorted into 512 buckets with a sorted insertion inside
// each, not by a full sort.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "core/math/box.h"
#include "core/math/vector.h"

namespace w9 {

// A piece or model that passed the visibility tests, with what the sort reads of it.
struct RenderCandidate {
    Vector3 BoxMin{}, BoxMax{};
    float LodDistanceSquared = 1000000.0f;  // 1000 squared when the piece names none
    bool VertexColours = false;
    bool AlwaysLast = false;
    bool Tree = false;
    bool Transparent = false;
    bool Hidden = false;
    float SortDistance = 1000000.0f;  // written by the sort
};

enum class RenderItemKind : int { Mesh = 0, QuadGroup = 1, BillboardGroup = 2, PrimitiveBatch = 3 };

struct RenderItem {
    RenderItemKind Kind = RenderItemKind::Mesh;
    int Object = 0;  // index of the candidate, or of the group or batch of its kind
    float Key = 0;
};

// A billboard group, quad group or primitive batch measured against the camera.
struct MeasuredGroup {
    RenderItemKind Kind = RenderItemKind::BillboardGroup;
    int Object = 0;
    float Distance = 0;
};

struct RenderLists {
    std::vector<RenderItem> Opaque;
    std::vector<RenderItem> Transparent;
};

// The distance from a point to a box, 0 inside it.
float DistanceToBox(const Vector3& point, const Vector3& boxMin, const Vector3& boxMax);

class RenderSorter {
public:
    // Sorts the frame. billboards holds the billboard groups, then the quad groups; primitives
    // the coloured, textured and other queued primitives, in that order.
    void Build(std::span<RenderCandidate> candidates, const Vector3& camera,
               std::span<const MeasuredGroup> billboards, std::span<const MeasuredGroup> primitives,
               RenderLists& lists);

private:
    static constexpr int DistanceBuckets = 512;
    static constexpr int ColouredBucket = 512;

    void Insert(int bucket, const RenderItem& item, bool sorted);
    int BucketOf(float distance) const;
    void OrderColouredClusters(std::span<RenderCandidate> candidates);

    std::array<std::vector<RenderItem>, DistanceBuckets + 1> m_Buckets;
    std::vector<int> m_Coloured, m_Blended, m_AlwaysLast, m_Cluster;
    float m_Largest = 0;
};

}  // namespace w9
