#include "scene/sky/dome_tessellation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <list>

namespace w9 {
namespace {

constexpr int Patches = 4;
constexpr int Buckets = 512;
constexpr int TopPriority = Buckets - 1;
constexpr int VarianceShift = 6;
constexpr int MinimumTriangles = 2 * Patches * Patches;
constexpr int None = -1;

struct GridVertex {
    Vector3 Position{};
    int Col = 0, Row = 0;
};

struct BinTriangle {
    Vector3 Centroid{};
    bool Leaf = true;
    int Index = 1;  // heap index in its tree: children of i are 2i and 2i + 1
    int Tree = 0;
    int A = None, B = None, C = None;  // base edge A-B, apex C
    int Mid = None;
    int Parent = None, LeftChild = None, RightChild = None;
    int LeftN = None, RightN = None, BaseN = None;  // across A-C, B-C and A-B
    bool Queued = false;
    int Priority = 0;
    std::list<int>::iterator Entry;
};

class Tessellator {
public:
    Tessellator(std::span<const std::int16_t> grid, int side, int domeSize, const Matrix4& view)
        : m_Grid(grid), m_Side(side), m_View(view) {
        int cells = (side - 1) / Patches;
        m_Nodes = cells * cells - 1;  // 2^(2 log2 cells) - 1
        int patchSize = domeSize / Patches;
        float half = float(domeSize / 2);
        for (int k = 0; k < Patches; ++k)
            for (int i = 0; i < Patches; ++i) BuildPatch(i, k, patchSize, cells, half);
        LinkRoots();
    }

    DomeTessellation Run(int target) {
        DomeTessellation out;
        m_Count = MinimumTriangles;
        target = std::max(target, MinimumTriangles);
        Reprioritise(0);
        while (m_Count < target && out.Steps < DomeStepLimit) {
            int top = Top();
            if (top == None || m_Tri[top].Priority == 0) break;
            ForceSplit(top);
            ++out.Steps;
            for (int t : m_JustSplit) Unqueue(t);
            m_JustSplit.clear();
        }
        std::vector<Vector3> all;
        for (int p = 0; p < Patches * Patches; ++p) {
            Leaves(m_Roots[p][1], all);
            Leaves(m_Roots[p][0], all);
        }
        out.Leaves = int(all.size() / 3);
        for (std::size_t t = 0; t + 2 < all.size(); t += 3) {
            if (all[t].Y < DomeHorizonCut && all[t + 1].Y < DomeHorizonCut &&
                all[t + 2].Y < DomeHorizonCut)
                continue;
            out.Vertices.insert(out.Vertices.end(), {all[t], all[t + 1], all[t + 2]});
        }
        return out;
    }

private:
    float Height(int col, int row) const { return m_Grid[std::size_t(row) * m_Side + col]; }

    int AddVertex(float x, float z, int col, int row) {
        m_Vertices.push_back({{x, Height(col, row), z}, col, row});
        return int(m_Vertices.size()) - 1;
    }

    int AddTriangle(int a, int b, int c, int index, int tree, int parent) {
        BinTriangle t;
        t.A = a;
        t.B = b;
        t.C = c;
        t.Index = index;
        t.Tree = tree;
        t.Parent = parent;
        t.Centroid =
            (m_Vertices[a].Position + m_Vertices[b].Position + m_Vertices[c].Position) / 3.0f;
        m_Tri.push_back(t);
        return int(m_Tri.size()) - 1;
    }

    void BuildPatch(int i, int k, int patchSize, int cells, float half) {
        float x0 = float(i * patchSize) - half, z0 = float(k * patchSize) - half;
        float x1 = x0 + float(patchSize), z1 = z0 + float(patchSize);
        int c0 = i * cells, r0 = k * cells;
        int a = AddVertex(x0, z0, c0, r0), b = AddVertex(x1, z0, c0 + cells, r0);
        int c = AddVertex(x0, z1, c0, r0 + cells), d = AddVertex(x1, z1, c0 + cells, r0 + cells);
        int patch = i + Patches * k;
        int treeA = AddTriangle(a, d, b, 1, 2 * patch, None);
        int treeB = AddTriangle(d, a, c, 1, 2 * patch + 1, None);
        m_Tri[treeA].BaseN = treeB;
        m_Tri[treeB].BaseN = treeA;
        m_Roots[patch] = {treeA, treeB};
        for (int tree : {treeA, treeB}) {
            m_Variance.emplace_back(std::size_t(m_Nodes) + 1, std::int16_t(-1));
            const BinTriangle& root = m_Tri[tree];
            Variance(m_Variance.back(), 1, root.A, root.B, root.C);
        }
        Queue(treeB);
        Queue(treeA);
    }

