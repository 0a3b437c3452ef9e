#include "model/mesh/mesh.h"

#include <gtest/gtest.h>

namespace w9 {
namespace {

// Two triangles of a unit square in the x-z plane at height y, split at the diagonal with the
// diagonal's corners doubled (as at a texture seam).
Mesh SplitSquare(float y) {
    Mesh mesh(mesh_formats::Model, 6, 2);
    const Vector3 positions[6] = {{0, y, 0}, {1, y, 0}, {1, y, 1}, {0, y, 0}, {1, y, 1}, {0, y, 1}};
    for (std::uint32_t v = 0; v < 6; ++v) mesh.SetPosition(v, positions[v]);
    const std::uint32_t indices[6] = {0, 2, 1, 3, 5, 4};
    std::copy(std::begin(indices), std::end(indices), mesh.EditIndices().begin());
    return mesh;
}

TEST(Mesh, SortByAttributeIsStableAndLeavesVerticesAlone) {
    Mesh mesh(mesh_formats::Piece, 9, 5);
    for (std::uint32_t v = 0; v < 9; ++v) mesh.SetPosition(v, {float(v), 0, 0});
    // Face f uses vertices f, f + 1, f + 2; attributes 2, 0, 2, 0, 1.
    for (std::uint32_t f = 0; f < 5; ++f)
        for (std::uint32_t k = 0; k < 3; ++k) mesh.EditIndices()[f * 3 + k] = f + k;
    const std::uint32_t attributes[5] = {2, 0, 2, 0, 1};
    std::copy(std::begin(attributes), std::end(attributes), mesh.EditAttributes().begin());
    std::vector<std::uint32_t> adjacency = {
        1,           NoNeighbour, NoNeighbour, 0,           2, NoNeighbour, 1,          NoNeighbour,
        NoNeighbour, 4,           NoNeighbour, NoNeighbour, 3, NoNeighbour, NoNeighbour};
    EXPECT_FALSE(mesh.HasAttributeTable());
    mesh.SortByAttribute(&adjacency);

    // New face order: old 1, 3, 4, 0, 2.
    std::vector<std::uint32_t> firstCorners;
    for (std::uint32_t f = 0; f < 5; ++f) firstCorners.push_back(mesh.Indices()[f * 3]);
    EXPECT_EQ(firstCorners, (std::vector<std::uint32_t>{1, 3, 4, 0, 2}));
    for (std::uint32_t v = 0; v < 9; ++v) EXPECT_EQ(mesh.Position(v).X, float(v));
    EXPECT_EQ(mesh.AttributeRanges(),
              (std::vector<AttributeRange>{{0, 0, 2, 1, 5}, {1, 2, 1, 4, 3}, {2, 3, 2, 0, 5}}));
    // Old face 0's neighbour was old face 1, now at 0; it now sits at 3.
    EXPECT_EQ(adjacency[3 * 3], 0u);
    EXPECT_EQ(adjacency[0 * 3 + 0], 3u);
    EXPECT_EQ(adjacency[0 * 3 + 1], 4u);
}

TEST(Mesh, WithoutSortOneRangeCoversAll) {
    Mesh mesh = SplitSquare(0);
    EXPECT_EQ(mesh.AttributeRanges(), (std::vector<AttributeRange>{{0, 0, 2, 0, 6}}));
}

TEST(Mesh, AdjacencyJoinsFacesAcrossSplitVertices) {
    std::vector<std::uint32_t> adjacency = SplitSquare(0).ComputeAdjacency();
    // Face 0 (0, 2, 1): its first edge 0-2 is the diagonal; face 1 (3, 5, 4): its last edge 4-3.
    EXPECT_EQ(adjacency, (std::vector<std::uint32_t>{1, NoNeighbour, NoNeighbour, NoNeighbour,
                                                     NoNeighbour, 0}));
}

TEST(Mesh, RayFindsTheNearestFaceFromEitherSide) {
    Mesh mesh(mesh_formats::Model, 12, 4);
    Mesh low = SplitSquare(0), high = SplitSquare(2);
    for (std::uint32_t v = 0; v < 6; ++v) {
        mesh.SetPosition(v, high.Position(v));
        mesh.SetPosition(v + 6, low.Position(v));
    }
    for (std::uint32_t i = 0; i < 6; ++i) {
        mesh.EditIndices()[i] = low.Indices()[i] + 6;  // the lower square first
        mesh.EditIndices()[i + 6] = high.Indices()[i];
    }
    auto fromAbove = mesh.IntersectRay({0.75f, 5, 0.25f}, {0, -1, 0});
    ASSERT_TRUE(fromAbove);
    EXPECT_EQ(fromAbove->Face, 2u);
    EXPECT_FLOAT_EQ(fromAbove->Distance, 3);
    // Face 2 is (0, 2, 1) of the upper square: (0.75, 0.25) = 0.25 x corner 2 + 0.5 x corner 1.
    EXPECT_FLOAT_EQ(fromAbove->U, 0.25f);
    EXPECT_FLOAT_EQ(fromAbove->V, 0.5f);
    auto fromBelow = mesh.IntersectRay({0.25f, -1, 0.75f}, {0, 2, 0});
    ASSERT_TRUE(fromBelow);
    EXPECT_EQ(fromBelow->Face, 1u);
    EXPECT_FLOAT_EQ(fromBelow->Distance, 0.5f);  // in lengths of the direction
    EXPECT_FALSE(mesh.IntersectRay({2, 5, 2}, {0, -1, 0}));
    EXPECT_FALSE(mesh.IntersectRay({0.5f, 5, 0.5f}, {0, 1, 0}));  // behind the origin
}

// A strip of unit squares along x at height 0, two faces each, so that its faces fill many runs.
Mesh SquareStrip(std::uint32_t squares) {
    Mesh mesh(mesh_formats::Model, squares * 4, squares * 2);
    for (std::uint32_t s = 0; s < squares; ++s) {
        float x = float(s);
        mesh.SetPosition(s * 4 + 0, {x, 0, 0});
        mesh.SetPosition(s * 4 + 1, {x + 1, 0, 0});
        mesh.SetPosition(s * 4 + 2, {x + 1, 0, 1});
        mesh.SetPosition(s * 4 + 3, {x, 0, 1});
        const std::uint32_t corners[6] = {0, 2, 1, 0, 3, 2};
        for (std::uint32_t k = 0; k < 6; ++k) mesh.EditIndices()[s * 6 + k] = s * 4 + corners[k];
    }
    return mesh;
}

TEST(Mesh, RayTestFollowsMovedVerticesAcrossManyFaces) {
    Mesh mesh = SquareStrip(100);
    // Straight down onto the first, a middle and the last square, and a slanted ray that crosses
    // the strip far from its origin.
    for (float x : {0.25f, 57.75f, 99.5f}) {
        auto hit = mesh.IntersectRay({x, 2, 0.5f}, {0, -1, 0});
        ASSERT_TRUE(hit) << x;
        EXPECT_EQ(hit->Face / 2, std::uint32_t(x)) << x;
        EXPECT_FLOAT_EQ(hit->Distance, 2);
    }
    auto slanted = mesh.IntersectRay({0.5f, 10, 0.5f}, {8, -1, 0});
    ASSERT_TRUE(slanted);
    EXPECT_EQ(slanted->Face / 2, 80u);
    EXPECT_FALSE(mesh.IntersectRay({50.5f, 2, 1.5f}, {0, -1, 0}));    // beside the strip
    EXPECT_FALSE(mesh.IntersectRay({50.5f, 0.5f, 0.5f}, {1, 0, 0}));  // above it, along it

    // Raised by one through the positions, then moved back by the raw vertex bytes: the ray
    // test sees each change.
    for (std::uint32_t v = 0; v < mesh.VertexCount(); ++v)
        mesh.SetPosition(v, mesh.Position(v) + Vector3{0, 1, 0});
    auto raised = mesh.IntersectRay({57.75f, 2, 0.5f}, {0, -1, 0});
    ASSERT_TRUE(raised);
    EXPECT_FLOAT_EQ(raised->Distance, 1);
    EXPECT_FALSE(mesh.IntersectRay({57.75f, 0.5f, 0.5f}, {0, -1, 0}));
    Mesh flat = SquareStrip(100);
    std::copy(flat.Vertices().begin(), flat.Vertices().end(), mesh.VertexBytes().begin());
    EXPECT_TRUE(mesh.IntersectRay({57.75f, 0.5f, 0.5f}, {0, -1, 0}));
}

TEST(Mesh, NormalsCloneAndBox) {
    Mesh mesh = SplitSquare(1);
    mesh.ComputeNormals();
    // Corners wind clockwise seen from above: the face normal points down in this left-handed
    // cross product, i.e. (p1 - p0) x (p2 - p0).
    Vector3 expected =
        Normalize(Cross(mesh.Position(2) - mesh.Position(0), mesh.Position(1) - mesh.Position(0)));
    for (std::uint32_t v = 0; v < 6; ++v) EXPECT_EQ(mesh.Normal(v), expected);
    mesh.SetTexCoord(2, 0, {0.5f, 0.25f});

    Mesh piece = mesh.CloneTo(mesh_formats::ColouredPiece);
    EXPECT_EQ(piece.Stride(), 32);
    EXPECT_EQ(piece.VertexCount(), 6u);
    EXPECT_EQ(piece.Position(2), (Vector3{1, 1, 1}));
    EXPECT_EQ(piece.TexCoord(2, 0), (Vector2{0.5f, 0.25f}));
    EXPECT_EQ(piece.TexCoord(2, 1), (Vector2{0, 0}));
    EXPECT_EQ(piece.Diffuse(2), 0u);
    EXPECT_EQ(piece.Normal(2), (Vector3{}));  // no normal component
    EXPECT_EQ(std::vector<std::uint32_t>(piece.Indices().begin(), piece.Indices().end()),
              std::vector<std::uint32_t>(mesh.Indices().begin(), mesh.Indices().end()));

    BoundingBox box = piece.ComputeBox();
    EXPECT_EQ(box.Min, (Vector3{0, 1, 0}));
    EXPECT_EQ(box.Max, (Vector3{1, 1, 1}));
}

}  // namespace
}  // namespace w9
