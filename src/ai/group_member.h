// One character as a squad AI list holds it: a group's member, a sub-plan's member, a reported
// enemy or an unknown dead, with the character's behaviour list. The character is held by id; a
// character that has gone counts as none.
#pragma once

#include <list>

#include "core/math/vector.h"
#include "world/monster_id.h"

namespace w9 {

class Monster;
struct CharacterOrder;

// A behaviour list, head first.
using OrderList = std::list<CharacterOrder>;

struct GroupMember {
    GroupMember() = default;
    // The position of a given character is copied as its last seen position.
    GroupMember(int role, MonsterId character);

    // The character, dead or alive; null once it has gone.
    Monster* Find() const;

    // In a group the member's role 0 to 3; in the side lists the group index (reported enemies)
    // or the side (unknown deads).
    int Role = 0;
    int State = 0;
    int Extra = 0;
    float Timer = 0;  // seconds
    Vector3 LastSeenPosition;
    float LastSeenTime = 0;
    OrderList Orders;
    MonsterId Character;
};

// Newest first.
using MemberList = std::list<GroupMember>;

// The entry that holds the character, or null.
GroupMember* FindMember(MemberList& list, MonsterId character);

}  // namespace w9

// A member's orders are complete wherever members are.
#include "ai/orders/character_order.h"
