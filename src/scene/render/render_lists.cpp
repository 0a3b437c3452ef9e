#include "scene/render/render_lists.h"

#include <algorithm>
#include <cmath>

#include "scene/render/queued_shapes.h"

namespace w9 {
namespace {

// Wide flat pieces (floors, roads) sort as though farther, so that what stands on them comes
// first.
constexpr float FlatSize = 60, FlatHeight = 1, FlatPush = 30;

bool OverlapXZ(const RenderCandidate& a, const RenderCandidate& b) {
    return BoxesOverlapXZ(a.BoxMin, a.BoxMax, b.BoxMin, b.BoxMax);
}

}  // namespace

float DistanceToBox(const Vector3& p, const Vector3& boxMin, const Vector3& boxMax) {
    auto outside = [](float x, float lo, float hi) {
        return x < lo ? lo - x : (x > hi ? x - hi : 0.0f);
    };
    Vector3 d{outside(p.X, boxMin.X, boxMax.X), outside(p.Y, boxMin.Y, boxMax.Y),
              outside(p.Z, boxMin.Z, boxMax.Z)};
    return Length(d);
}

void RenderSorter::Insert(int bucket, const RenderItem& item, bool sorted) {
    std::vector<RenderItem>& items = m_Buckets[bucket];
    if (!sorted) {
        items.insert(items.begin(), item);
        return;
    }
    auto at = std::find_if(items.begin(), items.end(),
                           [&](const RenderItem& other) { return other.Key >= item.Key; });
    items.insert(at, item);
}

int RenderSorter::BucketOf(float distance) const {
    // With everything at distance 0 all goes into the first bucket.
    if (m_Largest <= 0) return 0;
    int bucket = static_cast<int>(float(DistanceBuckets - 1) * distance / m_Largest);
    return std::clamp(bucket, 0, DistanceBuckets - 1);
}

void RenderSorter::OrderColouredClusters(std::span<RenderCandidate> c) {
    while (!m_Coloured.empty()) {
        m_Cluster.assign(1, m_Coloured.front());
        m_Coloured.erase(m_Coloured.begin());
        for (std::size_t i = 0; i < m_Cluster.size(); ++i) {
            const RenderCandidate& x = c[m_Cluster[i]];
            for (auto it = m_Coloured.begin(); it != m_Coloured.end();) {
                const RenderCandidate& y = c[*it];
                bool above = x.BoxMax.Y > y.BoxMax.Y && x.SortDistance > y.SortDistance;
                bool below = x.BoxMax.Y < y.BoxMax.Y && x.SortDistance < y.SortDistance;
                if (OverlapXZ(x, y) && (above || below)) {
                    m_Cluster.push_back(*it);
                    it = m_Coloured.erase(it);
                } else {
                    ++it;
                }
            }
        }
        // Highest top first; a piece goes before others of the same top.
        std::vector<int> ordered;
        ordered.reserve(m_Cluster.size());
        for (int index : m_Cluster) {
            auto at = std::find_if(ordered.begin(), ordered.end(), [&](int other) {
                return c[other].BoxMax.Y <= c[index].BoxMax.Y;
            });
            ordered.insert(at, index);
        }
        for (std::size_t i = 1; i < ordered.size(); ++i) {
            float before = c[ordered[i - 1]].SortDistance;
            if (c[ordered[i]].SortDistance < before) c[ordered[i]].SortDistance = before + 0.1f;
        }
        m_Blended.insert(m_Blended.end(), ordered.begin(), ordered.end());
    }
}

void RenderSorter::Build(std::span<RenderCandidate> candidates, const Vector3& camera,
                         std::span<const MeasuredGroup> billboards,
                         std::span<const MeasuredGroup> primitives, RenderLists& lists) {
    for (auto& bucket : m_Buckets) bucket.clear();
    m_Coloured.clear();
    m_Blended.clear();
    m_AlwaysLast.clear();
    lists.Opaque.clear();
    lists.Transparent.clear();
    m_Largest = 0;

    std::vector<int> kept;
    kept.reserve(candidates.size());
    for (int i = 0; i < int(candidates.size()); ++i) {
        RenderCandidate& c = candidates[i];
        if (c.AlwaysLast) {
            m_AlwaysLast.push_back(i);
            continue;
        }
        float d = DistanceToBox(camera, c.BoxMin, c.BoxMax);
        if (d * d > c.LodDistanceSquared) continue;
        Vector3 size = c.BoxMax - c.BoxMin;
        if (!c.Transparent && !c.VertexColours && size.X > FlatSize && size.Z > FlatSize &&
            size.Y < FlatHeight)
            d += FlatPush;
        c.SortDistance = d;
        m_Largest = std::max(m_Largest, d);
        kept.push_back(i);
    }
    for (int i : kept) {
        const RenderCandidate& c = candidates[i];
        if (c.VertexColours) {
            m_Coloured.push_back(i);
        } else if (c.Tree || c.Transparent || c.Hidden) {
            m_Blended.push_back(i);
        } else {
            Insert(BucketOf(c.SortDistance), {RenderItemKind::Mesh, i, c.SortDistance}, true);
        }
    }
    OrderColouredClusters(candidates);

    for (int b = 0; b < DistanceBuckets; ++b)
        lists.Opaque.insert(lists.Opaque.end(), m_Buckets[b].begin(), m_Buckets[b].end());

    for (auto& bucket : m_Buckets) bucket.clear();
    for (const MeasuredGroup& group : billboards) m_Largest = std::max(m_Largest, group.Distance);
    for (const MeasuredGroup& group : billboards)
        Insert(BucketOf(group.Distance), {group.Kind, group.Object, group.Distance}, true);
    for (const MeasuredGroup& batch : primitives) m_Largest = std::max(m_Largest, batch.Distance);
    for (const MeasuredGroup& batch : primitives)
        Insert(BucketOf(batch.Distance), {batch.Kind, batch.Object, batch.Distance}, true);
    for (int i : m_Blended) {
        const RenderCandidate& c = candidates[i];
        int bucket = c.VertexColours ? ColouredBucket : BucketOf(c.SortDistance);
        Insert(bucket, {RenderItemKind::Mesh, i, c.SortDistance}, true);
    }

    // Farthest first: the coloured bucket, then 511 down to 0, each from its largest key; the
    // always-last pieces at the very end.
    for (int b = ColouredBucket; b >= 0; --b)
        lists.Transparent.insert(lists.Transparent.end(), m_Buckets[b].rbegin(),
                                 m_Buckets[b].rend());
    for (int i : m_AlwaysLast) lists.Transparent.push_back({RenderItemKind::Mesh, i, -1});
}

}  // namespace w9
