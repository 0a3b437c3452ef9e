#include "model/mesh/mesh_node.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "core/base/installed.h"
#include "core/files/package_reader.h"
#include "core/files/package_writer.h"
#include "model/mesh/level_source.h"
#include "model/mesh/mesh_chain.h"
#include "model/mesh/mesh_draw.h"
#include "model/mesh/mesh_hooks.h"
#include "model/mesh/transparency_entry.h"
#include "platform/gfx/device.h"
#include "render/textures/texture_resource.h"
#include "support/temp_folder.h"

namespace w9 {
namespace {

// Two triangles of six corners of their own: the first textured, the second plain blue-ish.
std::string TwoTriangles(std::string_view firstTexture, std::string_view secondTexture = {}) {
    std::string second =
        secondTexture.empty() ? "" : fmt::format("TextureFilename {{ \"{}\"; }}", secondTexture);
    return fmt::format(R"(xof 0303txt 0032
Mesh {{
 6; 0;0;0;, 1;0;0;, 1;0;1;, 0;0;5;, 1;0;5;, 1;0;6;;
 2; 3;0,1,2;, 3;3,4,5;;
 MeshTextureCoords {{ 6; 0;0;, 1;0;, 1;1;, 0;0;, 1;0;, 1;1;; }}
 MeshMaterialList {{ 2; 2; 0, 1;
  Material {{ 0.5;0.5;0.5;1;; 8; 1;1;1;; 0;0;0;; TextureFilename {{ "{}"; }} }}
  Material {{ 0.2;0.4;0.6;1;; 3; 1;1;1;; 0.1;0.1;0.1;; {} }}
 }}
}}
)",
                       firstTexture, second);
}

class SurfaceHooks : public MeshHooks {
public:
    std::uint32_t SurfaceMaterialOf(std::string_view name) override {
        return name == "WALL.TGA" ? 5 : 0;
    }
};

class ModelFileTest : public ::testing::Test {
protected:
    PackageReader& Package(std::initializer_list<std::pair<std::string, std::string>> entries) {
        PackageWriter writer;
        for (const auto& [name, bytes] : entries) writer.Add(name, bytes);
        std::filesystem::path file = m_Folder.Path() / "actors0.w9p";
        EXPECT_FALSE(writer.Write(file).has_value());
        m_Package.emplace(file);
        EXPECT_TRUE(m_Package->IsOpen());
        return *m_Package;
    }

