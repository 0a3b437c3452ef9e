// What the group plans share: who can still act, how members hear a noise and turn to watch it,
// and how a plan names one of its group's members in a save.
#pragma once

#include "ai/group_member.h"
#include "core/math/vector.h"
#include "monster/actions/action_node.h"
#include "world/monster_id.h"

namespace w9 {

class AiGroup;
class Monster;
class TextReader;
class TextStream;

// Neither dead nor incapacitated.
bool IsAble(const Monster& character);
// The character of the id, when it is there and can act.
Monster* FindAble(MonsterId id);
// One draw: a member at the distance hears a noise of the radius.
bool HearsNoise(float distance, float radius);
// Unless the member already watches something: its queue is cut and it watches the point.
void WatchNoise(Monster& character, GroupMember& member, const Vector3& point);
// Of the members that hear the source, all but the nearest turn to watch it; the nearest (whose
// queue is cut) is for the caller, null when nobody heard.
GroupMember* SendListenersToWatch(MemberList& members, Monster& source, float radius);
// As above; a nearest listener that can walk straight to the source watches it too. Null then,
// else the nearest for the caller to send.
GroupMember* NearestBlockedListener(MemberList& members, Monster& source, float radius);
// Unless it already moves there, the member stands up and walks to near the point.
void ApproachNoise(Monster& character, GroupMember& member, const Vector3& point);
// Every member stands up (a pose order in front) and runs its orders.
void StandAndRunOrders(AiGroup& group);
// The member's queue is cut and its orders freed, for every member of the group.
void StopMembers(AiGroup& group, bool cancelActions);
// The member entry of the id in the group, or null.
GroupMember* FindGroupMember(AiGroup* group, MonsterId character);
// The ids of the group's members in list order: a snapshot to walk while the list may change.
std::vector<MonsterId> MemberSnapshot(const AiGroup& group);

// How far the moves of a planned route walk, in metres.
float RouteLength(const ActionList& route);

// What the attack plans share over their targets and sub-plans.
class Plan;
// Each target's timer runs down; dead and incapacitated targets go, and no member aims at them.
void AgeTargets(MemberList& targets, const AiGroup& group, float frameTime);
// The character is no target any more, and no member aims at it.
void ForgetTarget(MemberList& targets, AiGroup* group, Monster& character);
// New characters of the entries become targets at the front (the sub-plans are told), with their
// position as last seen when asked; the entries are used up. Whether one was new.
bool AddNewTargets(Plan& plan, MemberList& targets, MemberList& entries, bool setLastSeen);
// The sub-plans' members with orders run them.
void RunSubPlanOrders(Plan& plan);
// The plan has sub-plans and every member of its group is in one of them.
bool EveryMemberPlaced(Plan& plan);

// A member as its position in the group's list ("NoRef" for none); a position that names no
// entry reads as none.
void WriteMemberRef(TextStream& stream, const AiGroup* group, MonsterId member);
MonsterId ReadMemberRef(TextReader& reader, AiGroup* group);

}  // namespace w9
