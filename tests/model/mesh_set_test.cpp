#include "model/mesh_set.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "core/files/package_reader.h"
#include "core/files/package_writer.h"
#include "support/temp_folder.h"

namespace w9 {
namespace {

// A triangle with one material: textured when a texture is given, else of the given red.
std::string Part(std::string_view texture, float red = 0.5f) {
    std::string file = texture.empty() ? "" : fmt::format("TextureFilename {{ \"{}\"; }}", texture);
    return fmt::format(R"(xof 0303txt 0032
Mesh {{ 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;
 MeshMaterialList {{ 1; 1; 0;; Material {{ {};0;0;1;; 0; 0;0;0;; 0;0;0;; {} }} }} }}
)",
                       red, file);
}

class MeshSetTest : public ::testing::Test {
protected:
    PackageReader& Package(std::vector<std::pair<std::string, std::string>> entries) {
        PackageWriter writer;
        for (const auto& [name, bytes] : entries) writer.Add(name, bytes);
        std::filesystem::path file = m_Folder.Path() / "actor.w9p";
        EXPECT_FALSE(writer.Write(file).has_value());
        m_Package.emplace(file);
        return *m_Package;
    }

    test::TempFolder m_Folder;
    std::optional<PackageReader> m_Package;
};

TEST_F(MeshSetTest, MissingLevelsFallBackToTheFirst) {
    PackageReader& package = Package(
        {{"BODY", Part("skin.tga")}, {"BODY.LOD2", Part("skin.tga")}, {"HEAD.LOD1", "junk"}});
    MaterialCollector materials;
    MeshSet body(package, "BODY", false, materials);
    EXPECT_TRUE(body.HasLevel(0));
    EXPECT_FALSE(body.HasLevel(1));
    EXPECT_TRUE(body.HasLevel(2));
    EXPECT_EQ(body.DrawMesh(1), body.DrawMesh(0));
    EXPECT_EQ(body.CoarsestMesh(), &*body.DrawMeshes[2]);
    EXPECT_EQ(DetailEntryName("BODY", 2), "BODY.LOD2");

    MeshSet head(package, "HEAD", true, materials);  // a damaged level 1 and nothing else
    EXPECT_FALSE(head.DrawMesh(0));
    EXPECT_FALSE(head.DrawMesh(1));
}

TEST_F(MeshSetTest, PartsShareMaterialsByTextureName) {
    PackageReader& package = Package({{"A", Part("skin.tga", 0.25f)},
                                      {"B", Part("skin.tga", 0.75f)},
                                      {"C", Part({}, 0.25f)},
                                      {"D", Part({}, 0.75f)}});
    MaterialCollector materials;
    MeshSet a(package, "A", false, materials), b(package, "B", false, materials);
    MeshSet c(package, "C", true, materials), d(package, "D", true, materials);
    ASSERT_EQ(materials.Entries().size(), 2u);
    EXPECT_EQ(a.SubsetMaterials, b.SubsetMaterials);
    EXPECT_EQ(c.SubsetMaterials, d.SubsetMaterials);
    EXPECT_EQ(materials.Entries()[0].TextureName, "MEDIA\\Actors\\skin.tga");
    EXPECT_EQ(materials.Entries()[0].Material.Diffuse, (gfx::ColorF{1, 1, 1, 1}));
    EXPECT_EQ(materials.Entries()[0].Material.Emissive, (gfx::ColorF{0.15f, 0.15f, 0.15f, 1}));
    // The untextured entry keeps the first part's colour.
    EXPECT_EQ(materials.Entries()[1].Material.Diffuse.R, 0.25f);
    EXPECT_EQ(materials.Entries()[1].Material.Ambient, materials.Entries()[1].Material.Diffuse);
    ASSERT_TRUE(c.SkinMeshes[0]);
    EXPECT_EQ(c.Adjacency[0].size(), 3u);
    EXPECT_TRUE(a.Adjacency[0].empty());

    std::unique_ptr<MeshSet> copy = c.Copy();
    EXPECT_EQ(copy->Source, &c);
    ASSERT_TRUE(copy->DrawMesh(0));
    EXPECT_NE(copy->DrawMesh(0), c.DrawMesh(0));  // its own vertices to deform
    copy->DrawMesh(0)->SetPosition(0, {9, 9, 9});
    EXPECT_EQ(c.DrawMesh(0)->Position(0), (Vector3{0, 0, 0}));
    EXPECT_EQ(copy->SkinMeshes[0], c.SkinMeshes[0]);
}

TEST(MaterialCollectorTest, GrowsPastSixtyFourTextures) {
    MaterialCollector materials;
    for (int i = 0; i < 100; ++i) EXPECT_EQ(materials.Add({}, fmt::format("T{}", i)), i);
    EXPECT_EQ(materials.Add({}, "T70"), 70);
}

}  // namespace
}  // namespace w9
