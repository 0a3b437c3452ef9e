// The passes of a frame over the characters of every side and over those outside the sides.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "world/command_queue.h"
#include "world/monster_id.h"

namespace w9 {

void UpdatePerception();
// Every side's members and the characters outside the sides.
void UpdateCharacters(float gameFrameTime, float scaledRealTime);
void UpdateLocalSideMembers(float gameFrameTime, float scaledRealTime);
void TickCharacters(float gameFrameTime);
// The characters outside the sides count their time in the level.
void CountTimeInLevel(float gameFrameTime);
// The body state (wounds, effects) of every living member of every side.
void UpdateMemberStatusEffects(float gameFrameTime);
void ResetOutsiderMarkers();
// Settling the world at once: pending actions are dropped or finished, characters of other sides
// go to their resting places and their body states run out.
void SettleCharacters();
// Characters in the loaded sector finish the move they are making.
void FinishMovesInLoadedSector();

// The selected character is under the player's direct control.
bool IsSelectedControlled();
bool HasSelectedCharacter();
// The hard pause ends the selected character's controlled move, or turns its planned moves into
// its action queue, and holds or resumes its action graph.
void FollowHardPause(bool on);

int CountEnemiesOfLocalSide();
// Marks the local members who see an enemy and raises the camera rule for the able ones;
// answers whether any member is able to act.
bool MarkEnemySightings();
// An enemy is seen by the local side, or no enemy side has members.
bool EnemySeenOrNone();
// Points the player at an unseen enemy (a hint and a camera event); answers whether it did.
bool RemindOfEnemyPosition();

// Commands of the queue.
void ProcessCharacterDeath(MonsterId character, const DeathRecord* record);
// The corpses that have lain long enough go.
void RemoveExpiredCorpses();
// Every corpse counts its time from now, as when a level left standing comes back to life.
void MarkCorpsesDeadFromNow();
void RemoveCharacter(MonsterId id);

// Leaving a level.
void FreeSquadMembers();
void ResetSides();
void ClearMainSelection();
void DeleteOutsiders();
void FreeGlobalCharacters();

// Entering a sector's level. The tutorial's main character is moved to the sector first; the
// sector actors of the sector join their sides and the level, and their pending tasks run.
void MoveTutorialHeroToSector(int sector);
void LoadSectorActorsIntoLevel(int sector);
void RunSectorActorTasks();
// Local members show their models; every member's animation moves on a moment and its body is
// updated, so that the first frame shows them standing.
void PoseMembersAfterLoad();
// The characters of the player's global side in the sector actors list, in list order.
std::vector<int> PlayerSideCharacters();
// The first member of the local side, or none.
MonsterId FirstLocalSideMember();
// Without an id the main selection is cleared; an id of nobody changes nothing.
void SelectAsMainCharacter(MonsterId character);
// Enemies killed before the first one is reported (a campaign starts it by difficulty).
void SetEnemyKillCountdown(int count);

// The name of the character with that id, or none when it has gone.
std::optional<std::string> CharacterNameById(MonsterId id);

}  // namespace w9
