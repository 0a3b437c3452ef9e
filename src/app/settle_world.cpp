#include "app/application.h"

#include "monster/character_passes.h"
#include "physics/body_lists.h"
#include "scene/scene_frame.h"

namespace w9 {

void SettleWorld() {
    bool changed = true;
    while (changed) {
        ResetGroundItemStates();
        SettleCharacters();
        EndBoundEffects();
        changed = SettleEffects();
        if (GameTimer* timer = FindGameTimer()) timer->Segments().Free();
        SettleBodies();
    }
    if (GameTimer* timer = FindGameTimer()) timer->SetVelocity(1.0f);
    FinishMovesInLoadedSector();
}

void Application::SettleLevel() { SettleWorld(); }

}  // namespace w9
