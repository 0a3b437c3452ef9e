#include <gtest/gtest.h>

#include <cstring>

#include "core/files/byte_reader.h"
#include "core/files/package_reader.h"
#include "core/files/package_writer.h"
#include "model/mesh/mesh_chain.h"
#include "model/mesh/mesh_node.h"
#include "support/damaged_files.h"
#include "support/temp_folder.h"

namespace w9 {
namespace {

// A quad of two faces in two subsets, with a second state of one face behind it.
std::unique_ptr<MeshNode> MakePiece(bool coloured, bool fades) {
    auto node = std::make_unique<MeshNode>();
    node->HasVertexColours = coloured;
    node->Geometry =
        Mesh(coloured || fades ? mesh_formats::ColouredPiece : mesh_formats::Piece, 4, 2);
    const Vector3 corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}};
    for (std::uint32_t v = 0; v < 4; ++v) {
        node->Geometry.SetPosition(v, corners[v]);
        node->Geometry.SetTexCoord(v, 0, {corners[v].X, corners[v].Z});
        node->Geometry.SetTexCoord(v, 1, {0.25f * v, 0.5f});
        node->Geometry.SetDiffuse(v, 0xFF102030u + v);
    }
    const std::uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
    std::copy(std::begin(indices), std::end(indices), node->Geometry.EditIndices().begin());
    // The second face is in subset 0 and the first in subset 1, so the reader's sort moves them.
    node->Geometry.EditAttributes()[0] = 1;
    node->Geometry.EditAttributes()[1] = 0;
    node->Id = 7;
    node->GroupIndex = 3;
    node->LevelFlagA = 1;
    node->LevelFlagB = 2;
    node->ZBias = 16;
    node->LightMapIndex = 5;
    node->ComputeBoxFromMesh();
    node->LevelByteC = 9;
    node->ExtraPoint = Vector3{1, 2, 3};
    node->ExtraVector = Vector3{0, 1, 0};
    node->Subsets.resize(2);
    node->Subsets[0].Material.Diffuse = {0.5f, 0.25f, 1, 1};
    node->Subsets[0].Material.Power = 4;
    node->Subsets[0].TextureName = "MEDIA\\WALL.TGA";
    node->Subsets[0].AlphaPicture = "MEDIA\\WALL_A.TGA";
    node->Subsets[0].Flags = 12;
    node->Subsets[1].Flags = 3 | TransparencyMask;
    node->HasTransparentSubset = true;
    if (fades)
        node->Fades = std::vector<SubsetFade>{{120, 120, 0, 3, false}, {255, 255, 0, 0, false}};

    auto second = std::make_unique<MeshNode>();
    second->HasVertexColours = coloured;
    second->Geometry = Mesh(node->Geometry.Format(), 3, 1);
    for (std::uint32_t v = 0; v < 3; ++v) second->Geometry.SetPosition(v, corners[v]);
    std::copy_n(indices, 3, second->Geometry.EditIndices().begin());
    second->Subsets.resize(1);
    second->Subsets[0].Flags = TransparencyMask;  // kept as stored: only the head is recomputed
    second->HasTransparentSubset = false;
    if (fades) second->Fades = std::vector<SubsetFade>{{255, 0, 0, 0, false}};
    node->Next = std::move(second);
    return node;
}

std::vector<std::uint8_t> Written(const MeshNode& node) {
    std::vector<std::uint8_t> bytes;
    EXPECT_FALSE(WriteMeshChain(node, "mat_test.bin", bytes).has_value());
    return bytes;
}

