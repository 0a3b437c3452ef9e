// The pictures every list of the action-graph editor draws its links with: the slot of a link,
// the plate of a node and of an event handler, the folded branch, the selection frame, the sign
// of a node still to be configured and the two branch buttons. Their sizes are the boxes of the
// layout and the hit tests; without a texture cache (in tests) the sizes are the baked ones.
#pragma once

#include "control/actionmodeler/link_layout.h"
#include "render/textures/texture_resource.h"

namespace w9 {

struct EditorPictures {
    TextureResource* LinkBox = nullptr;
    TextureResource* NodeFace = nullptr;
    TextureResource* EventBox = nullptr;
    TextureResource* Folded = nullptr;
    TextureResource* Selection = nullptr;
    TextureResource* NotConfigured = nullptr;
    TextureResource* FoldButton = nullptr;    // "MinBranch.bmp"
    TextureResource* ExpandButton = nullptr;  // "MaxBranch.bmp"

    BoxSize Box;     // the link box: the tree's layout and hit test
    BoxSize Face;    // the node face: the flat lists' hit test
    BoxSize Button;  // a branch button

    // Loads them when a texture cache is installed.
    static EditorPictures Load();
};

}  // namespace w9
