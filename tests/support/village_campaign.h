// The campaign's village as the scenarios play it on the baked starter data: a new campaign
// started on a harness, the player's party and their living enemies, the ground under a point,
// and game time that runs on through the pauses that sightings raise, as a player lets it.
#pragma once

#include <string>
#include <vector>

#include "core/math/vector.h"
#include "support/harness.h"

namespace w9 {

class Monster;

// Options of a harness on a copy of the baked starter data.
HarnessOptions BakedGameOptions();

// Registers a bare window for the tactical screen when the game has no window of its own for it,
// so that a new game can open that screen without the HUD.
void StandInForTheHud();

// Starts the game and a new campaign from inside it, at the difficulty level that the difficulty
// box applies (0 easy to 2 hard; -1 leaves the stored one); the village is loaded afterwards. Use
// it under ASSERT_NO_FATAL_FAILURE.
void StartVillageCampaign(GameHarness& game, int difficulty = -1);

// The hero and the companions of the player's side.
std::vector<Monster*> PlayerParty();
// The living characters that the player's side counts as enemies.
std::vector<Monster*> LivingEnemiesOfPlayer();

// The members of the north patrol, the group that the campaign makes first, while all of it
// lives (a group that dies to the last man leaves the list of groups).
std::vector<Monster*> NorthPatrol();
// Those of the characters still alive.
std::vector<Monster*> Living(const std::vector<Monster*>& characters);

// The floor under a point of the level, found as characters find theirs; the point itself when
// nothing lies under it.
Vector3 GroundAt(float x, float z);

// Runs frames one by one, each after lifting the pause, the hard pause and the automatic pause.
void PlayUnpaused(GameHarness& game, int frames);

// The hero waits on the north patrol's way in plain view until its first rounds fly (a minute at
// most). Use it under ASSERT_NO_FATAL_FAILURE.
void WaitForTheFirstRounds(GameHarness& game);

// Once the hero has said that the village is won, the outro of the village after the fight plays
// in the middle of the game; this waits for it, runs through its two pictures with Space and sees
// the game go on in the village where it was. Use it under ASSERT_NO_FATAL_FAILURE.
void SeeTheVillageAfterTheFight(GameHarness& game);

// The player's squad arrives on the strategic map at the sector of that name and enters it, as
// an arrival there orders; the sector's level replaces the one loaded. Use it under
// ASSERT_NO_FATAL_FAILURE.
void EnterSectorByOrder(GameHarness& game, const std::string& name);

// The rest of the campaign after the village: the squad enters the militia's checkpoint at
// Hollow Cross and its camp at Redfield, held by the militia, and the garrison of each falls;
// the sector is then the player's. Waits until the hero has said that the valley is free and
// the outro of the won campaign shows. Use it under ASSERT_NO_FATAL_FAILURE.
void TakeTheMilitiasSectors(GameHarness& game);

}  // namespace w9
