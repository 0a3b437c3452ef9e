// The unit of static geometry: every level piece, each state of a switch or door and every item
// model is a MeshNode. It holds the mesh, the materials and textures of its subsets, their surface
// materials and translucency, optional distance fades, the light-map link, the local box and the
// next node of its file (the second state of a switch). Filled by the model-file loader or the
// chain-file reader; the level owns and sets the level fields, this class only keeps them.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/math/box.h"
#include "core/math/vector.h"
#include "model/mesh/mesh.h"
#include "model/mesh/mesh_hooks.h"
#include "platform/gfx/states.h"

namespace w9 {

class PackageReader;
class TextureResource;
class TransparencyList;
struct LevelSource;
struct XMaterial;
struct ViewPyramid;  // render/world/cone_tests.h

namespace gfx {
class Device;
}

// Subset flags: the surface material in the low bits, translucency of the texture in the top.
inline constexpr std::uint32_t SurfaceMaterialMask = 0x0FFFFFFFu;
inline constexpr std::uint32_t TransparencyMask = 0xF0000000u;

// Reduced texture copies used at a distance: the longest edge of each layer (-1 unlimited).
inline constexpr int MaxTextureLayers = 5;
inline constexpr std::array<int, MaxTextureLayers> TextureLayerMaxSize = {-1, 64, 16, 2, 2};

// The fade of a see-through subset with the camera's distance; also its stored form.
struct SubsetFade {
    static constexpr std::int32_t NoFade = 255;
    std::int32_t BaseAlpha = NoFade;
    std::int32_t CurrentAlpha = 0;
    std::int32_t FirstVertex = 0;
    std::int32_t VertexCount = 0;
    bool Changed = false;
    friend bool operator==(const SubsetFade&, const SubsetFade&) = default;
};

struct MeshSubset {
    gfx::Material Material;
    gfx::Material NightMaterial;  // tinted green for night vision
    std::string TextureName;      // empty: no texture, the material colour shows
    std::string AlphaPicture;     // empty: none
    std::uint32_t Flags = 0;      // SurfaceMaterialMask | TransparencyMask
    // One per texture layer; owned by the texture cache.
    std::array<TextureResource*, MaxTextureLayers> Textures{};
};

// A grid entry a node took out of the level's grid, and where it was.
struct DetachedEntry {
    std::int32_t SlotId = 0;
    GridEntryHandle Entry = GridEntryHandle::None;
};

class MeshNode {
public:
    static constexpr float DefaultLevelValue = 1000000.0f;

    MeshNode();
    virtual ~MeshNode();
    MeshNode(const MeshNode&) = delete;
    MeshNode& operator=(const MeshNode&) = delete;

    // Loads a ".x" model file (from the package when given, else the disk) as a plain node; see
    // LoadModelFile. The file name is upper-cased.
    void Load(int id, PackageReader* package, std::string& fileName,
              const TransparencyList* mapping = nullptr, const LevelSource* levelSource = nullptr,
              bool hasVertexColours = false, bool makeFades = false);
    // The model-file loader proper. Leaves the node empty (no subsets, no geometry) when the file
    // is missing, damaged, holds no mesh or no materials; false then.
    bool LoadModelFile(int id, PackageReader* package, std::string& fileName,
                       const TransparencyList* mapping, const LevelSource* levelSource,
                       bool hasVertexColours, bool makeFades);

    // Reads a chain file (from the package when given, else the disk) into this node and its next
    // node. A damaged file leaves an empty node and a log line; false then. A disk file that does
    // not open leaves the node as it was.
    bool ReadChain(PackageReader* package, std::string_view fileName, bool withFades);
    // Writes this node and its chain; false (and reported) when the file cannot be written.
    bool WriteChain(const std::filesystem::path& file) const;

    std::uint32_t SubsetCount() const { return std::uint32_t(Subsets.size()); }
    std::uint32_t SurfaceMaterialOf(std::uint32_t subset) const {
        return Subsets[subset].Flags & SurfaceMaterialMask;
    }
    std::uint32_t TransparencyOf(std::uint32_t subset) const {
        return Subsets[subset].Flags & TransparencyMask;
    }
    bool HasFades() const { return Fades.has_value(); }
    // Drops what a file gave (geometry, subsets, fades, next node, extras, box); the level's
    // fields stay.
    void Clear();
    // Drops every texture pointer (the cache owns them); they load again on the next draw.
    void ForgetTextures();
    // Sets the box, its centre and size from the mesh's vertices.
    void ComputeBoxFromMesh();