    Installed<MeshHooks, SurfaceHooks> m_Hooks;
    test::TempFolder m_Folder;
    std::optional<PackageReader> m_Package;
};

TEST_F(ModelFileTest, MaterialsFollowTheTextureRules) {
    struct Case {
        std::string File;
        std::string Texture;
        std::string Path;
    };
    const Case cases[] = {
        {"Actors\\crate.x", "wall.tga", "MEDIA\\WALL.TGA"},
        {"Actors\\ITEMS\\gun.x", "wall.tga", "MEDIA\\ITEMS\\WALL.TGA"},
        {"Actors\\items\\gun.x", "Blend 'grass'", "MEDIA\\ITEMS\\blend_01.tga"},
        {"Actors\\barrel.x", "blend 'mud'", "MEDIA\\blend_01.tga"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.File);
        PackageReader& package = Package({{c.File, TwoTriangles(c.Texture)}});
        MeshNode node;
        std::string name = c.File;
        ASSERT_TRUE(node.LoadModelFile(3, &package, name, nullptr, nullptr, false, false));
        std::string upper = c.File;
        for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_EQ(name, upper);  // the caller's name is upper-cased
        EXPECT_EQ(node.Id, 3);
        ASSERT_EQ(node.SubsetCount(), 2u);
        const MeshSubset& textured = node.Subsets[0];
        EXPECT_EQ(textured.TextureName, c.Path);
        EXPECT_EQ(textured.Material.Diffuse, (gfx::ColorF{1, 1, 1, 1}));
        EXPECT_EQ(textured.Material.Emissive, (gfx::ColorF{0.3f, 0.3f, 0.3f, 1}));
        EXPECT_EQ(textured.Material.Ambient, (gfx::ColorF{1, 1, 1, 1}));
        EXPECT_EQ(textured.Material.Specular, (gfx::ColorF{}));
        EXPECT_EQ(textured.Material.Power, 0);
        EXPECT_EQ(textured.NightMaterial.Diffuse, (gfx::ColorF{0, 1, 0, 1}));
        EXPECT_EQ(textured.NightMaterial.Emissive, (gfx::ColorF{0, 0.9f, 0, 1}));
        EXPECT_EQ(textured.NightMaterial.Ambient, (gfx::ColorF{1, 1, 1, 1}));
        EXPECT_EQ(node.SurfaceMaterialOf(0), c.Texture == "wall.tga" ? 5u : 0u);
        // The untextured subset keeps the file's colours.
        const MeshSubset& plain = node.Subsets[1];
        EXPECT_TRUE(plain.TextureName.empty());
        EXPECT_EQ(plain.Material.Diffuse, (gfx::ColorF{0.2f, 0.4f, 0.6f, 1}));
        EXPECT_EQ(plain.Material.Ambient, plain.Material.Diffuse);
        EXPECT_EQ(plain.Material.Emissive, (gfx::ColorF{0.1f, 0.1f, 0.1f, 1}));
        EXPECT_EQ(plain.NightMaterial.Diffuse, plain.Material.Diffuse);
        EXPECT_EQ(node.LightMapIndex, -1);
        EXPECT_EQ(node.Geometry.Format(), mesh_formats::Model);
        EXPECT_EQ(node.Geometry.AttributeRanges().size(), 2u);
        EXPECT_EQ(node.LocalBox.Max, (Vector3{1, 0, 6}));
        // No normals in the file: made from the faces, one way for the whole flat model.
        EXPECT_EQ(node.Geometry.Normal(0), node.Geometry.Normal(4));
        EXPECT_FLOAT_EQ(std::fabs(node.Geometry.Normal(0).Y), 1);
    }
}

TEST_F(ModelFileTest, FailuresLeaveAnEmptyNode) {
    PackageReader& package = Package(
        {{"Actors\\bare.x", "xof 0303txt 0032 Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }"},
         {"Actors\\framed.x",
          "xof 0303txt 0032 Frame F { Mesh { 3; 0;0;0;, 1;0;0;, "
          "0;1;0;; 1; 3;0,1,2;; } }"},
         {"Actors\\broken.x", "xof 0303txt 0032 Mesh { 3; 0;0;0;"}});
    for (const char* file :
         {"Actors\\bare.x", "Actors\\framed.x", "Actors\\broken.x", "Actors\\absent.x"}) {
        SCOPED_TRACE(file);
        MeshNode node;
        std::string name = file;
        EXPECT_FALSE(node.LoadModelFile(0, &package, name, nullptr, nullptr, false, false));
        EXPECT_EQ(node.SubsetCount(), 0u);
        EXPECT_TRUE(node.Geometry.Empty());
        EXPECT_FALSE(node.IntersectRay({0, 0, -1}, {0, 0, 1}));
    }
}

TEST_F(ModelFileTest, LevelSourceGivesLightMapColoursAndFades) {
    PackageReader& package =
        Package({{"piece.x", TwoTriangles("glass.tga", "wall.tga")},
                 {"piece.x.colorinfo", "1 1 1  0.5 0 0  0 0 0  0 0 0  0 0 0  0 0 0"}});
    LevelSource source;
    source.LightMapIndex = 4;
    source.Triangles.push_back({{Vector3{0, 0, 0}, Vector3{1, 0, 0}, Vector3{1, 0, 1}},
                                {Vector2{2.25f, -1.25f}, Vector2{0.5f, 0.5f}, Vector2{1, 3}}});
    TransparencyList mapping;
    mapping.Add(TransparencyEntry::WithOpacity("GLASS.TGA", 120));
    mapping.Add(TransparencyEntry::WithSecondName("WALL.TGA", "WALL_A.TGA"));
    MeshNode node;
    std::string name = "piece.x";
    ASSERT_TRUE(node.LoadModelFile(0, &package, name, &mapping, &source, false, true));
    EXPECT_EQ(node.LightMapIndex, 4);
    EXPECT_EQ(node.Geometry.Format(), mesh_formats::ColouredPiece);
    EXPECT_EQ(node.Geometry.TexCoord(0, 1), (Vector2{0.25f, -0.25f}));
    EXPECT_EQ(node.Geometry.TexCoord(1, 1), (Vector2{0.5f, 0.5f}));
    EXPECT_EQ(node.Geometry.TexCoord(2, 1), (Vector2{0, 0}));
    EXPECT_EQ(node.Geometry.TexCoord(4, 1), (Vector2{0, 0}));  // no triangle matched
    EXPECT_EQ(node.Geometry.TexCoord(4, 0), (Vector2{1, 0}));
    EXPECT_EQ(node.Geometry.Diffuse(0), 0xFFFFFFFFu);
    EXPECT_EQ(node.Geometry.Diffuse(1), 0x2A7F0000u);
    EXPECT_EQ(node.Geometry.Diffuse(2), 0u);
    ASSERT_TRUE(node.HasFades());
    EXPECT_EQ((*node.Fades)[0], (SubsetFade{120, 120, 0, 3, false}));
    EXPECT_EQ((*node.Fades)[1].BaseAlpha, 255);
    EXPECT_EQ(node.Subsets[1].AlphaPicture, "MEDIA\\WALL_A.TGA");

    // Baked into a chain file and read as the level reads it.
    std::vector<std::uint8_t> bytes;
    ASSERT_FALSE(WriteMeshChain(node, "mat_piece.bin", bytes).has_value());
    MeshNode piece;
    ASSERT_FALSE(ReadMeshChain(bytes, "mat_piece.bin", true, piece).has_value());
    EXPECT_EQ((*piece.Fades)[0], (SubsetFade{60, 120, 0, 3, false}));
    EXPECT_EQ(piece.Geometry.TexCoord(0, 1), (Vector2{0.25f, -0.25f}));
    EXPECT_EQ(piece.Subsets[1].AlphaPicture, "MEDIA\\WALL_A.TGA");

    // Without a colour file every vertex is white.
    PackageReader& bare = Package({{"piece.x", TwoTriangles("glass.tga")}});
    MeshNode white;
    name = "piece.x";
    ASSERT_TRUE(white.LoadModelFile(0, &bare, name, nullptr, &source, true, false));
    for (std::uint32_t v = 0; v < 6; ++v) EXPECT_EQ(white.Geometry.Diffuse(v), 0xFFFFFFFFu);
    EXPECT_FALSE(white.HasFades());
}

TEST(MeshNodeFades, AlphaFollowsTheCameraDistance) {
    struct Case {
        float Distance;
        std::int32_t Alpha;
    };
    // Base 60: within 15 m 60 + 100; at 22.5 m trunc(0.5 x 195 + 60) + 100, capped at 255; at
    // 16.5 m trunc(0.1 x 195 + 60) + 100.
    const Case cases[] = {{10, 160}, {22.5f, 255}, {40, 255}, {16.5f, 179}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Distance);
        MeshNode node;
        node.Geometry = Mesh(mesh_formats::ColouredPiece, 4, 0);
        for (std::uint32_t v = 0; v < 4; ++v) node.Geometry.SetDiffuse(v, 0xFFFFFFFFu);
        node.Subsets.resize(2);
        node.Fades = std::vector<SubsetFade>{{60, 0, 1, 2, false}, {255, 0, 0, 4, false}};
        EXPECT_TRUE(node.UpdateFades({c.Distance, 0, 0}));
        EXPECT_EQ((*node.Fades)[0].CurrentAlpha, c.Alpha);
        EXPECT_EQ(node.Geometry.Diffuse(0), 0xFFFFFFFFu);
        EXPECT_EQ(node.Geometry.Diffuse(1), std::uint32_t(c.Alpha) << 24);
        EXPECT_EQ(node.Geometry.Diffuse(2), std::uint32_t(c.Alpha) << 24);
        EXPECT_EQ(node.Geometry.Diffuse(3), 0xFFFFFFFFu);
        EXPECT_FALSE(node.UpdateFades({c.Distance, 0, 0}));  // nothing changed
    }
}

