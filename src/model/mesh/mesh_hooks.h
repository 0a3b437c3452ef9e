// What mesh nodes need from the game without knowing it: the level's light maps and lights, the
// scene's night vision and shadow receivers, the shader materials, the level's surface materials
// and its cell grid. The application installs the game's set (Installed<MeshHooks, ...>); until
// it does, a neutral one answers (no light maps, no lights, no shaders, surface material 0).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/math/box.h"
#include "core/math/vector.h"

namespace w9 {

class MeshNode;
class TextureResource;

namespace gfx {
class Device;
}

class MeshHooks {
public:
    virtual ~MeshHooks() = default;

    // The light-map picture of a level piece, or null (also for index -1).
    virtual TextureResource* LightMapTexture(int /*index*/) { return nullptr; }
    // Chooses the level's lights for a node drawn without a light map (the hooks skip this on
    // screens that light models themselves).
    virtual void SelectLightsForBox(const BoundingBox& /*worldBox*/) {}
    // Whether subsets draw with their night-vision materials now.
    virtual bool NightVisionMaterials() { return false; }
    // The shader materials may draw the node themselves: true when they drew all of it;
    // otherwise they may mark subsets they drew (drawnSubsets has one entry per subset).
    virtual bool DrawWithShaderMaterial(MeshNode& /*node*/, std::vector<bool>& /*drawnSubsets*/) {
        return false;
    }
    // Whether a character shadow falls on this light-mapped node this frame.
    virtual bool ReceivesShadow(const MeshNode& /*node*/) { return false; }
    // The shadow renderer's receiver pass around the node's subsets: set the constants, the
    // shadow texture on stage 0 and the receiver programs; then put the programs back.
    virtual void BeginShadowReceiver(gfx::Device& /*device*/, const MeshNode& /*node*/) {}
    virtual void EndShadowReceiver(gfx::Device& /*device*/) {}
    // The camera's position, for distance fades.
    virtual Vector3 CameraPosition() { return {}; }
    // The level's surface material for a texture name (0 when not listed).
    virtual std::uint32_t SurfaceMaterialOf(std::string_view /*textureName*/) { return 0; }
    // Whether textures are created on first draw instead of at load.
    virtual bool DeferredTextureLoading() { return false; }
};

// The installed hooks, or the neutral ones while none are.
MeshHooks& CurrentMeshHooks();

// An entry of the level's cell grid as the level names it; None is an empty slot.
enum class GridEntryHandle : std::uint64_t { None = 0 };

// The level's cell grid as mesh nodes see it: 64 x 64 cells over x and z, each with numbered
// entry lists. The level keeps an entry alive while a node holds it detached.
class MeshGrid {
public:
    static constexpr int Cells = 64;
    static constexpr int ListKinds = 11;  // the kinds 0 .. 10 a node can have entries in

    virtual ~MeshGrid() = default;
    virtual float CellSize() const = 0;
    virtual int SlotCount(int cellI, int cellJ, int kind) const = 0;
    virtual GridEntryHandle EntryAt(int cellI, int cellJ, int kind, int index) const = 0;
    virtual bool IsOwnedBy(GridEntryHandle entry, const MeshNode& node) const = 0;
    virtual std::int32_t SlotId(int cellI, int cellJ, int kind, int index) const = 0;
    // Empties the slot; the entry stays alive for the node that detached it.
    virtual void ClearSlot(int cellI, int cellJ, int kind, int index) = 0;
    // Puts an entry back into the slot a slot id names.
    virtual void RestoreSlot(std::int32_t slotId, GridEntryHandle entry) = 0;
    // A detached entry is no longer held by the node (its count drops; it may go).
    virtual void DropEntry(GridEntryHandle entry) = 0;
    // The effect world lets go of an object before the object's entries are detached.
    virtual void ReleaseObject(GridEntryHandle object) = 0;
};

}  // namespace w9
