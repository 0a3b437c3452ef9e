// The application's body lists: debris, objects on the ground, and the mines and charges that
// characters place.
#pragma once

namespace w9 {

// The physics step of the debris and the objects on the ground.
void UpdateBodyPhysics(float gameFrameTime);
// The per-frame tick of the objects on the ground and of the placed mines and charges.
void TickBodies(float gameFrameTime);
void TickDebris(float gameFrameTime);
void PurgeRemovedBodies();
void ClearBodyLists();
// Settling the world at once: the items on the ground start afresh, and every body (on the
// ground, debris, carried by scene objects and the characters') comes to rest.
void ResetGroundItemStates();
void SettleBodies();
// New games count body and effect ids from 0 again.
void ResetObjectIds();

}  // namespace w9
