#include "level/geometry/triangle_tree.h"

#include "level/geometry/four_lanes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace w9 {

namespace {

constexpr float Far = std::numeric_limits<float>::infinity();
// The buckets along an axis that a split is chosen among.
constexpr int Buckets = 16;
// Below this depth of the two-way tree, splits halve the count whatever the surface areas say,
// so that no tree is deeper than the traces' stacks allow.
constexpr int SurfaceSplitDepth = 40;

struct Box {
    Vector3 Min{Far, Far, Far};
    Vector3 Max{-Far, -Far, -Far};

    void Grow(const Box& other) {
        Min = {std::min(Min.X, other.Min.X), std::min(Min.Y, other.Min.Y),
               std::min(Min.Z, other.Min.Z)};
        Max = {std::max(Max.X, other.Max.X), std::max(Max.Y, other.Max.Y),
               std::max(Max.Z, other.Max.Z)};
    }
    void Grow(const Vector3& p) {
        Min = {std::min(Min.X, p.X), std::min(Min.Y, p.Y), std::min(Min.Z, p.Z)};
        Max = {std::max(Max.X, p.X), std::max(Max.Y, p.Y), std::max(Max.Z, p.Z)};
    }
    // Half the surface area, or 0 for an empty box.
    float Area() const {
        if (Min.X > Max.X) return 0;
        Vector3 e = Max - Min;
        return e.X * e.Y + e.Y * e.Z + e.Z * e.X;
    }
};

float Axis(const Vector3& v, int axis) { return axis == 0 ? v.X : axis == 1 ? v.Y : v.Z; }

// The triangle's corners' box, grown beyond the rounding of a hit point (which grows with the
// coordinates) and the slack of the edge test (which grows with the edges).
Box PaddedBox(const CollisionTriangle& t) {
    Box box;
    for (const Vector3& v : t.Vertex) box.Grow(v);
    Vector3 e = box.Max - box.Min;
    float size = std::max({e.X, e.Y, e.Z});
    float reach = std::max({std::fabs(box.Min.X), std::fabs(box.Min.Y), std::fabs(box.Min.Z),
                            std::fabs(box.Max.X), std::fabs(box.Max.Y), std::fabs(box.Max.Z)});
    float pad = 2e-4f + 1e-5f * size + 1e-6f * reach;
    box.Min = box.Min - Vector3{pad, pad, pad};
    box.Max = box.Max + Vector3{pad, pad, pad};
    return box;
}

}  // namespace

// A two-way tree over the triangles by the surface-area rule, then folded into four-way nodes.
struct TriangleTree::Builder {
    struct Item {
        Box Bounds;
        Vector3 Centre;
        std::uint32_t Triangle;
        std::uint32_t Classes;
    };
    struct Binary {
        Box Bounds;
        std::uint32_t Classes = 0;
        int Left = -1, Right = -1;           // children, or -1 for a leaf
        std::uint32_t First = 0, Count = 0;  // a leaf's items
    };

    std::vector<Item> Items;
    std::vector<Binary> Nodes;

    int Split(std::uint32_t first, std::uint32_t count, int depth) {
        int index = static_cast<int>(Nodes.size());
        Nodes.emplace_back();
        Binary node;
        Box centres;
        for (std::uint32_t i = first; i < first + count; ++i) {
            node.Bounds.Grow(Items[i].Bounds);
            node.Classes |= Items[i].Classes;
            centres.Grow(Items[i].Centre);
        }
        node.First = first;
        node.Count = count;
        if (count > static_cast<std::uint32_t>(Width)) {
            std::uint32_t middle = Partition(first, count, centres, depth);
            node.Left = Split(first, middle - first, depth + 1);
            node.Right = Split(middle, first + count - middle, depth + 1);
        }
        Nodes[index] = node;
        return index;
    }

