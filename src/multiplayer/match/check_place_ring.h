// The ring that marks the place of a check-place match in the level: markers along its edge
// that turn slowly, blue while no attacker stands on it and green while one does.
#pragma once

namespace w9 {

// Queues the ring's markers into the frame's world batches; nothing outside such a match.
void QueueCheckPlaceRing();
// Markers along the edge of a ring of the radius (metres): three to a metre of the
// edge, at least 2.
int CheckPlaceRingSegments(float radius);

}  // namespace w9
