// Noises of characters: the other sides' AI is told, and the local side and its friends may
// hear an enemy they cannot see, which leaves a marker where it was heard.
#pragma once

#include <vector>

#include "core/math/vector.h"
#include "level/noise_marker.h"

namespace w9 {

class Monster;

// The local side and its friends hear a noise of radius made by the source at the point. Only
// an unseen enemy of the local side is heard; the first living member of a friendly side that
// hears it marks the source, and a member of the local side itself also raises the camera event
// of a new sound (which may pause the game).
void HearSoundAt(Vector3 point, float radius, Monster* source);

// Marks a heard source in the markers: a marker it already has is renewed (and, when random is
// below 0.1, moved to where the source is now); otherwise a new one comes first. True when the
// marker is new.
bool MarkHeardSource(std::vector<NoiseMarker>& markers, MonsterId source, const Vector3& position,
                     float random);

}  // namespace w9
