// Skinning on the CPU: the vertices of a skinned part are moved by the bones they are weighted
// to, into world space, once for each pose and only when the part is drawn or traced (shots are
// traced against the posed mesh).
#pragma once

#include <span>
#include <string>

#include "model/actor/actor_type.h"

namespace w9 {

// The weights of the part's draw mesh at the level: the k-th weight block of the file belongs
// to bone k, no offset matrix is applied (vertices are in bind-pose model space), at most four
// bones per vertex, the heaviest, with weights summing to 1. A vertex without weights follows
// the root. Empty when the level has no skinned mesh.
SkinBinding BindSkin(const MeshSet& set, int level, const Skeleton& skeleton,
                     const std::string& meshName);

// Writes the posed positions and normals into the mesh (same vertex count as the binding).
void PoseSkin(const SkinBinding& binding, std::span<const Matrix4> finalMatrices, Mesh& mesh);

}  // namespace w9
