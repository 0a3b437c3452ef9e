// A running multiplayer match as the frame sees it: the rules' step with the clock that the
// server tells the clients, the end of the match that the server decides, and what the rest of
// the game asks of it (whether the local side is out, a side as the pause budget sees it).
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "multiplayer/match/scenario_rules.h"

namespace w9 {

class Item;
class Monster;
class SideManager;
struct Arrival;

// At most this many of a dead man's belongings are thrown down.
inline constexpr std::size_t MaxBelongingsThrown = 100;

// Seconds between the server's clock messages.
inline constexpr float ClockMessageSeconds = 8.0f;

// What the rules see of every side now.
std::vector<MatchSide> SnapshotMatchSides(const SideManager& sides);
// The colour of a side: its role's team colour, none without a role.
int SideColour(const SideManager& sides, int side);

// What a dead man's body lets fall, in pocket order: all he carries but what he wears (body
// armour, head and face gear) and the armed grenades, whose objects already lie in the world.
std::vector<const Item*> BelongingsToThrow(const Monster& character);
// Throws them down about the body: the server for every peer, a player through the server.
void ThrowDownBelongings(Monster& character);

// The frame's rules step and, on the server, the test for the end; only while a match runs.
void StepMatch(float realFrameTime);

// The end of the match (kind 16), its results (kind 15) and the server's clock (kind 22). False
// when the message was ignored.
bool ApplyMatchMessage(const Arrival& arrival);

}  // namespace w9
