#include <gtest/gtest.h>

#include <filesystem>

#include "core/files/byte_writer.h"
#include "core/files/file_io.h"
#include "model/mesh/x_file.h"
#include "support/damaged_files.h"

namespace w9 {
namespace {

// Files other exporters wrote, from Debian's assimp-testmodels.
const std::filesystem::path ExporterFiles = "/usr/share/assimp/models/X";

std::vector<std::uint8_t> Bytes(std::string_view text) {
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::vector<std::uint8_t> ExporterFile(const char* name) {
    std::optional<std::vector<std::uint8_t>> bytes = ReadFileBytes(ExporterFiles / name);
    return bytes ? *bytes : std::vector<std::uint8_t>{};
}

void ExpectSound(const XMesh& mesh) {
    EXPECT_EQ(mesh.Indices.size() % 3, 0u);
    for (std::uint32_t index : mesh.Indices) ASSERT_LT(index, mesh.Positions.size());
    EXPECT_EQ(mesh.FaceMaterials.size(), mesh.FaceCount());
    for (std::uint32_t material : mesh.FaceMaterials) {
        if (!mesh.Materials.empty()) {
            ASSERT_LT(material, mesh.Materials.size());
        }
    }
    if (!mesh.Normals.empty()) {
        ASSERT_EQ(mesh.NormalIndices.size(), mesh.Indices.size());
        for (std::uint32_t index : mesh.NormalIndices) ASSERT_LT(index, mesh.Normals.size());
    }
}

TEST(XFile, ReadsTheMeshesOfOtherExporters) {
    if (!std::filesystem::exists(ExporterFiles)) GTEST_SKIP() << "assimp-testmodels missing";
    struct Case {
        const char* File;
        // Per mesh: vertices and triangles, and the first mesh's skin blocks, counted from the
        // files by a separate script and grep.
        std::vector<std::pair<std::size_t, std::size_t>> Meshes;
        std::size_t SkinBlocks;
    };
    const Case cases[] = {
        {"test_cube_text.x", {{24, 12}}, 1},
        {"test.x", {{24, 12}}, 0},
        {"kwxport_test_cubewithvcolors.x", {{24, 12}}, 0},
        {"Testwuson.X", {{3205, 3732}}, 37},
        {"anim_test.x", {{1720, 840}}, 4},
        {"BCN_Epileptic.X", {{1170, 1966}, {1196, 2036}, {648, 1124}}, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.File);
        std::optional<FileError> error;
        std::vector<XMesh> meshes = ReadXMeshes(ExporterFile(c.File), c.File, error);
        ASSERT_FALSE(error) << error->Text();
        ASSERT_EQ(meshes.size(), c.Meshes.size());
        for (std::size_t m = 0; m < meshes.size(); ++m) {
            EXPECT_FALSE(meshes[m].TopLevel);  // these exporters put meshes in frames
            EXPECT_EQ(meshes[m].Positions.size(), c.Meshes[m].first);
            EXPECT_EQ(meshes[m].FaceCount(), c.Meshes[m].second);
            ExpectSound(meshes[m]);
        }
        EXPECT_EQ(meshes[0].Skin.size(), c.SkinBlocks);
        // A mesh inside a frame is not the file's model.
        XFileResult top = ReadXFile(ExporterFile(c.File), c.File);
        EXPECT_FALSE(top.Error);
        EXPECT_FALSE(top.Mesh);
    }
}

TEST(XFile, TextAndBinaryCubesAgree) {
    if (!std::filesystem::exists(ExporterFiles)) GTEST_SKIP() << "assimp-testmodels missing";
    std::optional<FileError> error;
    std::vector<XMesh> text = ReadXMeshes(ExporterFile("test_cube_text.x"), "text", error);
    ASSERT_FALSE(error);
    std::vector<XMesh> binary = ReadXMeshes(ExporterFile("test_cube_binary.x"), "binary", error);
    ASSERT_FALSE(error) << error->Text();
    ASSERT_EQ(text.size(), 1u);
    ASSERT_EQ(binary.size(), 1u);
    EXPECT_EQ(binary[0].Positions, text[0].Positions);
    EXPECT_EQ(binary[0].Indices, text[0].Indices);
    EXPECT_EQ(binary[0].Normals, text[0].Normals);
    EXPECT_EQ(binary[0].NormalIndices, text[0].NormalIndices);
    EXPECT_EQ(binary[0].TexCoords.size(), text[0].TexCoords.size());
    ASSERT_EQ(text[0].Materials.size(), 1u);
    // The list refers to the top-level material by name.
    EXPECT_EQ(text[0].Materials[0].Name, "Material");
    EXPECT_FLOAT_EQ(text[0].Materials[0].Material.Diffuse.R, 0.639216f);
    EXPECT_FLOAT_EQ(text[0].Materials[0].Material.Power, 96.078430f);
    EXPECT_FLOAT_EQ(text[0].Materials[0].Material.Specular.G, 0.498039f);
    EXPECT_EQ(binary[0].Materials.size(), 1u);
    EXPECT_EQ(text[0].Positions[0], (Vector3{-1, -1, 1}));

    std::vector<XMesh> truespace =
        ReadXMeshes(ExporterFile("fromtruespace_bin32.x"), "truespace", error);
    ASSERT_FALSE(error) << error->Text();
    ASSERT_FALSE(truespace.empty());
    for (const XMesh& mesh : truespace) ExpectSound(mesh);

    std::vector<XMesh> withTexture = ReadXMeshes(ExporterFile("test.x"), "test.x", error);
    ASSERT_EQ(withTexture[0].Materials.size(), 1u);
    EXPECT_EQ(withTexture[0].Materials[0].TextureFile, ".\\\\test.png");
}

TEST(XFile, CompressedAndForeignFilesAreRefused) {
    for (std::string_view text : {"", "xof 0303", "xof 0303bzip0032 ....", "xof 0303txt 0016 ",
                                  "PK\x03\x04 not a model at all"}) {
        XFileResult result = ReadXFile(Bytes(text), "odd.x");
        EXPECT_TRUE(result.Error) << text;
        EXPECT_FALSE(result.Mesh);
    }
}

// A top-level mesh after a frame and a material: a square and a triangle, a polygon of four
// corners among them.
constexpr std::string_view Written = R"(xof 0303txt 0032
template Mesh { <3d82ab44-62da-11cf-ab39-0020af71e433> DWORD nVertices; array Vector vertices[nVertices]; [...] }
// a comment
Frame Scene { Mesh Hidden { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; } }
Material Red { 1.0;0.0;0.0;1.0;; 5.0; 0.5;0.5;0.5;; 0.0;0.0;0.0;; TextureFilename { "red.tga"; } }
Mesh Model {
 5;
 0;0;0;, 1;0;0;, 1;0;1;, 0;0;1;, 2;0;0;;
 2;
 4;0,1,2,3;,
 3;1,4,2;;
 MeshNormals { 2; 0;1;0;, 0;-1;0;; 2; 4;0,0,0,0;, 3;1,1,1;; }
 MeshTextureCoords { 5; 0;0;, 1;0;, 1;1;, 0;1;, 2;0;; }
 MeshMaterialList { 2; 2; 1, 0;; { Red } Material Green { 0;1;0;1;; 0; 0;0;0;; 0;0;0;; } }
 XSkinMeshHeader { 1; 3; 1; }
 SkinWeights { "Bip01"; 2; 0, 4; 1.0, 0.5; 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }
}
)";

TEST(XFile, ReadsTheFirstTopLevelMeshWithItsParts) {
    XFileResult result = ReadXFile(Bytes(Written), "written.x");
    ASSERT_FALSE(result.Error) << result.Error->Text();
    ASSERT_TRUE(result.Mesh);
    const XMesh& mesh = *result.Mesh;
    EXPECT_EQ(mesh.Name, "Model");
    EXPECT_TRUE(mesh.TopLevel);
    ASSERT_EQ(mesh.Positions.size(), 5u);
    // The square fanned from its first corner, then the triangle.
    EXPECT_EQ(mesh.Indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3, 1, 4, 2}));
    EXPECT_EQ(mesh.NormalIndices, (std::vector<std::uint32_t>{0, 0, 0, 0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(mesh.Normals[1], (Vector3{0, -1, 0}));
    EXPECT_EQ(mesh.TexCoords[2], (Vector2{1, 1}));
    // Polygon materials reach every triangle of the polygon; the inline material follows the
    // reference here because references and inline materials are kept in the file's order.
    EXPECT_EQ(mesh.FaceMaterials, (std::vector<std::uint32_t>{1, 1, 0}));
    ASSERT_EQ(mesh.Materials.size(), 2u);
    EXPECT_EQ(mesh.Materials[0].Name, "Red");
    EXPECT_EQ(mesh.Materials[0].TextureFile, "red.tga");
    EXPECT_EQ(mesh.Materials[0].Material.Power, 5);
    EXPECT_EQ(mesh.Materials[1].Name, "Green");
    EXPECT_EQ(mesh.Materials[1].Material.Diffuse, (gfx::ColorF{0, 1, 0, 1}));
    EXPECT_EQ(mesh.MaxSkinWeightsPerFace, 3u);
    EXPECT_EQ(mesh.BoneCount, 1u);
    ASSERT_EQ(mesh.Skin.size(), 1u);
    EXPECT_EQ(mesh.Skin[0].BoneName, "Bip01");
    EXPECT_EQ(mesh.Skin[0].Vertices, (std::vector<std::uint32_t>{0, 4}));
    EXPECT_EQ(mesh.Skin[0].Weights, (std::vector<float>{1.0f, 0.5f}));
}

TEST(XFile, WrittenTextReadsBack) {
    XMesh mesh = *ReadXFile(Bytes(Written), "written.x").Mesh;
    XFileResult again = ReadXFile(Bytes(WriteXFileText(mesh)), "again.x");
    ASSERT_TRUE(again.Mesh) << (again.Error ? again.Error->Text() : "");
    EXPECT_EQ(again.Mesh->Positions, mesh.Positions);
    EXPECT_EQ(again.Mesh->Indices, mesh.Indices);
    EXPECT_EQ(again.Mesh->NormalIndices, mesh.NormalIndices);
    EXPECT_EQ(again.Mesh->TexCoords, mesh.TexCoords);
    EXPECT_EQ(again.Mesh->FaceMaterials, mesh.FaceMaterials);
    ASSERT_EQ(again.Mesh->Materials.size(), 2u);
    EXPECT_EQ(again.Mesh->Materials[0].TextureFile, "red.tga");
    EXPECT_EQ(again.Mesh->Skin[0].Weights, mesh.Skin[0].Weights);
}

// A binary file built token by token: one triangle with a material list.
std::vector<std::uint8_t> BinaryTriangle(bool doubles) {
    ByteWriter out;
    out.Text(doubles ? "xof 0303bin 0064" : "xof 0303bin 0032");
    auto name = [&](std::string_view text) {
        out.U16(1);
        out.U32(std::uint32_t(text.size()));
        out.Text(text);
    };
    auto integers = [&](std::initializer_list<std::uint32_t> values) {
        out.U16(6);
        out.U32(std::uint32_t(values.size()));
        for (std::uint32_t v : values) out.U32(v);
    };
    auto floats = [&](std::initializer_list<double> values) {
        out.U16(7);
        out.U32(std::uint32_t(values.size()));
        for (double v : values) doubles ? out.F64(v) : out.F32(float(v));
    };
    // A template is skipped whole.
    out.U16(0x1F);
    name("Unused");
    out.U16(0x0A);
    out.U16(0x29);
    name("n");
    out.U16(0x14);
    out.U16(0x0B);
    name("Mesh");
    name("Tri");
    out.U16(0x0A);
    integers({3});
    floats({0, 0, 0, 0, 1, 0, 1, 0, 0});
    integers({1, 3, 0, 1, 2});
    name("MeshMaterialList");
    out.U16(0x0A);
    integers({1, 1, 0});
    name("Material");
    out.U16(0x0A);
    floats({0.5, 0.5, 0.5, 1, 2, 0, 0, 0, 0, 0, 0});
    name("TextureFilename");
    out.U16(0x0A);
    out.U16(2);
    out.U32(7);
    out.Text("tri.tga");
    out.U16(0x14);
    out.U16(0x0B);
    out.U16(0x0B);
    out.U16(0x0B);
    out.U16(0x0B);
    return out.Take();
}

TEST(XFile, ReadsBinaryFilesOfBothFloatSizes) {
    for (bool doubles : {false, true}) {
        XFileResult result = ReadXFile(BinaryTriangle(doubles), "tri.x");
        ASSERT_TRUE(result.Mesh) << (result.Error ? result.Error->Text() : "");
        EXPECT_EQ(result.Mesh->Positions[1], (Vector3{0, 1, 0}));
        EXPECT_EQ(result.Mesh->Indices, (std::vector<std::uint32_t>{0, 1, 2}));
        ASSERT_EQ(result.Mesh->Materials.size(), 1u);
        EXPECT_EQ(result.Mesh->Materials[0].TextureFile, "tri.tga");
        EXPECT_EQ(result.Mesh->Materials[0].Material.Power, 2);
    }
}

TEST(XFile, RefusesIndicesAndCountsOutOfRange) {
    const std::string_view cases[] = {
        "xof 0303txt 0032 Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,3;; }",
        "xof 0303txt 0032 Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 9; 3;0,1,2;; }",
        "xof 0303txt 0032 Mesh { 4000000000; 0;0;0;; }",
        "xof 0303txt 0032 Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; "
        "MeshMaterialList { 1; 1; 1;; } }",
        "xof 0303txt 0032 Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; "
        "SkinWeights { \"b\"; 1; 5; 1.0; 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; } }",
        "xof 0303txt 0032 Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; ",
        "xof 0303txt 0032 Mesh { 1.5; 0;0;0;; 0; }",
    };
    for (std::string_view text : cases) {
        XFileResult result = ReadXFile(Bytes(text), "bad.x");
        EXPECT_TRUE(result.Error) << text;
        EXPECT_FALSE(result.Mesh) << text;
    }
}

TEST(XFile, DamagedFilesNeverCrash) {
    auto parse = [](std::span<const std::uint8_t> bytes) {
        XFileResult result = ReadXFile(bytes, "damaged.x");
        if (result.Mesh) ExpectSound(*result.Mesh);
        return result.Mesh.has_value();
    };
    test::FeedDamagedCopies(Written, parse);
    test::FeedDamagedCopies(BinaryTriangle(false), parse);
    if (std::filesystem::exists(ExporterFiles)) {
        test::DamageOptions few;
        few.MaxCuts = 200;
        few.FlippedCopies = 100;
        few.ExpectGoodAccepted = false;  // its mesh is in a frame
        test::FeedDamagedCopies(ExporterFile("test_cube_binary.x"), parse, few);
    }
}

}  // namespace
}  // namespace w9
