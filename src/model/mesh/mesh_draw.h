// The state sets that drawing level pieces switches between, and the choice of them for the next
// piece: light-mapped or lit, with or without alpha blending. Pieces of one mode share their
// states, so the level renderer changes states only when the mode changes.
#pragma once

#include <vector>

#include "platform/gfx/states.h"

namespace w9 {

class MeshNode;

namespace gfx {
class Device;
}

// Each pair's restore block names the same states as its apply block; a restore block is
// captured from the device when it is taken as a restore point.
struct LevelStateBlocks {
    gfx::StateBlock LightMapApply, LightMapRestore;
    gfx::StateBlock LitApply, LitRestore;
    gfx::StateBlock AlphaTestRestore;
    gfx::StateBlock BlendApply;
    gfx::StateBlock TextureApply, TextureRestore;
    gfx::StateBlock Overlay;  // the actors' overlay drawing
    gfx::StateBlock ShadowReceiverRestore;
};

// The blocks; plain values, valid across device resets.
const LevelStateBlocks& LevelBlocks();

// Modes of the piece states: bit 1 light-mapped, bit 2 alpha-blended.
inline constexpr int PieceModeLightMapped = 2;
inline constexpr int PieceModeBlended = 4;

// The piece renderer's current mode and the states to put back when it changes.
class PieceStates {
public:
    int Mode() const { return m_Mode; }
    // Applies the restore points, the last taken first, and forgets them.
    void Restore(gfx::Device& device);
    // Captures the block's states from the device now, to apply again on Restore.
    void PushRestorePoint(gfx::Device& device, const gfx::StateBlock& block);
    // Chooses the states for the node (nothing when its mode is the current one).
    void Select(gfx::Device& device, const MeshNode& node);

private:
    int m_Mode = -1;
    std::vector<gfx::StateBlock> m_RestorePoints;
};

// An entry of a scene draw list.
struct RenderListNode {
    MeshNode* Node = nullptr;
    float SortDistance = 1000000.0f;
};

// The mode a node draws in.
int PieceModeOf(const MeshNode& node);

}  // namespace w9
