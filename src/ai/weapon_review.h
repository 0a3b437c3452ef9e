// The weapon review of computer characters: whether a character should hold another weapon, walk
// to a better weapon or to ammunition on the ground, reload or fit attachments.
#pragma once

#include "ai/group_member.h"

namespace w9 {

class Monster;

// May put a pick-up order in front of the orders; sets the character's order timer.
void ReviewCharacterWeapons(Monster& character, OrderList& orders);

}  // namespace w9
