// The one-colour marker shapes: their strips as queued, and the x-z overlap of boxes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "render/world/queued_primitives.h"
#include "scene/render/queued_shapes.h"

namespace w9 {
namespace {

std::vector<Vector3> Corners(const QueuedPrimitive& primitive) {
    std::vector<Vector3> corners(primitive.VertexCount);
    for (std::uint32_t i = 0; i < primitive.VertexCount; ++i) {
        ColouredVertex vertex;
        std::memcpy(&vertex, primitive.Vertices.data() + i * sizeof(ColouredVertex),
                    sizeof(vertex));
        corners[i] = vertex.Position;
        EXPECT_EQ(vertex.Colour, 0x80FF0000u);
    }
    return corners;
}

void ExpectCorners(const QueuedPrimitive& primitive, const std::vector<Vector3>& expected) {
    EXPECT_EQ(primitive.Type, gfx::Primitive::TriangleStrip);
    std::vector<Vector3> corners = Corners(primitive);
    ASSERT_EQ(corners.size(), expected.size());
    for (std::size_t i = 0; i < corners.size(); ++i) {
        EXPECT_NEAR(corners[i].X, expected[i].X, 1e-6f) << i;
        EXPECT_NEAR(corners[i].Y, expected[i].Y, 1e-6f) << i;
        EXPECT_NEAR(corners[i].Z, expected[i].Z, 1e-6f) << i;
    }
}

TEST(QueuedShapes, BandSquareAndCubeAreStripsOfFour) {
    constexpr Argb Red = 0x80FF0000u;
    PrimitiveQueue queue;
    QueueVerticalBand(queue, {0, 2, 0}, {1, 2, 0}, 0.5f, Red);
    ExpectCorners(queue.Coloured().front(), {{0, 2, 0}, {1, 2, 0}, {0, 1.5f, 0}, {1, 1.5f, 0}});

    QueueGroundSquare(queue, 4, 0.1f, -2, 2, Red);
    ExpectCorners(queue.Coloured().front(),
                  {{3, 0.1f, -3}, {3, 0.1f, -1}, {5, 0.1f, -3}, {5, 0.1f, -1}});

    queue.Clear();
    QueueCubeMarker(queue, 1, 2, 3, Red);
    ASSERT_EQ(queue.Coloured().size(), 6u);
    // Newest first: the last face queued is the one at +z, the first the one at -x.
    ExpectCorners(queue.Coloured().back(),
                  {{0.9f, 1.9f, 2.9f}, {0.9f, 1.9f, 3.1f}, {0.9f, 2.1f, 2.9f}, {0.9f, 2.1f, 3.1f}});
    ExpectCorners(queue.Coloured().front(),
                  {{0.9f, 1.9f, 3.1f}, {0.9f, 2.1f, 3.1f}, {1.1f, 1.9f, 3.1f}, {1.1f, 2.1f, 3.1f}});
}

TEST(QueuedShapes, BoxesOverlapInXAndZWhateverTheirHeight) {
    struct Case {
        Vector3 MinB, MaxB;
        bool Overlap;
    };
    const Vector3 minA{0, 0, 0}, maxA{2, 1, 2};
    const Case cases[] = {
        {{1, 5, 1}, {3, 6, 3}, true},  // far above, but over the same ground
        {{2, 0, 0}, {4, 1, 2}, true},  // touching at x = 2
        {{2.01f, 0, 0}, {4, 1, 2}, false}, {{0, 0, -3}, {2, 1, -0.01f}, false},
        {{-1, 0, -1}, {3, 1, 3}, true},  // around the whole of it
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BoxesOverlapXZ(minA, maxA, c.MinB, c.MaxB), c.Overlap)
            << c.MinB.X << " " << c.MinB.Z;
        EXPECT_EQ(BoxesOverlapXZ(c.MinB, c.MaxB, minA, maxA), c.Overlap);
    }
}

}  // namespace
}  // namespace w9
