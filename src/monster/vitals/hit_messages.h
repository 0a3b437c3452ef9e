// What the player reads when a character is hit or dies: the name of the attacker as the log
// shows it, and the message of a group of local texts chosen by how the player's side stands to
// the victim. The texts come from data and are filled through the checked formatter.
#pragma once

#include <string>

#include "items/body.h"

namespace w9 {

class Monster;

// The groups of six texts of a hit.
enum class HitMessage : int { LegsWounded = 448, KnockedOut = 454, NoEffect = 460 };

// "?" without one; in a network game the side's name in brackets (with the name before it unless
// the side is an enemy of the player's); otherwise the name. At most 79 characters.
std::string AttackerLabel(const Monster* attacker);

// The message of the group for the victim, to the message log; none for a neutral victim.
void ReportHit(HitMessage group, const Monster& victim, const Monster* attacker, BodyPart part);

// The death of a character of that side (it has left the side by now), told to the player by
// the same rule.
void ReportDeath(const Monster& dead, const Monster* killer, int side);

}  // namespace w9
