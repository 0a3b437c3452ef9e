// The squad AI as the frame routines run it.
#pragma once

#include "world/monster_id.h"

namespace w9 {

// Some side has a hostile side with members: the AI then thinks fully every frame.
bool AnyHostileSidesPresent();
// The per-frame driver. A light frame comes between the full ones while no side is at war.
void RunSquadAi(float frameTime, bool light);
void FreeSquadAi();
// Some side hostile to the side has members.
bool SideHasEnemiesPresent(int side);
// Whether characters tell the squad AI what they see and hear (off in the tutorial).
void SetAiEventPosting(bool on);
bool AiEventPosting();
// Kinds of the events characters post.
namespace ai_event {
inline constexpr int MemberDied = 2;
inline constexpr int MemberLost = 4;
inline constexpr int MemberHit = 6;
}  // namespace ai_event
// Tells the squad AI of a side's group (-1 all) of an event about a character and another (ids,
// -1 none).
void PostAiEvent(int side, int group, int kind, int subject, int other);
// A character is talked to by the player: its AI drops its current orders.
void SuspendAiForTalk(MonsterId character);
// The AI manager of the strategic sides lives from world set-up to shutdown, and is made again
// for every new single-player game.
void CreateAiManager();
void DeleteAiManager();

}  // namespace w9
