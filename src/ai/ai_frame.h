// What the squad AI reads of the frame it runs in.
#pragma once

namespace w9 {

// The game time of the frame in seconds; 0 without a running game.
float AiGameStep();
// Difficulty flag 9: the plainer behaviour (fixed roles, no grenades or flanking, full delays).
bool PlainAiBehaviour();
// The level's characters are regrouped into sides; every AI group is made anew.
void RebuildTeamsFromAi();

}  // namespace w9