    // Ray test against the mesh in model space.
    virtual std::optional<RayHit> IntersectRay(const Vector3& origin, const Vector3& direction);
    // Every subset with its material, texture and light map.
    virtual void Draw(gfx::Device& device);
    // Every subset with no state change (shadow casters).
    virtual void DrawGeometry(gfx::Device& device);
    // A light-mapped node that a character shadow reaches.
    virtual void DrawShadowReceiver(gfx::Device& device);
    // Every subset with one texture (highlights).
    virtual void DrawWithTexture(gfx::Device& device, gfx::TextureId texture, bool noDepthTest);
    // Euclidean distance from the point to the local box (0 inside).
    virtual float DistanceToBox(const Vector3& point) const;
    virtual int GetTag() const { return 0; }
    // The texture layer to draw with.
    virtual int GetTextureLayer() const { return 0; }

    // Draws one subset by its attribute id; nothing when the mesh has no range for it.
    void DrawSubset(gfx::Device& device, std::uint32_t attributeId);
    // Recomputes the fade alphas from the camera distance; true when vertex colours changed.
    bool UpdateFades(const Vector3& cameraPosition);

    // Whether the local box and the view pyramid overlap.
    bool IntersectsFrustum(const ViewPyramid& pyramid) const;
    // Takes this node's own entries out of the grid (forgetting the ones held before), or the
    // entries equal to an object; RestoreDetached puts them back.
    void DetachFromGrid(MeshGrid& grid);
    void DetachObject(MeshGrid& grid, GridEntryHandle object);
    void RestoreOwnEntries() { RestoreDetached(DetachedOwn); }
    void RestoreObjectEntries() { RestoreDetached(DetachedObjects); }

    // Geometry. Adjacency: three neighbours per face, kept from a model file for the chain writer.
    Mesh Geometry;
    std::vector<std::uint32_t> Adjacency;
    std::vector<MeshSubset> Subsets;
    std::optional<std::vector<SubsetFade>> Fades;  // one per subset when present
    int TextureLayerCount = 1;

    int MeshKind = 0;
    bool SecondKindFlag = false;
    int Id = 0;
    bool HasVertexColours = false;
    bool ExcludedFromTraces = false;
    bool HasTransparentSubset = false;

    std::int32_t ZBias = 0;
    std::int32_t LightMapIndex = -1;
    TextureResource* LightMapTexture = nullptr;  // looked up again before every draw
    std::int32_t LightMapMappingIndex = -1;

    BoundingBox LocalBox;  // model space
    Vector3 Centre;        // (min + max) / 2
    Vector3 BoxSize;       // max - min, or as stored in a chain file

    // Fields the level sets; kept, stored in chain files where noted, and freed here.
    std::int32_t GroupIndex = -1;  // stored
    std::uint8_t LevelFlagA = 0;   // stored
    std::uint8_t LevelFlagB = 0;   // stored
    std::uint8_t LevelByteC = 0;   // stored
    std::uint8_t LevelByteD = 0;
    bool AlphaBlendingWanted = false;
    std::array<std::uint8_t, 3> LevelBytes{};
    float LevelValue = DefaultLevelValue;
    std::optional<Vector3> ExtraPoint;   // stored
    std::optional<Vector3> ExtraVector;  // stored with the point
    std::array<std::int32_t, 2> StateIndices{-1, -1};
    std::array<std::int32_t, 3> LevelIndices{-1, -1, -1};
    std::string LevelName;

    // The second state of a switch or door; a chain holds at most two nodes.
    std::unique_ptr<MeshNode> Next;

    // Grid entries taken out, the last taken first.
    std::vector<DetachedEntry> DetachedOwn;
    std::vector<DetachedEntry> DetachedObjects;

protected:
    // The subsets of a model file's material list (textures, night vision, surface materials).
    void SetUpMaterials(const std::vector<XMaterial>& materials, std::string& fileName,
                        const TransparencyList* mapping, bool makeFades);
    // Subset texture of a layer, loaded on first use.
    TextureResource* SubsetTexture(std::uint32_t subset, int layer);

private:
    void DrawSubsetsLit(gfx::Device& device, int layer, const std::vector<bool>* skip);
    void RestoreDetached(std::vector<DetachedEntry>& list);
    void DropDetached();

    MeshGrid* m_Grid = nullptr;  // the grid the detached entries came from
};

}  // namespace w9
