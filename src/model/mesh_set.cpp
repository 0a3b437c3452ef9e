#include "model/mesh_set.h"

#include <fmt/format.h>

#include "core/base/log.h"
#include "core/files/package_reader.h"

namespace w9 {

namespace {

constexpr std::string_view ActorTextureFolder = "MEDIA\\Actors\\";

Mesh Copied(const Mesh& mesh) { return mesh.CloneTo(mesh.Format()); }

}  // namespace

std::uint16_t MaterialCollector::Add(const gfx::Material& material,
                                     const std::string& textureName) {
    for (std::size_t i = 0; i < m_Entries.size(); ++i)
        if (m_Entries[i].TextureName == textureName) return std::uint16_t(i);
    m_Entries.push_back({material, textureName, {}});
    return std::uint16_t(m_Entries.size() - 1);
}

std::string DetailEntryName(std::string_view meshName, int level) {
    return level == 0 ? std::string(meshName) : fmt::format("{}.LOD{}", meshName, level);
}

MeshSet::MeshSet(PackageReader& package, std::string_view meshName, bool skinned,
                 MaterialCollector& materials)
    : MeshSet(
          [&package](const std::string& entry) -> std::optional<std::vector<std::uint8_t>> {
              if (!package.HasEntry(entry)) return std::nullopt;
              return package.ReadEntry(entry);
          },
          meshName, skinned, materials) {}

MeshSet::MeshSet(const MeshEntryReader& read, std::string_view meshName, bool skinned,
                 MaterialCollector& materials)
    : Skinned(skinned) {
    for (int level = 0; level < MeshDetailLevels; ++level) {
        std::string entry = DetailEntryName(meshName, level);
        std::optional<std::vector<std::uint8_t>> bytes = read(entry);
        if (!bytes) continue;
        XFileResult file = ReadXFile(*bytes, entry);
        if (!file.Mesh) {
            // A level without a mesh stays empty; drawing falls back to level 0.
            LogMessage(LogLevel::Serious, "{}",
                       file.Error ? file.Error->Text() : entry + ": the entry holds no mesh");
            continue;
        }
        Mesh mesh = MeshFromXFile(*file.Mesh);
        Adjacency[level] = mesh.ComputeAdjacency();
        mesh.SortByAttribute(&Adjacency[level]);
        if (!skinned) Adjacency[level].clear();

        SubsetMaterials.clear();
        for (const XMaterial& source : file.Mesh->Materials) {
            gfx::Material material = source.Material;
            std::string textureName;
            if (!source.TextureFile.empty()) {
                textureName = std::string(ActorTextureFolder) + source.TextureFile;
                material.Diffuse = {1, 1, 1, 1};
                material.Emissive = {0.15f, 0.15f, 0.15f, 1};
            }
            material.Ambient = material.Diffuse;
            SubsetMaterials.push_back(materials.Add(material, textureName));
        }
        if (skinned) SkinMeshes[level] = std::make_shared<const XMesh>(std::move(*file.Mesh));
        DrawMeshes[level] = std::move(mesh);
    }
}

std::unique_ptr<MeshSet> MeshSet::Copy() const {
    std::unique_ptr<MeshSet> copy(new MeshSet());
    copy->Source = Source ? Source : this;
    for (int level = 0; level < MeshDetailLevels; ++level)
        if (DrawMeshes[level]) copy->DrawMeshes[level] = Copied(*DrawMeshes[level]);
    copy->SkinMeshes = SkinMeshes;
    copy->Adjacency = Adjacency;
    copy->SubsetMaterials = SubsetMaterials;
    copy->Skinned = Skinned;
    copy->LinkBone = LinkBone;
    copy->LookAtBone = LookAtBone;
    copy->Axis = Axis;
    copy->Src = Src;
    copy->Dst = Dst;
    copy->EquipmentKind = EquipmentKind;
    copy->EquipmentSubKind = EquipmentSubKind;
    return copy;
}

Mesh* MeshSet::DrawMesh(int level) {
    if (HasLevel(level)) return &*DrawMeshes[level];
    return DrawMeshes[0] ? &*DrawMeshes[0] : nullptr;
}

Mesh* MeshSet::CoarsestMesh() {
    for (int level = MeshDetailLevels - 1; level >= 0; --level)
        if (DrawMeshes[level]) return &*DrawMeshes[level];
    return nullptr;
}

}  // namespace w9