    void LinkRoots() {
        for (int k = 0; k < Patches; ++k)
            for (int i = 0; i < Patches; ++i) {
                const auto& roots = m_Roots[i + Patches * k];
                if (i > 0) {
                    const auto& west = m_Roots[i - 1 + Patches * k];
                    m_Tri[roots[1]].RightN = west[0];
                    m_Tri[west[0]].RightN = roots[1];
                }
                if (k > 0) {
                    const auto& south = m_Roots[i + Patches * (k - 1)];
                    m_Tri[roots[0]].LeftN = south[1];
                    m_Tri[south[1]].LeftN = roots[0];
                }
            }
    }

    // The height error a split at n removes, the larger of its own and its descendants'.
    int Variance(std::vector<std::int16_t>& table, int n, int a, int b, int c) {
        if (table[std::size_t(n)] >= 0) return table[std::size_t(n)];
        const GridVertex &va = m_Vertices[std::size_t(a)], &vb = m_Vertices[std::size_t(b)];
        int col = (va.Col + vb.Col) / 2, row = (va.Row + vb.Row) / 2;
        int mean = (int(Height(va.Col, va.Row)) + int(Height(vb.Col, vb.Row))) / 2;
        int e = int(std::trunc(std::fabs(Height(col, row) - float(mean))));
        if (n < (m_Nodes + 1) / 2) {
            int m = AddVertex(0, 0, col, row);  // a scratch vertex for the children's edges
            e = std::max({e, Variance(table, 2 * n, c, a, m), Variance(table, 2 * n + 1, b, c, m)});
        }
        table[std::size_t(n)] = std::int16_t(std::min(e, 255));
        return table[std::size_t(n)];
    }

    int Priority(const BinTriangle& t, int minimumDistance) const {
        if (t.Index > m_Nodes) return 0;
        const Vector3& c = t.Centroid;
        float d =
            -(c.X * m_View.M[2][0] + c.Y * m_View.M[2][1] + c.Z * m_View.M[2][2] + m_View.M[3][2]);
        int depth = int(std::trunc(d));
        if (depth < minimumDistance) return TopPriority;
        int p =
            m_Variance[std::size_t(t.Tree)][std::size_t(t.Index)] + 256 - (depth >> VarianceShift);
        return p > 0 ? std::min(p, TopPriority) : 1;
    }

    void Queue(int t) {
        BinTriangle& tri = m_Tri[std::size_t(t)];
        tri.Priority = Priority(tri, 0);
        std::list<int>& bucket = m_Buckets[std::size_t(tri.Priority)];
        bucket.push_front(t);
        tri.Entry = bucket.begin();
        tri.Queued = true;
        m_Hint = std::max(m_Hint, tri.Priority);
    }

    void Unqueue(int t) {
        BinTriangle& tri = m_Tri[std::size_t(t)];
        if (!tri.Queued) return;
        m_Buckets[std::size_t(tri.Priority)].erase(tri.Entry);
        tri.Queued = false;
    }

    void Reprioritise(int minimumDistance) {
        std::array<std::list<int>, Buckets> old;
        std::swap(old, m_Buckets);
        m_Hint = 0;
        for (std::list<int>& bucket : old)
            for (int t : bucket) {
                BinTriangle& tri = m_Tri[std::size_t(t)];
                tri.Priority = Priority(tri, minimumDistance);
                std::list<int>& target = m_Buckets[std::size_t(tri.Priority)];
                target.push_front(t);
                tri.Entry = target.begin();
                m_Hint = std::max(m_Hint, tri.Priority);
            }
    }

    int Top() {
        while (m_Hint > 0 && m_Buckets[std::size_t(m_Hint)].empty()) --m_Hint;
        std::list<int>& bucket = m_Buckets[std::size_t(m_Hint)];
        return bucket.empty() ? None : bucket.front();
    }

