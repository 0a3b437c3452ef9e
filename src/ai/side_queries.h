// Small read-only questions about sides, characters and weapons that the squad AI asks many times
// a frame: whether any hostilities exist, how near the nearest enemy is, how a group stands.
#pragma once

#include <vector>

#include "ai/group_member.h"
#include "core/math/vector.h"
#include "items/item.h"
#include "monster/actions/action_records.h"
#include "world/monster_id.h"

namespace w9 {

class Item;
class Monster;

// The characters of the side in the order they joined it: a snapshot.
std::vector<MonsterId> SideMemberIds(int side);
bool SideHasMembers(int side);
bool LocalSideHasEnemiesPresent();
float NearestEnemyDistanceSq(const Monster& character);
// Squared distance to the nearest comparable member of the local side; 1000000 for none.
float NearestPlayerMemberDistanceSq(const Monster& character);
// No enemy holds a ready weapon, or one stands within 2 m.
bool IsEnemyCloseOrUnarmed(const Monster& character);
// A member of a side friendly to the local side with no line of fire to any of the targets, all
// 25 m or more away.
bool IsOutOfContact(const Monster& member, const MemberList& targets);
// The dead lying closer than 3 m to the point.
int CountCorpsesNear(const Vector3& point);
bool IsMostlyInsideAreas(const MemberList& members);
void ResetTimerIfMemberIdle(const MemberList& members, float& timer);
// The class of the weapon in the character's hands, None for none.
WeaponClass HeldWeaponClass(const Monster& character);
bool HoldsSniperWeapon(const Monster& character);
// -1 for a character of a side the computer does not play, 0 without a group, else its role.
int GetGroupRole(const Monster& character);
// The first items of the inventory, pocket by pocket, the hands included.
std::vector<Item*> CollectInventoryItems(const Monster& character, std::size_t limit);
// Too low a chance to be worth the ammunition of the weapon in hand.
bool IsHitChanceTooLowForWeapon(const Monster& character, float chance);
bool HoldsMachinegunWeapon(const Monster& character);
// 0 for the easy level, 1 for the normal one, 2 for any other.
int GetDifficultyTier();
// The shooter's chance to hit the target in the aim mode at the distance, for the target's pose.
float HitChanceAt(const Monster& shooter, const Monster& target, FireMode aimMode, float distance);
// The optical aim where the weapon in hand offers it for single shots, else the plain aim.
FireMode BestSingleAimMode(const Monster& character);
bool CanHitWithChance(const Monster& target, const Monster& shooter, float threshold);
// The item a multiplayer scenario is about.
bool IsScenarioObjectiveItem(const Item& item);
// No member of the side within 12 m of the point can see it.
bool IsPointUnseenBySide(int side, const Vector3& point);

}  // namespace w9
