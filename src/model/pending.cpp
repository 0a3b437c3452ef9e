// Neutral bodies of what the model folder does not do yet.
#include "model/mesh/level_source.h"
#include "model/mesh/mesh.h"
#include "model/mesh/mesh_chain.h"
#include "model/mesh/mesh_hooks.h"
#include "model/mesh/mesh_node.h"
#include "model/mesh/x_file.h"

namespace w9 {

MeshHooks& CurrentMeshHooks() {
    static MeshHooks neutral;
    return neutral;
}
void InstallMeshHooks(MeshHooks*) {}

const LightMapTriangle* FindLightMapTriangle(const LevelSource&, const std::array<Vector3, 3>&) {
    return nullptr;
}

void MeshNode::Load(int, PackageReader*, std::string&, const TransparencyList*, const LevelSource*,
                    bool, bool) {}
bool MeshNode::LoadModelFile(int, PackageReader*, std::string&, const TransparencyList*,
                             const LevelSource*, bool, bool) {
    return false;
}
void MeshNode::Draw(gfx::Device&) {}
void MeshNode::DrawGeometry(gfx::Device&) {}
void MeshNode::DrawShadowReceiver(gfx::Device&) {}
void MeshNode::DrawWithTexture(gfx::Device&, gfx::TextureId, bool) {}
void MeshNode::DrawSubset(gfx::Device&, std::uint32_t) {}
bool MeshNode::UpdateFades(const Vector3&) { return false; }
bool MeshNode::IntersectsFrustum(const ViewPyramid&) const { return true; }
void MeshNode::DetachFromGrid(MeshGrid&) {}
void MeshNode::DetachObject(MeshGrid&, GridEntryHandle) {}
void MeshNode::DrawSubsetsLit(gfx::Device&, int, const std::vector<bool>*) {}
void MeshNode::RestoreDetached(std::vector<DetachedEntry>&) {}
void MeshNode::DropDetached() {}

}  // namespace w9