TEST(MeshChain, ReadsBackWhatItWrote) {
    for (bool coloured : {false, true}) {
        SCOPED_TRACE(coloured ? "coloured" : "plain");
        auto piece = MakePiece(coloured, false);
        std::vector<std::uint8_t> bytes = Written(*piece);
        // Header, vertices, faces, node attributes: worked out from the format by hand.
        std::size_t vertexSize = coloured ? 32 : 28;
        EXPECT_EQ(bytes[0], coloured ? 1 : 0);
        std::size_t head = 9 + 4 * vertexSize + 2 * 22 + 4 + 4 + 1 + 1 + 4 + 4 + 36 + 3 + 24 + 4;
        std::size_t subsets = (68 + 4 + 1 + 14 + 1 + 16) + (68 + 4 + 2);
        std::size_t second = 9 + 3 * vertexSize + 22 + 4 + 4 + 1 + 1 + 4 + 4 + 36 + 3 + 4 + 74;
        EXPECT_EQ(bytes.size(), head + subsets + 1 + second + 1);

        MeshNode node;
        node.AlphaBlendingWanted = true;
        ASSERT_FALSE(ReadMeshChain(bytes, "mat_test.bin", false, node).has_value());
        EXPECT_EQ(node.HasVertexColours, coloured);
        EXPECT_EQ(node.Geometry.Format(),
                  coloured ? mesh_formats::ColouredPiece : mesh_formats::Piece);
        ASSERT_EQ(node.Geometry.VertexCount(), 4u);
        for (std::uint32_t v = 0; v < 4; ++v) {
            EXPECT_EQ(node.Geometry.Position(v), piece->Geometry.Position(v));
            EXPECT_EQ(node.Geometry.TexCoord(v, 1), piece->Geometry.TexCoord(v, 1));
            if (coloured) {
                EXPECT_EQ(node.Geometry.Diffuse(v), 0xFF102030u + v);
            }
        }
        // Faces sorted by subset, vertices where they were.
        EXPECT_EQ(std::vector<std::uint32_t>(node.Geometry.Indices().begin(),
                                             node.Geometry.Indices().end()),
                  (std::vector<std::uint32_t>{0, 2, 3, 0, 1, 2}));
        auto ranges = node.Geometry.AttributeRanges();
        ASSERT_EQ(ranges.size(), 2u);
        EXPECT_EQ(ranges[0], (AttributeRange{0, 0, 1, 0, 4}));
        EXPECT_EQ(ranges[1], (AttributeRange{1, 1, 1, 0, 3}));
        EXPECT_EQ(node.Id, 7);
        EXPECT_EQ(node.GroupIndex, 3);
        EXPECT_EQ(node.LevelFlagA, 1);
        EXPECT_EQ(node.LevelFlagB, 2);
        EXPECT_EQ(node.ZBias, 1);  // a stored 16
        EXPECT_EQ(node.LightMapIndex, 5);
        EXPECT_EQ(node.LocalBox.Max, (Vector3{1, 0, 1}));
        EXPECT_EQ(node.Centre, (Vector3{0.5f, 0, 0.5f}));
        EXPECT_EQ(node.LevelByteC, 9);
        EXPECT_EQ(node.ExtraPoint, (Vector3{1, 2, 3}));
        EXPECT_EQ(node.ExtraVector, (Vector3{0, 1, 0}));
        ASSERT_EQ(node.SubsetCount(), 2u);
        EXPECT_EQ(node.Subsets[0].Material, piece->Subsets[0].Material);
        EXPECT_EQ(node.Subsets[0].NightMaterial.Diffuse, (gfx::ColorF{0, 1, 0, 1}));
        EXPECT_EQ(node.Subsets[0].NightMaterial.Emissive, (gfx::ColorF{0, 0.9f, 0, 0}));
        EXPECT_EQ(node.Subsets[0].TextureName, "MEDIA\\WALL.TGA");
        EXPECT_EQ(node.Subsets[0].AlphaPicture, "MEDIA\\WALL_A.TGA");
        EXPECT_EQ(node.SurfaceMaterialOf(1), 3u);
        EXPECT_EQ(node.TransparencyOf(1), TransparencyMask);
        EXPECT_TRUE(node.Subsets[1].TextureName.empty());
        EXPECT_TRUE(node.HasTransparentSubset);
        EXPECT_TRUE(node.AlphaBlendingWanted);
        EXPECT_FALSE(node.HasFades());
        ASSERT_TRUE(node.Next);
        EXPECT_FALSE(node.Next->HasTransparentSubset);  // the stored byte
        EXPECT_EQ(node.Next->Geometry.FaceCount(), 1u);
        EXPECT_FALSE(node.Next->Next);

        // Written again, the node gives the same bytes but for the depth bias it read as 1.
        node.ZBias = 16;
        EXPECT_EQ(Written(node), bytes);
    }
}

