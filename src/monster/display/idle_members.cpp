// The members of the player's side that stand idle while enemies are about: each raises the
// automatic camera's out-of-actions event once, when it comes to rest.
#include "control/camera.h"
#include "control/camera/auto_camera.h"
#include "monster/character_passes.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"

namespace w9 {
namespace {

constexpr float PausedIdleSeconds = 3.0f;

}  // namespace

bool MarkEnemySightings() {
    bool anyAble = false;
    bool pauses = CameraRulePauses(camera_event::OutOfActions);
    for (Monster* member : CharactersInSideOrder()) {
        if (!member->IsLocalSide()) continue;
        if (member->IsDead() || member->IsIncapacitated() || member->IsControlled()) {
            member->OutOfActionsPending = true;
            continue;
        }
        anyAble = true;
        if (member->HasActions()) member->OutOfActionsPending = true;
        if (member->HasActions() || !member->OutOfActionsPending) continue;
        QueueAutoCameraEventAt(0, 0, AutoCameraEvent::OutOfActions, member->Id().Value, -1,
                               pauses ? PausedIdleSeconds : 0, std::nullopt);
        member->OutOfActionsPending = false;
    }
    return anyAble;
}

}  // namespace w9
