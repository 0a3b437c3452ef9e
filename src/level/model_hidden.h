// Which characters the local player is shown: the level hides the models of those its side does
// not see.
#pragma once

#include <cstdint>

#include "core/math/vector.h"
#include "world/monster_id.h"

namespace w9 {

class LevelGeometry;
class Monster;
class ModelInstance;
struct BoundingBox;

// The model's owner as the model stores it: 0 for none.
std::uint32_t OwnerCharacterTag(MonsterId character);
MonsterId OwnerCharacterOf(std::uint32_t tag);

// Whether a character's model shows to the local player: one of the local side or of a side
// friendly to it always does, another one while the local side sees it. Without a local side
// (nobody plays here) every model shows.
bool ShownToLocalPlayer(int localSide, int characterSide, bool friendly, bool seenByLocalSide);

// Refreshes the model's hidden state from its character before the model is drawn; traces still
// find a hidden model.
void UpdateMonsterModelHidden(const Monster& character, ModelInstance& model);

// Whether solid level geometry stands between the eye and a character's world box: both its
// middle and a point near its top are out of sight. A shown character's model behind walls is
// drawn as a silhouette.
bool BoxBehindWalls(const LevelGeometry& geometry, const Vector3& eye, const BoundingBox& box);

}  // namespace w9
