// The light-mapped triangles of a level object: reading an object's block and finding a face.
#include "scene/light_maps/light_map_triangles.h"

#include <gtest/gtest.h>

#include "core/files/text_reader.h"

namespace w9 {
namespace {

constexpr const char* Block = R"(Object "barrel" map 3
tri 0 0 0 0.1 0.2  1 0 0 0.3 0.2  0 1 0 0.1 0.4
LMPlane 17
tri 2 0 0 0.5 0.5  3 0 0 0.6 0.5  2 1 0 0.5 0.6
Object "cart" map -1
)";

TEST(LightmapTriangles, AnObjectBlockEndsAtTheNextWordThatIsNoEntry) {
    TextReader reader = TextReader::OverMemory(Block);
    std::optional<LightmapObject> barrel = ReadLightmapObject(reader);
    ASSERT_TRUE(barrel);
    EXPECT_EQ(barrel->Name, "barrel");
    EXPECT_EQ(barrel->LightMap, 3);
    ASSERT_EQ(barrel->Triangles.size(), 2u);
    EXPECT_FLOAT_EQ(barrel->Triangles[0].Uv[1].X, 0.3f);
    EXPECT_FLOAT_EQ(barrel->Triangles[1].Corners[2].Y, 1);
    // The next object's block follows; it lists no triangles.
    std::optional<LightmapObject> cart = ReadLightmapObject(reader);
    ASSERT_TRUE(cart);
    EXPECT_EQ(cart->LightMap, -1);
    EXPECT_TRUE(cart->Triangles.empty());
    EXPECT_FALSE(ReadLightmapObject(reader));

    // A triangle cut off inside its entry is not taken.
    TextReader cut = TextReader::OverMemory("tri 0 0 0 0.1 0.2  1 0 0 0.3");
    EXPECT_TRUE(ReadLightmapTriangles(cut).empty());
}

TEST(LightmapTriangles, AFaceMatchesCornerByCornerInOrderWithinACentimetre) {
    TextReader reader = TextReader::OverMemory(Block);
    std::vector<LightmapTriangle> triangles = ReadLightmapObject(reader)->Triangles;
    const LightmapTriangle* found =
        FindLightmapTriangle(triangles, {2.009f, 0, 0}, {3, 0, 0}, {2, 1, 0});
    ASSERT_NE(found, nullptr);
    EXPECT_FLOAT_EQ(found->Uv[0].X, 0.5f);
    // 0.011 away (0.000121 squared) is too far; the corners in another order do not match.
    EXPECT_EQ(FindLightmapTriangle(triangles, {2.011f, 0, 0}, {3, 0, 0}, {2, 1, 0}), nullptr);
    EXPECT_EQ(FindLightmapTriangle(triangles, {3, 0, 0}, {2, 0, 0}, {2, 1, 0}), nullptr);
}

}  // namespace
}  // namespace w9