TEST(MeshNodeBox, DistanceToTheBox) {
    MeshNode node;
    node.LocalBox.Set({0, 0, 0}, {2, 2, 2});
    node.BoxSize = {2, 2, 2};
    EXPECT_FLOAT_EQ(node.DistanceToBox({1, 1, 1}), 0);
    EXPECT_FLOAT_EQ(node.DistanceToBox({5, 1, 1}), 3);
    EXPECT_FLOAT_EQ(node.DistanceToBox({5, 6, 1}), 5);
}

// Draws through a silent device and counts what reached it.
class MeshDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        m_Device = gfx::Device::Create(
            {.Kind = gfx::BackendKind::Silent, .Width = 64, .Height = 48}, error);
        ASSERT_TRUE(m_Device) << error;
        ASSERT_TRUE(m_Device->BeginScene());
    }

    std::unique_ptr<gfx::Device> m_Device;
};

TEST_F(MeshDrawTest, SubsetsDrawByIdAndPlainOnesUseTheMaterialColour) {
    MeshNode node;
    node.Geometry = Mesh(mesh_formats::Model, 3, 2);
    for (std::uint32_t i = 0; i < 6; ++i) node.Geometry.EditIndices()[i] = i % 3;
    node.Geometry.EditAttributes()[0] = 0;
    node.Geometry.EditAttributes()[1] = 5;  // a material the node uses, a range of its own
    node.Geometry.SortByAttribute();
    node.Subsets.resize(6);

    // A subset id no range has draws nothing, and a range past the table is never misdrawn.
    m_Device->ResetStats();
    node.DrawSubset(*m_Device, 3);
    node.DrawSubset(*m_Device, 9);
    m_Device->EndScene();
    EXPECT_EQ(m_Device->Stats().Triangles, 0u);
    ASSERT_TRUE(m_Device->BeginScene());
    m_Device->ResetStats();
    node.DrawSubset(*m_Device, 5);
    node.DrawGeometry(*m_Device);
    m_Device->EndScene();
    EXPECT_EQ(m_Device->Stats().Triangles, 3u);

    ASSERT_TRUE(m_Device->BeginScene());
    node.Draw(*m_Device);
    // No texture: the colour comes from the material during the draw and stage 0 is put back.
    EXPECT_EQ(m_Device->CurrentState().Get(0, gfx::StageState::ColorOp),
              std::uint32_t(gfx::TextureOp::SelectArg1));
}