    // Sorts the items into two runs and answers where the second begins.
    std::uint32_t Partition(std::uint32_t first, std::uint32_t count, const Box& centres,
                            int depth) {
        auto begin = Items.begin() + first, end = begin + count;
        int bestAxis = -1;
        int bestBucket = 0;
        if (depth < SurfaceSplitDepth) {
            float bestCost = Far;
            for (int axis = 0; axis < 3; ++axis) {
                float low = Axis(centres.Min, axis), high = Axis(centres.Max, axis);
                if (!(high > low)) continue;
                float scale = Buckets / (high - low);
                Box boxes[Buckets];
                std::uint32_t counts[Buckets] = {};
                for (auto it = begin; it != end; ++it) {
                    int b = std::min(Buckets - 1,
                                     static_cast<int>((Axis(it->Centre, axis) - low) * scale));
                    ++counts[b];
                    boxes[b].Grow(it->Bounds);
                }
                float rightArea[Buckets];
                std::uint32_t rightCount[Buckets];
                Box right;
                std::uint32_t n = 0;
                for (int b = Buckets - 1; b > 0; --b) {
                    right.Grow(boxes[b]);
                    n += counts[b];
                    rightArea[b] = right.Area();
                    rightCount[b] = n;
                }
                Box left;
                std::uint32_t m = 0;
                for (int b = 1; b < Buckets; ++b) {
                    left.Grow(boxes[b - 1]);
                    m += counts[b - 1];
                    if (m == 0 || rightCount[b] == 0) continue;
                    float cost = left.Area() * float(m) + rightArea[b] * float(rightCount[b]);
                    if (cost < bestCost) bestCost = cost, bestAxis = axis, bestBucket = b;
                }
            }
        }
        if (bestAxis >= 0) {
            float low = Axis(centres.Min, bestAxis), high = Axis(centres.Max, bestAxis);
            float scale = Buckets / (high - low);
            auto middle = std::partition(begin, end, [&](const Item& item) {
                int b = std::min(Buckets - 1,
                                 static_cast<int>((Axis(item.Centre, bestAxis) - low) * scale));
                return b < bestBucket;
            });
            if (middle != begin && middle != end)
                return static_cast<std::uint32_t>(middle - Items.begin());
        }
        // All centres in one place, or deep down: halve along the longest side.
        Vector3 e = centres.Max - centres.Min;
        int axis = e.X >= e.Y && e.X >= e.Z ? 0 : e.Y >= e.Z ? 1 : 2;
        auto middle = begin + count / 2;
        std::nth_element(begin, middle, end, [&](const Item& a, const Item& b) {
            float ca = Axis(a.Centre, axis), cb = Axis(b.Centre, axis);
            return ca != cb ? ca < cb : a.Triangle < b.Triangle;
        });
        return static_cast<std::uint32_t>(middle - Items.begin());
    }
};

void TriangleTree::Clear() {
    m_Nodes.clear();
    m_Leaves.clear();
    m_Root = NoChild;
    m_Size = 0;
}

void TriangleTree::Build(std::span<const CollisionTriangle> triangles) {
    Clear();
    m_Size = triangles.size();
    if (triangles.empty()) return;
    Builder builder;
    builder.Items.reserve(triangles.size());
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        const CollisionTriangle& t = triangles[i];
        Vector3 centre = (t.Vertex[0] + t.Vertex[1] + t.Vertex[2]) * (1.0f / 3.0f);
        builder.Items.push_back(
            {PaddedBox(t), centre, static_cast<std::uint32_t>(i), t.ClassBit()});
    }
    builder.Split(0, static_cast<std::uint32_t>(triangles.size()), 0);

    auto makeLeaf = [&](const Builder::Binary& binary) {
        Leaf leaf{};
        for (int lane = 0; lane < Width; ++lane) {
            leaf.Triangle[lane] = NoTriangle;
            leaf.Classes[lane] = 0;
        }
        for (std::uint32_t k = 0; k < binary.Count; ++k) {
            const Builder::Item& item = builder.Items[binary.First + k];
            const CollisionTriangle& t = triangles[item.Triangle];
            leaf.NormalX[k] = t.Normal.X;
            leaf.NormalY[k] = t.Normal.Y;
            leaf.NormalZ[k] = t.Normal.Z;
            leaf.D[k] = t.D;
            for (int c = 0; c < 3; ++c) {
                leaf.X[c][k] = t.Vertex[c].X;
                leaf.Y[c][k] = t.Vertex[c].Y;
                leaf.Z[c][k] = t.Vertex[c].Z;
            }
            leaf.Triangle[k] = item.Triangle;
            leaf.Classes[k] = item.Classes;
        }
        m_Leaves.push_back(leaf);
        return LeafBit | static_cast<std::uint32_t>(m_Leaves.size() - 1);
    };
    // Folds the two-way node and the best of its descendants into one node of four children:
    // the child with the largest surface is opened until four are there.
    auto fold = [&](auto& self, int binaryIndex) -> std::uint32_t {
        const Builder::Binary& binary = builder.Nodes[binaryIndex];
        if (binary.Left < 0) return makeLeaf(binary);
        int children[Branches] = {binary.Left, binary.Right};
        int count = 2;
        while (count < Branches) {
            int open = -1;
            float largest = -1;
            for (int i = 0; i < count; ++i) {
                const Builder::Binary& c = builder.Nodes[children[i]];
                if (c.Left >= 0 && c.Bounds.Area() > largest) largest = c.Bounds.Area(), open = i;
            }
            if (open < 0) break;
            const Builder::Binary& c = builder.Nodes[children[open]];
            children[open] = c.Left;
            children[count++] = c.Right;
        }
        std::uint32_t index = static_cast<std::uint32_t>(m_Nodes.size());
        m_Nodes.emplace_back();
        Node node;
        for (int lane = 0; lane < Branches; ++lane) {
            node.MinX[lane] = node.MinY[lane] = node.MinZ[lane] = Far;
            node.MaxX[lane] = node.MaxY[lane] = node.MaxZ[lane] = -Far;
            node.Child[lane] = NoChild;
            node.Classes[lane] = 0;
        }
        for (int lane = 0; lane < count; ++lane) {
            const Builder::Binary& c = builder.Nodes[children[lane]];
            node.MinX[lane] = c.Bounds.Min.X;
            node.MinY[lane] = c.Bounds.Min.Y;
            node.MinZ[lane] = c.Bounds.Min.Z;
            node.MaxX[lane] = c.Bounds.Max.X;
            node.MaxY[lane] = c.Bounds.Max.Y;
            node.MaxZ[lane] = c.Bounds.Max.Z;
            node.Classes[lane] = c.Classes;
            node.Child[lane] = self(self, children[lane]);
        }
        m_Nodes[index] = node;
        return index;
    };
    m_Root = fold(fold, 0);
}

