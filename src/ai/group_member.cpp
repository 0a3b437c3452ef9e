#include "ai/group_member.h"

#include "monster/monster.h"
#include "monster/monster_registry.h"

namespace w9 {

GroupMember::GroupMember(int role, MonsterId character) : Role(role), Character(character) {
    if (Monster* found = Find()) LastSeenPosition = found->Position();
}

Monster* GroupMember::Find() const { return FindMonsterById(Character, true); }

GroupMember* FindMember(MemberList& list, MonsterId character) {
    for (GroupMember& member : list)
        if (member.Character == character) return &member;
    return nullptr;
}

}  // namespace w9
