// What the level's geometry pass keeps from one frame to the next: its sorter, its lists and the
// records it sorts, emptied and filled again every frame so that their room is reused.
#pragma once

#include <vector>

#include "render/world/queued_primitives.h"
#include "render/world/world_batches.h"
#include "scene/render/render_lists.h"

namespace w9 {

class MeshNode;
class MuzzleFlash;

struct ScenePass {
    RenderSorter Sorter;
    RenderLists Lists;
    std::vector<RenderCandidate> Candidates;
    std::vector<MeshNode*> Nodes;             // null for a muzzle flash
    std::vector<const MuzzleFlash*> Flashes;  // beside Nodes: the flash, or null for a node
    std::vector<MeshNode*> Pieces;            // the level's visible pieces
    // The frame's queued records, by the object index of their render items.
    std::vector<const BatchGroup<Billboard>*> Billboards;
    std::vector<const BatchGroup<WorldQuad>*> Quads;
    std::vector<const QueuedPrimitive*> Primitives;
    std::vector<MeasuredGroup> MeasuredBillboards, MeasuredPrimitives;
};

// The world's pass; null while there is none.
ScenePass* FindScenePass();

}  // namespace w9