    // Points the neighbour that named `from` (tested in the given order) at `to`.
    void Repoint(int n, int from, int to, bool baseLeftRight) {
        if (n == None) return;
        BinTriangle& t = m_Tri[std::size_t(n)];
        if (t.BaseN == from)
            t.BaseN = to;
        else if (baseLeftRight ? t.LeftN == from : t.RightN == from)
            (baseLeftRight ? t.LeftN : t.RightN) = to;
        else if (baseLeftRight ? t.RightN == from : t.LeftN == from)
            (baseLeftRight ? t.RightN : t.LeftN) = to;
    }

    void Split(int t, bool fromNeighbour) {
        ++m_Count;
        m_Tri[std::size_t(t)].Leaf = false;
        m_JustSplit.push_back(t);
        BinTriangle tri = m_Tri[std::size_t(t)];
        int m;
        if (fromNeighbour) {
            m_Vertices.push_back(m_Vertices[std::size_t(m_Tri[std::size_t(tri.BaseN)].Mid)]);
            m = int(m_Vertices.size()) - 1;
        } else {
            const GridVertex &a = m_Vertices[std::size_t(tri.A)],
                             &b = m_Vertices[std::size_t(tri.B)];
            m = AddVertex((a.Position.X + b.Position.X) / 2, (a.Position.Z + b.Position.Z) / 2,
                          (a.Col + b.Col) / 2, (a.Row + b.Row) / 2);
        }
        int left = AddTriangle(tri.C, tri.A, m, 2 * tri.Index, tri.Tree, t);
        int right = AddTriangle(tri.B, tri.C, m, 2 * tri.Index + 1, tri.Tree, t);
        BinTriangle& parent = m_Tri[std::size_t(t)];
        parent.Mid = m;
        parent.LeftChild = left;
        parent.RightChild = right;
        m_Tri[std::size_t(left)].LeftN = right;
        m_Tri[std::size_t(right)].RightN = left;
        m_Tri[std::size_t(left)].BaseN = tri.LeftN;
        Repoint(tri.LeftN, t, left, true);
        m_Tri[std::size_t(right)].BaseN = tri.RightN;
        Repoint(tri.RightN, t, right, false);
        Queue(left);
        Queue(right);
    }

    void ForceSplit(int t) {
        int n = m_Tri[std::size_t(t)].BaseN;
        if (n == None) {
            Split(t, false);
            const BinTriangle& tri = m_Tri[std::size_t(t)];
            m_Tri[std::size_t(tri.LeftChild)].RightN = None;
            m_Tri[std::size_t(tri.RightChild)].LeftN = None;
            return;
        }
        if (m_Tri[std::size_t(n)].BaseN != t) ForceSplit(n);
        int other = m_Tri[std::size_t(t)].BaseN;
        Split(t, false);
        Split(other, true);
        const BinTriangle &a = m_Tri[std::size_t(t)], &b = m_Tri[std::size_t(other)];
        m_Tri[std::size_t(a.LeftChild)].RightN = b.RightChild;
        m_Tri[std::size_t(a.RightChild)].LeftN = b.LeftChild;
        m_Tri[std::size_t(b.LeftChild)].RightN = a.RightChild;
        m_Tri[std::size_t(b.RightChild)].LeftN = a.LeftChild;
    }

    void Leaves(int t, std::vector<Vector3>& out) const {
        const BinTriangle& tri = m_Tri[std::size_t(t)];
        if (!tri.Leaf) {
            Leaves(tri.LeftChild, out);
            Leaves(tri.RightChild, out);
            return;
        }
        for (int v : {tri.A, tri.B, tri.C}) out.push_back(m_Vertices[std::size_t(v)].Position);
    }

    std::span<const std::int16_t> m_Grid;
    int m_Side;
    Matrix4 m_View;
    int m_Nodes = 0;
    int m_Count = 0;
    int m_Hint = 0;
    std::vector<GridVertex> m_Vertices;
    std::vector<BinTriangle> m_Tri;
    std::vector<std::vector<std::int16_t>> m_Variance;  // per tree, by heap index
    std::array<std::array<int, 2>, Patches * Patches> m_Roots{};
    std::array<std::list<int>, Buckets> m_Buckets;
    std::vector<int> m_JustSplit;
};

}  // namespace

DomeTessellation TessellateDome(std::span<const std::int16_t> grid, int side, int domeSize,
                                const Matrix4& view, int target) {
    if (side < Patches + 1 || grid.size() < std::size_t(side) * std::size_t(side)) return {};
    Tessellator tessellator(grid, side, domeSize, view);
    return tessellator.Run(target);
}

}  // namespace w9
