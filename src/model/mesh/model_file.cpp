// Loading a ".x" model file into a mesh node: the mesh in the renderer's vertex format, the
// subsets' materials and textures, and for a level piece its light-map coordinates, vertex
// colours and fades.
#include <cmath>
#include <map>
#include <utility>

#include "core/base/installed.h"
#include "core/base/log.h"
#include "core/files/file_io.h"
#include "core/files/game_folder.h"
#include "core/files/package_reader.h"
#include "core/files/text_reader.h"
#include "model/mesh/level_source.h"
#include "model/mesh/mesh_node.h"
#include "model/mesh/transparency_entry.h"
#include "model/mesh/x_file.h"
#include "model/model_names.h"
#include "render/textures/texture_cache.h"

namespace w9 {

namespace {

constexpr std::string_view ItemsFolder = "ITEMS\\";
constexpr std::size_t ItemsFolderAt = 7;  // after "ACTORS\"
constexpr std::string_view BlendPrefix = "BLEND '";
constexpr std::string_view BlendTexture = "blend_01.tga";
constexpr float NoLightMap = 1000000.0f;

}  // namespace

namespace {

// The pairs of a position and a corner's normal that become vertices, in vertex order, and the
// vertex of each face corner.
struct XVertexSplit {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> Sources;
    std::vector<std::uint32_t> Indices;
};

XVertexSplit SplitXVertices(const XMesh& x) {
    bool fileNormals = !x.Normals.empty();
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint32_t> vertexOf;
    XVertexSplit split;
    split.Indices.resize(x.Indices.size());
    for (std::size_t corner = 0; corner < x.Indices.size(); ++corner) {
        std::pair<std::uint32_t, std::uint32_t> key{x.Indices[corner],
                                                    fileNormals ? x.NormalIndices[corner] : 0u};
        auto [at, added] = vertexOf.try_emplace(key, std::uint32_t(split.Sources.size()));
        if (added) split.Sources.push_back(key);
        split.Indices[corner] = at->second;
    }
    return split;
}

}  // namespace

std::vector<std::uint32_t> XFileVertexPositions(const XMesh& x) {
    XVertexSplit split = SplitXVertices(x);
    std::vector<std::uint32_t> positions(split.Sources.size());
    for (std::size_t v = 0; v < positions.size(); ++v) positions[v] = split.Sources[v].first;
    return positions;
}

Mesh MeshFromXFile(const XMesh& x) {
    bool fileNormals = !x.Normals.empty();
    XVertexSplit split = SplitXVertices(x);
    const auto& sources = split.Sources;
    Mesh mesh(mesh_formats::Model, std::uint32_t(sources.size()), x.FaceCount());
    for (std::uint32_t v = 0; v < sources.size(); ++v) {
        auto [position, normal] = sources[v];
        mesh.SetPosition(v, x.Positions[position]);
        if (fileNormals) mesh.SetNormal(v, x.Normals[normal]);
        if (!x.TexCoords.empty()) mesh.SetTexCoord(v, 0, x.TexCoords[position]);
    }
    std::copy(split.Indices.begin(), split.Indices.end(), mesh.EditIndices().begin());
    std::copy(x.FaceMaterials.begin(), x.FaceMaterials.end(), mesh.EditAttributes().begin());
    if (!fileNormals) mesh.ComputeNormals();
    return mesh;
}

namespace {

// The fractional part with the sign of the value.
Vector2 FractionOf(const Vector2& uv) { return {std::fmod(uv.X, 1.0f), std::fmod(uv.Y, 1.0f)}; }

void MapLightMap(const LevelSource& source, Mesh& mesh) {
    for (std::uint32_t v = 0; v < mesh.VertexCount(); ++v)
        mesh.SetTexCoord(v, 1, {NoLightMap, NoLightMap});
    std::vector<std::uint32_t> indices(mesh.Indices().begin(), mesh.Indices().end());
    for (std::size_t face = 0; face < indices.size() / 3; ++face) {
        const std::uint32_t* corner = &indices[face * 3];
        std::array<Vector3, 3> corners = {mesh.Position(corner[0]), mesh.Position(corner[1]),
                                          mesh.Position(corner[2])};
        const LightMapTriangle* triangle = FindLightMapTriangle(source, corners);
        for (int k = 0; k < 3; ++k)
            mesh.SetTexCoord(corner[k], 1, triangle ? FractionOf(triangle->Uv[k]) : Vector2{});
    }
}

// The colour file beside the model: three floats per vertex, or white for all without one.
void ReadVertexColours(PackageReader* package, const std::string& fileName, Mesh& mesh) {
    std::string colourFile = fileName + ".colorinfo";
    std::optional<std::vector<std::uint8_t>> bytes =
        package ? package->ReadEntry(colourFile) : ReadFileBytes(std::filesystem::path(colourFile));
    std::string text = bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
    TextReader reader = TextReader::OverMemory(text, colourFile);
    bool none = !reader.HasMoreData();
    auto channel = [](float value) { return std::uint32_t(std::int64_t(value)) & 0xFF; };
    for (std::uint32_t v = 0; v < mesh.VertexCount(); ++v) {
        if (none) {
            mesh.SetDiffuse(v, 0xFFFFFFFFu);
            continue;
        }
        float r = reader.GetFloat(), g = reader.GetFloat(), b = reader.GetFloat();
        mesh.SetDiffuse(v, channel((r + g + b) * 85) << 24 | channel(r * 255) << 16 |
                               channel(g * 255) << 8 | channel(b * 255));
    }
}

}  // namespace

const LightMapTriangle* FindLightMapTriangle(const LevelSource& source,
                                             const std::array<Vector3, 3>& corners) {
    constexpr float Tolerance = 0.0001f;
    for (const LightMapTriangle& triangle : source.Triangles) {
        bool match = true;
        for (int k = 0; k < 3 && match; ++k)
            match = DistanceSquared(triangle.Corners[k], corners[k]) < Tolerance;
        if (match) return &triangle;
    }
    return nullptr;
}

void MeshNode::Load(int id, PackageReader* package, std::string& fileName,
                    const TransparencyList* mapping, const LevelSource* levelSource,
                    bool hasVertexColours, bool makeFades) {
    Clear();
    LoadModelFile(id, package, fileName, mapping, levelSource, hasVertexColours, makeFades);
    StateIndices = {-1, -1};
    LevelValue = DefaultLevelValue;
}

void MeshNode::SetUpMaterials(const std::vector<XMaterial>& materials, std::string& fileName,
                              const TransparencyList* mapping, bool makeFades) {
    Subsets.assign(materials.size(), {});
    if (makeFades) Fades = std::vector<SubsetFade>(materials.size());
    TextureCache* cache = Installed<TextureCache>::Find();
    MeshHooks& hooks = CurrentMeshHooks();
    UpperCaseInPlace(fileName);
    bool itemModel = fileName.size() >= ItemsFolderAt + ItemsFolder.size() &&
                     fileName.compare(ItemsFolderAt, ItemsFolder.size(), ItemsFolder) == 0;
    for (std::size_t i = 0; i < materials.size(); ++i) {
        MeshSubset& subset = Subsets[i];
        subset.Material = materials[i].Material;
        subset.NightMaterial = materials[i].Material;
        std::string textureName = materials[i].TextureFile;
        if (!textureName.empty()) {
            UpperCaseInPlace(textureName);
            subset.Material.Diffuse = {1, 1, 1, 1};
            subset.Material.Emissive = {0.3f, 0.3f, 0.3f, 1};
            subset.NightMaterial.Diffuse = {0, 1, 0, 1};
            subset.NightMaterial.Emissive = {0, 0.9f, 0, 1};
            std::string path = "MEDIA\\";
            if (itemModel) path += ItemsFolder;
            path += textureName.starts_with(BlendPrefix) ? std::string(BlendTexture) : textureName;
            if (const TransparencyEntry* entry = mapping ? mapping->Find(textureName) : nullptr) {
                if (entry->SecondName) {
                    subset.AlphaPicture = "MEDIA\\" + *entry->SecondName;
                } else if (Fades) {
                    (*Fades)[i].BaseAlpha = std::int32_t(entry->Value);
                    (*Fades)[i].CurrentAlpha = std::int32_t(entry->Value);
                }
            }
            subset.Flags = hooks.SurfaceMaterialOf(textureName) & SurfaceMaterialMask;
            subset.TextureName = path;
            if (TextureLayerCount == 1 && cache) {
                subset.Textures[0] = cache->FindOrLoadTexture(
                    subset.TextureName, subset.AlphaPicture, -1, TextureLayerMaxSize[0]);
                if (!hooks.DeferredTextureLoading()) cache->TextureOf(subset.Textures[0]);
                if (subset.Textures[0] && cache->HasTranslucency(subset.Textures[0]))
                    subset.Flags |= TransparencyMask;
            }
        }
        for (gfx::Material* material : {&subset.Material, &subset.NightMaterial}) {
            material->Ambient = subset.Material.Diffuse;
            material->Specular = {};
            material->Power = 0;
        }
    }
    HasTransparentSubset = false;
    for (const MeshSubset& subset : Subsets)
        if (subset.Flags & TransparencyMask) HasTransparentSubset = true;
}

bool MeshNode::LoadModelFile(int id, PackageReader* package, std::string& fileName,
                             const TransparencyList* mapping, const LevelSource* levelSource,
                             bool hasVertexColours, bool makeFades) {
    HasVertexColours = hasVertexColours;
    std::optional<std::vector<std::uint8_t>> bytes;
    FileError readError{fileName, 0, "the model file is missing"};
    if (package) {
        bytes = package->ReadEntry(fileName);
    } else {
        // Data names the file as the game does (backslashes, any case): find it in the game
        // folder when there is one.
        std::filesystem::path file(fileName);
        if (const GameFolder* folder = GameFolder::Current()) {
            if (std::optional<std::filesystem::path> found = folder->FindFile(GamePath(fileName)))
                file = *found;
        }
        bytes = ReadFileBytes(file, &readError);
    }
    XFileResult file;
    if (bytes) file = ReadXFile(*bytes, fileName);
    if (!bytes || file.Error || !file.Mesh) {
        FileError error = !bytes       ? readError
                          : file.Error ? *file.Error
                                       : FileError{fileName, 0, "the file holds no mesh"};
        LogMessage(LogLevel::Serious, "{}", error.Text());
        Clear();
        return false;
    }
    if (file.Mesh->Materials.empty()) {
        Clear();  // no materials: no geometry either
        return false;
    }

    Mesh mesh = MeshFromXFile(*file.Mesh);
    SetUpMaterials(file.Mesh->Materials, fileName, mapping, makeFades);

    LightMapIndex = -1;
    LightMapTexture = nullptr;
    if (levelSource) {
        LightMapIndex = levelSource->LightMapIndex;
        LightMapMappingIndex = -1;
        mesh = mesh.CloneTo(hasVertexColours || makeFades ? mesh_formats::ColouredPiece
                                                          : mesh_formats::Piece);
        MapLightMap(*levelSource, mesh);
        if (hasVertexColours || makeFades) ReadVertexColours(package, fileName, mesh);
    }

    Adjacency = mesh.ComputeAdjacency();
    mesh.SortByAttribute(&Adjacency);
    Geometry = std::move(mesh);

    if (levelSource && Fades) {
        for (const AttributeRange& range : Geometry.AttributeRanges()) {
            if (range.AttributeId >= SubsetCount()) continue;
            SubsetFade& fade = (*Fades)[range.AttributeId];
            if (fade.BaseAlpha >= SubsetFade::NoFade) continue;
            fade.FirstVertex = std::int32_t(range.FirstVertex);
            fade.VertexCount = std::int32_t(range.VertexCount);
        }
    }
    ComputeBoxFromMesh();
    Id = id;
    return true;
}

}  // namespace w9
