// The muzzle flash models read back as the game reads them: the short and the long shape of a
// pair have the same corners in the same order, and differ only along the barrel.
#include "bake/flash_recipe.h"

#include <gtest/gtest.h>

#include "model/mesh/x_file.h"

namespace w9::bake {
namespace {

XMesh Read(const std::string& text) {
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    XFileResult result = ReadXFile(bytes, "flash.act");
    EXPECT_FALSE(result.Error) << result.Error->Text();
    return result.Mesh.value_or(XMesh{});
}

TEST(FlashRecipe, PairsMatchCornerForCornerAndStretchAlongTheBarrel) {
    XMesh shortShape = Read(FlashModelText(0.16f, 0.05f, 3, 0.07f, "MuzzleFlash.tga"));
    XMesh longShape = Read(FlashModelText(0.55f, 0.05f, 3, 0.07f, "MuzzleFlash.tga"));
    ASSERT_EQ(shortShape.Positions.size(), 16u);  // three blades and the star
    ASSERT_EQ(longShape.Positions.size(), shortShape.Positions.size());
    EXPECT_EQ(shortShape.FaceCount(), 8u);
    ASSERT_EQ(shortShape.Materials.size(), 1u);
    EXPECT_EQ(shortShape.Materials[0].TextureFile, "MuzzleFlash.tga");
    float farthest = 0;
    for (std::size_t i = 0; i < shortShape.Positions.size(); ++i) {
        EXPECT_FLOAT_EQ(shortShape.Positions[i].Y, longShape.Positions[i].Y);
        EXPECT_FLOAT_EQ(shortShape.Positions[i].Z, longShape.Positions[i].Z);
        farthest = std::max(farthest, longShape.Positions[i].X);
    }
    EXPECT_FLOAT_EQ(farthest, 0.55f);
}

}  // namespace
}  // namespace w9::bake
