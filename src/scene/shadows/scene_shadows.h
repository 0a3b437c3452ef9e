// The scene's share of the sun shadows: the casters of the frame handed to the shadow renderer
// before the level is drawn, and the light-mapped level meshes that receive them.
#pragma once

namespace w9 {

struct CameraView;
class MeshNode;

namespace gfx {
class Device;
}

// Once a frame, before the level's render pass.
void UpdateShadows(gfx::Device& device, const CameraView& view);
// Whether a shadow falls on the light-mapped node this frame.
bool MeshReceivesShadow(const MeshNode& node);
void BeginMeshShadowReceiver(gfx::Device& device, const MeshNode& node);
void EndMeshShadowReceiver(gfx::Device& device);

}  // namespace w9
