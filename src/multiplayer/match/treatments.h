// The cares with a medical kit that each character received in a match, for the match's figures.
// Care runs on every machine alike, so each counts them itself; the match's start clears them.
#pragma once

#include "world/monster_id.h"

namespace w9 {

class Monster;

// The machine that runs the patient tells the others what the care left of his body: health,
// maximum health and the wound flags (message kind 32).
void SendHealthState(const Monster& patient);
void CountTreatment(MonsterId patient);
int TreatmentsOf(MonsterId patient);

}  // namespace w9
