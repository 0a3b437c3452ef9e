// Neutral bodies of the body lists' operations that are not written yet.
#include "physics/body_lists.h"

namespace w9 {

void UpdateBodyPhysics(float) {}
void TickBodies(float) {}
void TickDebris(float) {}
void PurgeRemovedBodies() {}
void ClearBodyLists() {}
void ResetGroundItemStates() {}
void SettleBodies() {}
void ResetObjectIds() {}

}  // namespace w9
