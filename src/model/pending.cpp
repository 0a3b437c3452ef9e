// Neutral bodies of what the model folder does not do yet.
#include "model/mesh/level_source.h"
#include "model/mesh/mesh.h"
#include "model/mesh/mesh_chain.h"
#include "model/mesh/mesh_hooks.h"
#include "model/mesh/mesh_node.h"
#include "model/mesh/x_file.h"

namespace w9 {

Mesh::Mesh(gfx::VertexFormat, std::uint32_t, std::uint32_t) {}
Mesh::~Mesh() = default;
Mesh::Mesh(Mesh&&) noexcept {}
Mesh& Mesh::operator=(Mesh&&) noexcept { return *this; }
std::uint32_t Mesh::VertexCount() const { return 0; }
std::span<std::byte> Mesh::VertexBytes() { return {}; }
std::span<std::uint32_t> Mesh::EditIndices() { return {}; }
std::span<std::uint32_t> Mesh::EditAttributes() { return {}; }
Vector3 Mesh::Position(std::uint32_t) const { return {}; }
void Mesh::SetPosition(std::uint32_t, const Vector3&) {}
Vector3 Mesh::Normal(std::uint32_t) const { return {}; }
void Mesh::SetNormal(std::uint32_t, const Vector3&) {}
std::uint32_t Mesh::Diffuse(std::uint32_t) const { return 0; }
void Mesh::SetDiffuse(std::uint32_t, std::uint32_t) {}
Vector2 Mesh::TexCoord(std::uint32_t, int) const { return {}; }
void Mesh::SetTexCoord(std::uint32_t, int, const Vector2&) {}
Mesh Mesh::CloneTo(gfx::VertexFormat) const { return {}; }
void Mesh::ComputeNormals() {}
void Mesh::SortByAttribute(std::vector<std::uint32_t>*) {}
std::vector<AttributeRange> Mesh::AttributeRanges() const { return {}; }
std::vector<std::uint32_t> Mesh::ComputeAdjacency() const { return {}; }
BoundingBox Mesh::ComputeBox() const { return {}; }
std::optional<RayHit> Mesh::IntersectRay(const Vector3&, const Vector3&) const { return {}; }
void Mesh::Upload(gfx::Device&) {}
void Mesh::DrawRange(gfx::Device&, const AttributeRange&) {}
void Mesh::ReleaseGpu() {}

MeshHooks& CurrentMeshHooks() {
    static MeshHooks neutral;
    return neutral;
}
void InstallMeshHooks(MeshHooks*) {}

const LightMapTriangle* FindLightMapTriangle(const LevelSource&, const std::array<Vector3, 3>&) {
    return nullptr;
}

MeshNode::MeshNode() = default;
MeshNode::~MeshNode() = default;
void MeshNode::Load(int, PackageReader*, std::string&, const TransparencyList*, const LevelSource*,
                    bool, bool) {}
bool MeshNode::LoadModelFile(int, PackageReader*, std::string&, const TransparencyList*,
                             const LevelSource*, bool, bool) {
    return false;
}
bool MeshNode::ReadChain(PackageReader*, std::string_view, bool) { return false; }
bool MeshNode::WriteChain(const std::filesystem::path&) const { return false; }
void MeshNode::ForgetTextures() {}
void MeshNode::ComputeBoxFromMesh() {}
std::optional<RayHit> MeshNode::IntersectRay(const Vector3&, const Vector3&) { return {}; }
void MeshNode::Draw(gfx::Device&) {}
void MeshNode::DrawGeometry(gfx::Device&) {}
void MeshNode::DrawShadowReceiver(gfx::Device&) {}
void MeshNode::DrawWithTexture(gfx::Device&, gfx::TextureId, bool) {}
float MeshNode::DistanceToBox(const Vector3&) const { return 0; }
void MeshNode::DrawSubset(gfx::Device&, std::uint32_t) {}
bool MeshNode::UpdateFades(const Vector3&) { return false; }
bool MeshNode::IntersectsFrustum(const ViewPyramid&) const { return true; }
void MeshNode::DetachFromGrid(MeshGrid&) {}
void MeshNode::DetachObject(MeshGrid&, GridEntryHandle) {}
TextureResource* MeshNode::SubsetTexture(std::uint32_t, int) { return nullptr; }
void MeshNode::Clear() {}
void MeshNode::DrawSubsetsLit(gfx::Device&, int, const std::vector<bool>*) {}
void MeshNode::RestoreDetached(std::vector<DetachedEntry>&) {}
void MeshNode::DropDetached() {}

std::optional<FileError> ReadMeshChain(std::span<const std::uint8_t>, const std::string& fileName,
                                       bool, MeshNode&) {
    return FileError{fileName, 0, "chain files are not read yet"};
}
std::optional<FileError> WriteMeshChain(const MeshNode&, const std::string& fileName,
                                        std::vector<std::uint8_t>&) {
    return FileError{fileName, 0, "chain files are not written yet"};
}

XFileResult ReadXFile(std::span<const std::uint8_t>, const std::string& fileName) {
    return {std::nullopt, FileError{fileName, 0, "model files are not read yet"}};
}
std::string WriteXFileText(const XMesh&) { return {}; }

}  // namespace w9
