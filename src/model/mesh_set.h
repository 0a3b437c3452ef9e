// The meshes of one part of an actor: up to three of decreasing detail read from the actor's
// package, skinned (deformed by the skeleton) or rigid (following one bone), with the part's
// materials merged into the actor's material list. Each actor instance draws its own copy.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/math/vector.h"
#include "model/mesh/mesh.h"
#include "model/mesh/x_file.h"
#include "platform/gfx/states.h"

namespace w9 {

class PackageReader;
class TextureResource;

inline constexpr int MeshDetailLevels = 3;

// The materials of all parts of an actor type, each texture name once.
struct CollectedMaterial {
    gfx::Material Material;
    std::string TextureName;  // empty: no texture
    std::array<TextureResource*, MeshDetailLevels> Textures{};
};

class MaterialCollector {
public:
    // The entry of the material's texture name: the first with that name (two untextured
    // materials match too), else a new one with these colours.
    std::uint16_t Add(const gfx::Material& material, const std::string& textureName);
    const std::vector<CollectedMaterial>& Entries() const { return m_Entries; }
    std::vector<CollectedMaterial> Take() { return std::move(m_Entries); }

private:
    std::vector<CollectedMaterial> m_Entries;  // grows as far as the parts need
};

// The package entry of a detail level: the mesh name, then "name.LOD1" and "name.LOD2".
std::string DetailEntryName(std::string_view meshName, int level);

// Reads a named entry of wherever the meshes come from; none when it is not there.
using MeshEntryReader = std::function<std::optional<std::vector<std::uint8_t>>(const std::string&)>;

class MeshSet {
public:
    MeshSet(PackageReader& package, std::string_view meshName, bool skinned,
            MaterialCollector& materials);
    MeshSet(const MeshEntryReader& read, std::string_view meshName, bool skinned,
            MaterialCollector& materials);
    // A drawable copy for an actor instance: its own meshes, the rest shared with the source.
    std::unique_ptr<MeshSet> Copy() const;

    bool HasLevel(int level) const {
        return level >= 0 && level < MeshDetailLevels && DrawMeshes[level];
    }
    // The mesh of the level, or of level 0 where that level is missing; null without level 0.
    Mesh* DrawMesh(int level);
    // The lowest detail that exists.
    Mesh* CoarsestMesh();

    const MeshSet* Source = nullptr;  // the set this one was copied from
    std::array<std::optional<Mesh>, MeshDetailLevels> DrawMeshes;
    // Skinned parts: the file's mesh with its bone weights, and the faces' neighbours, per level.
    std::array<std::shared_ptr<const XMesh>, MeshDetailLevels> SkinMeshes;
    std::array<std::vector<std::uint32_t>, MeshDetailLevels> Adjacency;
    // One per subset: the index into the actor's material list.
    std::vector<std::uint16_t> SubsetMaterials;
    bool Skinned = false;

    // Set by the actor type that reads the part.
    int LinkBone = -1;
    int LookAtBone = -1;
    Vector3 Axis, Src, Dst;
    int EquipmentKind = 0;
    int EquipmentSubKind = 0;

private:
    MeshSet() = default;
};

}  // namespace w9
