// The characters whose bodies cast sun shadows this frame, found among the level's characters.
#include <array>
#include <vector>

#include "level/rooms/clip_volume.h"
#include "model/model_instance.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "scene/shadows/shadow_casters.h"

namespace w9 {

std::vector<CharacterShadowModels> CharacterShadowModelsOf(bool outsiders,
                                                           const ClipVolume& frustum) {
    std::vector<CharacterShadowModels> casters;
    for (Monster* character : CharactersInSideOrder()) {
        if (character->HasSide() == outsiders || character->IsDead()) continue;
        ModelInstance* body = character->Model();
        if (!body || !body->Visible) continue;
        // Those outside the sides are few and cast whether or not they are in view.
        std::array<float, 6> bounds = body->GetWorldBounds();
        BoundingBox box;
        box.Min = {bounds[0], bounds[1], bounds[2]};
        box.Max = {bounds[3], bounds[4], bounds[5]};
        if (!outsiders && !frustum.IntersectsBox(box)) continue;
        CharacterShadowModels models;
        models.Body = body;
        models.Held = character->HandModel();
        casters.push_back(models);
    }
    return casters;
}

}  // namespace w9