TEST(MeshChain, FadesAreReadWithTheFlagTheWriterWasGiven) {
    auto piece = MakePiece(false, true);
    std::vector<std::uint8_t> bytes = Written(*piece);
    EXPECT_EQ(bytes[0], 0);  // the kind byte is the colour flag, not the fade flag
    MeshNode node;
    ASSERT_FALSE(ReadMeshChain(bytes, "mat_test.bin", true, node).has_value());
    ASSERT_TRUE(node.HasFades());
    EXPECT_EQ(node.Geometry.Stride(), 32);
    EXPECT_EQ((*node.Fades)[0], (SubsetFade{60, 120, 0, 3, false}));  // base 120 reads as 60
    EXPECT_EQ((*node.Fades)[1].BaseAlpha, 255);

    // The same bytes read without fades take 28-byte vertices and lose their way.
    MeshNode confused;
    EXPECT_TRUE(ReadMeshChain(bytes, "mat_test.bin", false, confused).has_value());
    EXPECT_EQ(confused.SubsetCount(), 0u);
    EXPECT_EQ(confused.Geometry.FaceCount(), 0u);
}

TEST(MeshChain, HeadWithoutTransparencyDropsAlphaBlending) {
    auto piece = MakePiece(false, false);
    piece->Subsets[1].Flags = 3;
    piece->HasTransparentSubset = true;
    MeshNode node;
    node.AlphaBlendingWanted = true;
    ASSERT_FALSE(ReadMeshChain(Written(*piece), "mat_test.bin", false, node).has_value());
    EXPECT_FALSE(node.HasTransparentSubset);
    EXPECT_FALSE(node.AlphaBlendingWanted);
}

TEST(MeshChain, NodeWithoutVerticesReadsAsAnEmptyMesh) {
    // A level's empty piece: no vertices, no faces, no subsets.
    MeshNode empty;
    empty.Geometry = Mesh(mesh_formats::Piece, 0, 0);
    MeshNode node;
    ASSERT_FALSE(ReadMeshChain(Written(empty), "mat_empty.bin", false, node).has_value());
    EXPECT_EQ(node.Geometry.VertexCount(), 0u);
    EXPECT_EQ(node.Geometry.FaceCount(), 0u);
}

// Offsets in the written file of the plain piece.
constexpr std::size_t FirstIndexOffset = 9 + 4 * 28;
constexpr std::size_t FirstAttributeOffset = FirstIndexOffset + 12;

TEST(MeshChain, RefusesWhatWouldBeUsedOutOfRange) {
    struct Case {
        const char* What;
        std::function<void(std::vector<std::uint8_t>&)> Damage;
    };
    auto put32 = [](std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
        std::memcpy(&b[at], &v, 4);
    };
    const Case cases[] = {
        {"index past the vertices", [](auto& b) { b[FirstIndexOffset] = 4; }},
        {"attribute past the subsets", [&](auto& b) { put32(b, FirstAttributeOffset, 2); }},
        {"neighbour past the faces", [&](auto& b) { put32(b, FirstAttributeOffset + 8, 2); }},
        {"too many vertices", [&](auto& b) { put32(b, 1, 65537); }},
        {"huge face count", [&](auto& b) { put32(b, 5, 0xFFFFFFFFu); }},
        {"third node", [](auto& b) { b.back() = 1; }},
        {"has-next neither 0 nor 1", [](auto& b) { b.back() = 7; }},
    };
    std::vector<std::uint8_t> good = Written(*MakePiece(false, false));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::vector<std::uint8_t> bytes = good;
        c.Damage(bytes);
        MeshNode node;
        std::optional<FileError> error = ReadMeshChain(bytes, "mat_bad.bin", false, node);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->File, "mat_bad.bin");
        EXPECT_EQ(node.SubsetCount(), 0u);
        EXPECT_TRUE(node.Geometry.Empty());
        EXPECT_FALSE(node.Next);
    }
}

