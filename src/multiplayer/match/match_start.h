// The start of a match's rules, run on every peer when the server's start arrives: a check place
// begins unheld; the "Golden Trophy" is dropped at one of its places with the object id that the
// server's start names, and the host's computer sides go after it; then the items that the
// scenario lays on the ground; and every side gets the pause time that the lobby set.
#pragma once

#include <cstdint>

namespace w9 {

class SideManager;
struct ScenarioRules;

// The trophy's start place among the count: a draw of the game's generator seeded with the
// start's object id, so that every peer picks the same place.
int TrophyPlaceIndex(std::int32_t startValue, int placeCount);
// The rules begin; the start value is the server's next ground-object id, which every peer's
// next ground object takes. The match's clock and pause time run from the next frame on.
void StartMatchRules(SideManager& sides, std::int32_t startValue);
// Every side's pause budget becomes the rules' pause time (shared within a team by its sides'
// member counts when the rules say so), no side pauses, and slow motion is as the rules set it.
void ResetPauseShares(const ScenarioRules& rules);

}  // namespace w9
