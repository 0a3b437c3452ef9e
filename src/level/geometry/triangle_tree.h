// A tree of boxes over the level's collision triangles, for segment traces: eight children to a
// node, split by the surface-area rule, each leaf four triangles that one step tests together.
// Every child keeps the classes of the triangles below it, so that a trace passes over what its
// mask does not select; a trace visits the boxes it passes nearest first and skips those that
// begin beyond the best hit so far.
//
// A triangle's box is grown a little beyond its corners, by more than the rounding of a hit point
// and the slack of the triangle's edge test: a crossing the triangle's own test accepts always
// lies in the boxes above it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/math/vector.h"
#include "level/geometry/collision_triangle.h"

namespace w9 {

class TriangleTree {
public:
    static constexpr std::uint32_t NoTriangle = 0xFFFFFFFFu;

    // The nearest crossing a trace found, and how many further triangles cross at exactly the
    // same fraction.
    struct Nearest {
        std::uint32_t Triangle = NoTriangle;
        float Fraction = 2;
        int Ties = 0;
    };

    void Build(std::span<const CollisionTriangle> triangles);
    void Clear();
    // The number of triangles the tree was built over.
    std::size_t Size() const { return m_Size; }

    // Which triangles a trace may hit besides its classes.
    class Filter {
    public:
        virtual bool Accepts(std::uint32_t triangle) const = 0;

    protected:
        ~Filter() = default;
    };
    struct Crossing {
        std::uint32_t Triangle;
        float Fraction;
    };

    // The nearest crossing of the segment among the triangles of the classes that the filter
    // accepts. A triangle's fraction is the one CollisionTriangle::IntersectSegment gives.
    Nearest FindNearest(const Vector3& start, const Vector3& end, std::uint32_t classes,
                        const Filter& filter) const;
    // Adds every crossing of the segment with a triangle of the classes, in no particular order.
    void AddCrossings(const Vector3& start, const Vector3& end, std::uint32_t classes,
                      std::vector<Crossing>& crossings) const;

private:
    static constexpr int Branches = 8;  // children of a node
    static constexpr int Width = 4;     // triangles of a leaf
    static constexpr std::uint32_t LeafBit = 0x80000000u;
    static constexpr std::uint32_t NoChild = 0xFFFFFFFFu;
    // Deeper than any tree the build makes, by seven entries a level.
    static constexpr int StackSize = 512;

    struct alignas(64) Node {
        float MinX[Branches], MaxX[Branches], MinY[Branches], MaxY[Branches];
        float MinZ[Branches], MaxZ[Branches];
        std::uint32_t Child[Branches];    // a node, LeafBit | a leaf, or NoChild
        std::uint32_t Classes[Branches];  // the class bits of the triangles below
    };
    // Four triangles lane by lane, as four_lanes::CrossedLanes reads them; an empty lane has no
    // class.
    struct alignas(64) Leaf {
        float NormalX[Width], NormalY[Width], NormalZ[Width], D[Width];
        float X[3][Width], Y[3][Width], Z[3][Width];
        std::uint32_t Triangle[Width];
        std::uint32_t Classes[Width];
    };
    struct Ray;
    struct Pending;
    static Ray MakeRay(const Vector3& start, const Vector3& end);
    // The children of the node whose boxes the ray passes between fractions 0 and limit, with
    // a class of the mask, as bits; their entry fractions beside.
    static unsigned PassedChildren(const Node& node, const Ray& ray, std::uint32_t classes,
                                   float limit, float* entries);

    struct Builder;

    std::vector<Node> m_Nodes;
    std::vector<Leaf> m_Leaves;
    std::uint32_t m_Root = NoChild;
    std::size_t m_Size = 0;
};

}  // namespace w9