TEST(MeshChain, FadeRangesMustLieWithinTheVertices) {
    auto piece = MakePiece(false, true);
    (*piece->Fades)[0].VertexCount = 5;
    MeshNode node;
    EXPECT_TRUE(ReadMeshChain(Written(*piece), "mat_test.bin", true, node).has_value());
    EXPECT_FALSE(node.HasFades());
}

TEST(MeshChain, WriterRefusesWhatTheFormatCannotHold) {
    auto tooLong = MakePiece(false, false);
    tooLong->Subsets[0].TextureName = std::string(256, 'A');
    auto threeNodes = MakePiece(false, false);
    threeNodes->Next->Next = std::make_unique<MeshNode>();
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(WriteMeshChain(*tooLong, "a.bin", bytes).has_value());
    EXPECT_TRUE(WriteMeshChain(*threeNodes, "a.bin", bytes).has_value());
}

TEST(MeshChain, DamagedFilesNeverCrash) {
    for (bool fades : {false, true}) {
        std::vector<std::uint8_t> good = Written(*MakePiece(true, fades));
        test::FeedDamagedCopies(good, [&](std::span<const std::uint8_t> bytes) {
            MeshNode node;
            bool ok = !ReadMeshChain(bytes, "mat_damaged.bin", fades, node).has_value();
            if (ok) {
                // What was accepted is safe to walk.
                for (std::uint32_t index : node.Geometry.Indices())
                    EXPECT_LT(index, node.Geometry.VertexCount());
                for (std::uint32_t attribute : node.Geometry.Attributes())
                    EXPECT_LT(attribute, node.SubsetCount());
            }
            return ok;
        });
    }
}

TEST(MeshChain, MissingPackageEntryGivesAnEmptyNode) {
    test::TempFolder folder;
    PackageWriter writer;
    std::vector<std::uint8_t> bytes = Written(*MakePiece(false, false));
    writer.Add("mat_floor.bin", bytes);
    ASSERT_FALSE(writer.Write(folder.Path() / "level.w9p").has_value());
    PackageReader package(folder.Path() / "level.w9p");
    MeshNode floor, missing;
    EXPECT_TRUE(floor.ReadChain(&package, "mat_floor.bin", false));
    EXPECT_EQ(floor.SubsetCount(), 2u);
    missing.Subsets.resize(1);
    EXPECT_FALSE(missing.ReadChain(&package, "mat_wall.bin", false));
    EXPECT_EQ(missing.SubsetCount(), 0u);
}

TEST(MeshChain, NodeReadsAndWritesDiskFiles) {
    test::TempFolder folder;
    auto piece = MakePiece(false, false);
    std::filesystem::path file = folder.Path() / "mat_door.bin";
    ASSERT_TRUE(piece->WriteChain(file));
    MeshNode node;
    ASSERT_TRUE(node.ReadChain(nullptr, file.string(), false));
    EXPECT_EQ(node.SubsetCount(), 2u);

    MeshNode untouched;
    untouched.Id = 42;
    EXPECT_FALSE(untouched.ReadChain(nullptr, (folder.Path() / "absent.bin").string(), false));
    EXPECT_EQ(untouched.Id, 42);
}

}  // namespace
}  // namespace w9
