// The squad AI in a save: the "AISection" with the enemies each side reported, the groups with
// their members, plans, sub-plans and orders, the warnings and the unknown dead. References to
// characters are ids, read after the characters.
#pragma once

#include "ai/group_member.h"

namespace w9 {

class TextReader;
class TextStream;

void SaveSquadAi(TextStream& stream);
// With groupsOnly, just the groups block is read, and the groups start without plans.
void LoadSquadAi(TextReader& reader, bool groupsOnly);

// The "SL" records of a member list; on reading, entries whose character is gone are dropped.
void SaveMember(TextStream& stream, const GroupMember& member);
void SaveMemberList(TextStream& stream, const MemberList& list);
MemberList LoadMemberList(TextReader& reader);

void SaveGroups(TextStream& stream);
void LoadGroups(TextReader& reader);

}  // namespace w9
