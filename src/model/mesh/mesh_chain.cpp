#include "model/mesh/mesh_chain.h"

#include <algorithm>

#include "core/base/installed.h"
#include "core/files/byte_reader.h"
#include "core/files/byte_writer.h"
#include "core/files/vector_fields.h"
#include "model/mesh/mesh_hooks.h"
#include "model/mesh/mesh_node.h"
#include "render/textures/texture_cache.h"

namespace w9 {

namespace {

constexpr std::size_t PlainVertexSize = 28;
constexpr std::size_t ColouredVertexSize = 32;
constexpr std::size_t FaceBytes = 6 + 4 + 12;  // indices, attribute, adjacency
constexpr std::size_t MaterialBytes = 17 * 4;
constexpr std::size_t FadeBytes = 20;

gfx::ColorF ReadColour(ByteReader& in) {
    gfx::ColorF c;
    c.R = in.F32();
    c.G = in.F32();
    c.B = in.F32();
    c.A = in.F32();
    return c;
}

void WriteColour(ByteWriter& out, const gfx::ColorF& c) {
    out.F32(c.R);
    out.F32(c.G);
    out.F32(c.B);
    out.F32(c.A);
}

// A stored byte that can only be 0 or 1.
bool ReadFlag(ByteReader& in, const char* what) {
    std::uint8_t value = in.U8();
    if (value > 1) in.Fail(std::string(what) + " is neither 0 nor 1");
    return value == 1;
}

// The material of night vision: green in place of the colours, alphas kept.
gfx::Material NightMaterialOf(const gfx::Material& material) {
    gfx::Material night = material;
    night.Diffuse = {0, 1, 0, material.Diffuse.A};
    night.Emissive = {0, 0.9f, 0, material.Emissive.A};
    return night;
}

std::string ReadName(ByteReader& in) {
    std::uint8_t length = in.U8();
    std::span<const std::uint8_t> bytes = in.Bytes(length);
    return std::string(bytes.begin(), bytes.end());
}

void LoadLayerZero(MeshSubset& subset) {
    TextureCache* cache = Installed<TextureCache>::Find();
    if (!cache || subset.TextureName.empty()) return;
    subset.Textures[0] = cache->FindOrLoadTexture(subset.TextureName, subset.AlphaPicture, -1, -1);
    if (!CurrentMeshHooks().DeferredTextureLoading()) cache->TextureOf(subset.Textures[0]);
}

bool ReadNode(ByteReader& in, bool withFades, int depth, MeshNode& node) {
    bool coloured = in.U8() != 0;
    std::uint32_t vertexCount = in.U32();
    std::uint32_t faceCount = in.U32();
    if (!in.Ok()) return false;
    if (vertexCount > MaxChainVertices) {
        in.Fail("more vertices than sixteen-bit indices reach");
        return false;
    }
    std::size_t vertexSize = coloured || withFades ? ColouredVertexSize : PlainVertexSize;
    if (!in.Fits(vertexCount, vertexSize) || !in.Fits(faceCount, FaceBytes)) return false;

    node.HasVertexColours = coloured;
    Mesh mesh(vertexSize == ColouredVertexSize ? mesh_formats::ColouredPiece : mesh_formats::Piece,
              vertexCount, faceCount);
    std::span<const std::uint8_t> vertices = in.Bytes(vertexCount * vertexSize);
    std::ranges::copy(std::as_bytes(vertices), mesh.VertexBytes().begin());

    std::size_t indexOffset = in.Offset();
    std::span<std::uint32_t> indices = mesh.EditIndices();
    for (std::uint32_t& index : indices) {
        index = in.U16();
        if (index >= vertexCount) {
            in.FailAt(indexOffset, "a face uses a vertex the node does not have");
            return false;
        }
    }
    std::size_t attributeOffset = in.Offset();
    for (std::uint32_t& attribute : mesh.EditAttributes()) attribute = in.U32();
    std::vector<std::uint32_t> adjacency(std::size_t(faceCount) * 3);
    for (std::uint32_t& neighbour : adjacency) {
        neighbour = in.U32();
        if (neighbour != NoNeighbour && neighbour >= faceCount) {
            in.Fail("a face's neighbour is not a face of the node");
            return false;
        }
    }

    node.Id = in.I32();
    node.GroupIndex = in.I32();
    node.LevelFlagA = in.U8();
    node.LevelFlagB = in.U8();
    node.ZBias = in.I32();
    if (node.ZBias == StoredZBiasFull) node.ZBias = 1;
    node.LightMapIndex = in.I32();
    Vector3 low = ReadVector3(in), high = ReadVector3(in);
    node.LocalBox.Set(low, high);
    node.Centre = (low + high) * 0.5f;
    node.BoxSize = ReadVector3(in);
    node.HasTransparentSubset = in.U8() != 0;
    node.LevelByteC = in.U8();
    if (ReadFlag(in, "the extras byte")) {
        node.ExtraPoint = ReadVector3(in);
        node.ExtraVector = ReadVector3(in);
    } else {
        node.ExtraPoint.reset();
        node.ExtraVector.reset();
    }

    std::uint32_t subsetCount = in.U32();
    if (!in.Fits(subsetCount, MaterialBytes + 4 + 2)) return false;
    for (std::size_t face = 0; face < faceCount; ++face) {
        if (mesh.Attributes()[face] >= subsetCount) {
            in.FailAt(attributeOffset + face * 4, "a face names a subset the node does not have");
            return false;
        }
    }
    node.TextureLayerCount = 1;
    node.Subsets.assign(subsetCount, {});
    for (MeshSubset& subset : node.Subsets) {
        subset.Material.Diffuse = ReadColour(in);
        subset.Material.Ambient = ReadColour(in);
        subset.Material.Specular = ReadColour(in);
        subset.Material.Emissive = ReadColour(in);
        subset.Material.Power = in.F32();
        subset.NightMaterial = NightMaterialOf(subset.Material);
        subset.Flags = in.U32();
        subset.TextureName = ReadName(in);
        subset.AlphaPicture = ReadName(in);
        if (!in.Ok()) return false;
    }

    node.Fades.reset();
    if (withFades) {
        if (!in.Fits(subsetCount, FadeBytes)) return false;
        std::vector<SubsetFade> fades(subsetCount);
        for (SubsetFade& fade : fades) {
            std::size_t at = in.Offset();
            fade.BaseAlpha = in.I32();
            fade.CurrentAlpha = in.I32();
            fade.FirstVertex = in.I32();
            fade.VertexCount = in.I32();
            fade.Changed = in.U8() != 0;
            in.Skip(3);
            if (fade.FirstVertex < 0 || fade.VertexCount < 0 ||
                std::uint64_t(fade.FirstVertex) + std::uint64_t(fade.VertexCount) > vertexCount) {
                in.FailAt(at, "a fade names vertices the node does not have");
                return false;
            }
            if (fade.BaseAlpha < SubsetFade::NoFade) fade.BaseAlpha = ReadFadeBaseAlpha;
        }
        node.Fades = std::move(fades);
    }

    bool hasNext = ReadFlag(in, "the has-next byte");
    if (!in.Ok()) return false;

    mesh.SortByAttribute(&adjacency);
    node.Geometry = std::move(mesh);
    node.Adjacency = std::move(adjacency);
    for (MeshSubset& subset : node.Subsets) LoadLayerZero(subset);

    node.Next.reset();
    if (hasNext) {
        if (depth + 1 >= MaxChainNodes) {
            in.Fail("a chain of more than two nodes");
            return false;
        }
        node.Next = std::make_unique<MeshNode>();
        if (!ReadNode(in, withFades, depth + 1, *node.Next)) return false;
    }
    return true;
}

void WriteName(ByteWriter& out, const std::string& name) {
    out.U8(std::uint8_t(name.size()));
    out.Text(name);
}

std::optional<FileError> WriteNode(const MeshNode& node, const std::string& fileName,
                                   ByteWriter& out) {
    auto fail = [&](std::string what) {
        return FileError{fileName, out.Offset(), std::move(what)};
    };
    bool coloured = node.HasVertexColours || node.HasFades();
    gfx::VertexFormat format = coloured ? mesh_formats::ColouredPiece : mesh_formats::Piece;
    Mesh mesh = node.Geometry.CloneTo(format);
    if (mesh.VertexCount() > MaxChainVertices)
        return fail("more vertices than sixteen-bit indices reach");
    for (std::uint32_t attribute : mesh.Attributes())
        if (attribute >= node.SubsetCount()) return fail("a face names a subset the node lacks");
    if (node.Fades && node.Fades->size() != node.SubsetCount())
        return fail("the fades are not one for each subset");
    std::vector<std::uint32_t> adjacency = node.Adjacency;
    if (adjacency.size() != std::size_t(mesh.FaceCount()) * 3) adjacency = mesh.ComputeAdjacency();
    mesh.SortByAttribute(&adjacency);

    out.U8(node.HasVertexColours ? 1 : 0);
    out.U32(mesh.VertexCount());
    out.U32(mesh.FaceCount());
    out.Bytes(
        {reinterpret_cast<const std::uint8_t*>(mesh.Vertices().data()), mesh.Vertices().size()});
    for (std::uint32_t index : mesh.Indices()) out.U16(std::uint16_t(index));
    for (std::uint32_t attribute : mesh.Attributes()) out.U32(attribute);
    for (std::uint32_t neighbour : adjacency) out.U32(neighbour);

    out.I32(node.Id);
    out.I32(node.GroupIndex);
    out.U8(node.LevelFlagA);
    out.U8(node.LevelFlagB);
    out.I32(node.ZBias);
    out.I32(node.LightMapIndex);
    WriteVector3(out, node.LocalBox.Min);
    WriteVector3(out, node.LocalBox.Max);
    WriteVector3(out, node.BoxSize);
    out.U8(node.HasTransparentSubset ? 1 : 0);
    out.U8(node.LevelByteC);
    out.U8(node.ExtraPoint ? 1 : 0);
    if (node.ExtraPoint) {
        WriteVector3(out, *node.ExtraPoint);
        WriteVector3(out, node.ExtraVector.value_or(Vector3{}));
    }
    out.U32(node.SubsetCount());
    for (const MeshSubset& subset : node.Subsets) {
        if (subset.TextureName.size() > MaxChainNameLength ||
            subset.AlphaPicture.size() > MaxChainNameLength)
            return fail("a texture name longer than 255 bytes");
        WriteColour(out, subset.Material.Diffuse);
        WriteColour(out, subset.Material.Ambient);
        WriteColour(out, subset.Material.Specular);
        WriteColour(out, subset.Material.Emissive);
        out.F32(subset.Material.Power);
        out.U32(subset.Flags);
        WriteName(out, subset.TextureName);
        WriteName(out, subset.AlphaPicture);
    }
    if (node.Fades) {
        for (const SubsetFade& fade : *node.Fades) {
            out.I32(fade.BaseAlpha);
            out.I32(fade.CurrentAlpha);
            out.I32(fade.FirstVertex);
            out.I32(fade.VertexCount);
            out.U8(fade.Changed ? 1 : 0);
            out.U8(0);
            out.U8(0);
            out.U8(0);
        }
    }
    out.U8(node.Next ? 1 : 0);
    return std::nullopt;
}

}  // namespace

std::optional<FileError> ReadMeshChain(std::span<const std::uint8_t> bytes,
                                       const std::string& fileName, bool withFades,
                                       MeshNode& node) {
    ByteReader in(bytes, fileName);
    if (!ReadNode(in, withFades, 0, node) || !in.Ok()) {
        if (in.Ok()) in.Fail("the chain could not be read");
        node.Clear();
        return in.Error();
    }
    node.HasTransparentSubset = false;
    for (const MeshSubset& subset : node.Subsets)
        if (subset.Flags & TransparencyMask) node.HasTransparentSubset = true;
    if (!node.HasTransparentSubset) node.AlphaBlendingWanted = false;
    return std::nullopt;
}

std::optional<FileError> WriteMeshChain(const MeshNode& node, const std::string& fileName,
                                        std::vector<std::uint8_t>& out) {
    ByteWriter writer;
    int count = 0;
    for (const MeshNode* at = &node; at; at = at->Next.get()) {
        if (++count > MaxChainNodes)
            return FileError{fileName, writer.Offset(), "a chain of more than two nodes"};
        if (std::optional<FileError> error = WriteNode(*at, fileName, writer)) return error;
    }
    out = writer.Take();
    return std::nullopt;
}

}  // namespace w9