struct TriangleTree::Ray {
    four_lanes::Segment4 Segment;
    four_lanes::Floats InverseX, InverseY, InverseZ;
    // Whether the segment runs toward lower coordinates on the axis: it then enters a box by
    // its high side.
    bool DownX, DownY, DownZ;
};
struct TriangleTree::Pending {
    std::uint32_t Child;
    float Entry;
};

[[gnu::always_inline]] inline TriangleTree::Ray TriangleTree::MakeRay(const Vector3& start,
                                                                      const Vector3& end) {
    using namespace four_lanes;
    Vector3 d = end - start;
    // A move of nought along an axis gets a huge inverse of its sign, so that the slab test
    // needs no special case and makes no NaN.
    auto inverse = [](float move) {
        return std::fabs(move) > 1e-30f ? 1.0f / move : std::copysign(1e30f, move);
    };
    float ix = inverse(d.X), iy = inverse(d.Y), iz = inverse(d.Z);
    return {{Splat(start.X), Splat(start.Y), Splat(start.Z), Splat(d.X), Splat(d.Y), Splat(d.Z)},
            Splat(ix),
            Splat(iy),
            Splat(iz),
            std::signbit(ix),
            std::signbit(iy),
            std::signbit(iz)};
}

[[gnu::always_inline]] inline unsigned TriangleTree::PassedChildren(const Node& node,
                                                                    const Ray& ray,
                                                                    std::uint32_t classes,
                                                                    float limit, float* entries) {
    using namespace four_lanes;
    const Segment4& s = ray.Segment;
    auto low = [](Floats a, Floats b) { return a < b ? a : b; };
    auto high = [](Floats a, Floats b) { return a > b ? a : b; };
    std::int32_t mask = static_cast<std::int32_t>(classes);
    unsigned passed = 0;
    // The planes the segment enters and leaves each box by, chosen by its direction.
    const float* enterX = ray.DownX ? node.MaxX : node.MinX;
    const float* leaveX = ray.DownX ? node.MinX : node.MaxX;
    const float* enterY = ray.DownY ? node.MaxY : node.MinY;
    const float* leaveY = ray.DownY ? node.MinY : node.MaxY;
    const float* enterZ = ray.DownZ ? node.MaxZ : node.MinZ;
    const float* leaveZ = ray.DownZ ? node.MinZ : node.MaxZ;
    for (int half = 0; half < Branches; half += 4) {
        Floats enter = high(high((Load(enterX + half) - s.StartX) * ray.InverseX,
                                 (Load(enterY + half) - s.StartY) * ray.InverseY),
                            high((Load(enterZ + half) - s.StartZ) * ray.InverseZ, Splat(0)));
        Floats leave = low(low((Load(leaveX + half) - s.StartX) * ray.InverseX,
                               (Load(leaveY + half) - s.StartY) * ray.InverseY),
                           low((Load(leaveZ + half) - s.StartZ) * ray.InverseZ, Splat(limit)));
        Lanes has;
        std::memcpy(&has, node.Classes + half, sizeof has);
        Lanes wanted = (has & Lanes{mask, mask, mask, mask}) != Lanes{0, 0, 0, 0};
        std::memcpy(entries + half, &enter, sizeof enter);
        passed |= LaneBits((enter <= leave) & wanted) << half;
    }
    return passed;
}