TEST_F(MeshDrawTest, PieceStatesChangeOnlyWithTheMode) {
    MeshNode lit, blended;
    blended.AlphaBlendingWanted = true;
    PieceStates states;
    m_Device->Enable(gfx::State::Lighting, false);
    m_Device->Enable(gfx::State::AlphaTest, false);
    states.Select(*m_Device, lit);
    EXPECT_EQ(states.Mode(), 0);
    EXPECT_EQ(m_Device->CurrentState().Get(gfx::State::Lighting), 1u);
    states.Select(*m_Device, blended);
    EXPECT_EQ(states.Mode(), PieceModeBlended);
    EXPECT_EQ(m_Device->CurrentState().Get(gfx::State::DepthWrite), 0u);
    states.Restore(*m_Device);
    EXPECT_EQ(m_Device->CurrentState().Get(gfx::State::Lighting), 0u);
    EXPECT_EQ(m_Device->CurrentState().Get(gfx::State::AlphaTest), 0u);
    states.Select(*m_Device, blended);
    EXPECT_EQ(states.Mode(), PieceModeBlended);
    m_Device->Enable(gfx::State::Lighting, false);
    states.Select(*m_Device, blended);  // the same mode: nothing is set again
    EXPECT_EQ(m_Device->CurrentState().Get(gfx::State::Lighting), 0u);
}

TEST_F(MeshDrawTest, DrawWithTexturePutsItsStatesBack) {
    MeshNode node;
    node.Geometry = Mesh(mesh_formats::Model, 3, 1);
    node.Geometry.EditIndices()[1] = 1;
    node.Geometry.EditIndices()[2] = 2;
    node.Subsets.resize(1);
    gfx::DeviceState before = m_Device->CurrentState();
    gfx::TextureId texture = m_Device->CreateTexture({.Width = 2, .Height = 2});
    node.DrawWithTexture(*m_Device, texture, true);
    EXPECT_EQ(m_Device->CurrentState(), before);
}

// A light-mapped piece with a character shadow on it: what the receiver pass samples.
class ShadowedPieceHooks : public MeshHooks {
public:
    TextureResource* LightMapTexture(int) override { return &LightMap; }
    bool ReceivesShadow(const MeshNode&) override { return true; }
    void EndShadowReceiver(gfx::Device& device) override {
        PictureStage = device.CurrentState().Textures[1];
    }
    TextureResource LightMap;
    gfx::TextureId PictureStage;
};

TEST_F(MeshDrawTest, AShadowedPieceWithoutAPictureSamplesNoStalePicture) {
    // A ground of vertex colours has no picture; the stage held another piece's light map.
    Installed<MeshHooks, ShadowedPieceHooks> hooks;
    MeshNode node;
    node.Geometry = Mesh(mesh_formats::Model, 3, 1);
    node.Subsets.resize(1);
    node.HasVertexColours = true;
    node.LightMapIndex = 0;
    m_Device->SetTexture(1, m_Device->CreateTexture({.Width = 2, .Height = 2}));
    node.Draw(*m_Device);
    EXPECT_FALSE(hooks->PictureStage);
}

}  // namespace
}  // namespace w9