TriangleTree::Nearest TriangleTree::FindNearest(const Vector3& start, const Vector3& end,
                                                std::uint32_t classes, const Filter& filter) const {
    Nearest best;
    if (m_Root == NoChild) return best;
    Ray ray = MakeRay(start, end);
    std::array<Pending, StackSize> stack;
    int top = 0;
    stack[top++] = {m_Root, 0.0f};
    while (top > 0) {
        Pending next = stack[--top];
        if (next.Entry > best.Fraction) continue;
        std::uint32_t child = next.Child;
        // Down the nearest child; the others wait, the farthest deepest.
        while (!(child & LeafBit)) {
            const Node& node = m_Nodes[child];
            float entries[Branches];
            unsigned passed = PassedChildren(node, ray, classes, best.Fraction, entries);
            if (!passed) {
                child = NoChild;
                break;
            }
            int order[Branches];
            int count = 0;
            for (unsigned bits = passed; bits; bits &= bits - 1) {
                int lane = std::countr_zero(bits);
                int at = count++;
                while (at > 0 && entries[order[at - 1]] < entries[lane]) {
                    order[at] = order[at - 1];
                    --at;
                }
                order[at] = lane;
            }
            for (int i = 0; i + 1 < count; ++i)
                stack[top++] = {node.Child[order[i]], entries[order[i]]};
            child = node.Child[order[count - 1]];
        }
        if (child == NoChild) continue;
        const Leaf& leaf = m_Leaves[child & ~LeafBit];
        unsigned lanes = 0;
        for (int lane = 0; lane < Width; ++lane)
            if (leaf.Classes[lane] & classes) lanes |= 1u << lane;
        float fractions[Width];
        lanes = four_lanes::CrossedLanes(ray.Segment, leaf.NormalX, leaf.NormalY, leaf.NormalZ,
                                         leaf.D, leaf.X, leaf.Y, leaf.Z, lanes, fractions);
        for (; lanes; lanes &= lanes - 1) {
            int lane = std::countr_zero(lanes);
            float fraction = fractions[lane];
            if (fraction > best.Fraction) continue;
            std::uint32_t index = leaf.Triangle[lane];
            if (!filter.Accepts(index)) continue;
            if (fraction == best.Fraction) {
                ++best.Ties;
            } else {
                best = {index, fraction, 0};
            }
        }
    }
    return best;
}

void TriangleTree::AddCrossings(const Vector3& start, const Vector3& end, std::uint32_t classes,
                                std::vector<Crossing>& crossings) const {
    if (m_Root == NoChild) return;
    Ray ray = MakeRay(start, end);
    std::array<std::uint32_t, StackSize> stack;
    int top = 0;
    stack[top++] = m_Root;
    while (top > 0) {
        std::uint32_t child = stack[--top];
        if (!(child & LeafBit)) {
            const Node& node = m_Nodes[child];
            float entries[Branches];
            for (unsigned passed = PassedChildren(node, ray, classes, 1.0f, entries); passed;
                 passed &= passed - 1)
                stack[top++] = node.Child[std::countr_zero(passed)];
            continue;
        }
        const Leaf& leaf = m_Leaves[child & ~LeafBit];
        unsigned lanes = 0;
        for (int lane = 0; lane < Width; ++lane)
            if (leaf.Classes[lane] & classes) lanes |= 1u << lane;
        float fractions[Width];
        lanes = four_lanes::CrossedLanes(ray.Segment, leaf.NormalX, leaf.NormalY, leaf.NormalZ,
                                         leaf.D, leaf.X, leaf.Y, leaf.Z, lanes, fractions);
        for (; lanes; lanes &= lanes - 1) {
            int lane = std::countr_zero(lanes);
            crossings.push_back({leaf.Triangle[lane], fractions[lane]});
        }
    }
}

}  // namespace w9
