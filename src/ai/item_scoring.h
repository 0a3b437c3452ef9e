// The weapon, ammunition and pick-up scoring of the squad AI: which items of the inventory or the
// ground serve a character's weapons.
#pragma once

#include "core/math/vector.h"

namespace w9 {

class Item;
class Monster;

// A bayonet fitted to the weapon in the character's hands, or null.
Item* FindInHandBayonet(const Monster& character);
// A bayonet in the character's inventory, or null.
Item* FindBayonet(const Monster& character);
// A loaded launcher in the hands or the inventory, or null.
Item* FindLoadedLauncher(const Monster& character);

// How well a weapon serves a group role, near an enemy or not.
float ScoreWeaponForRole(const Item& weapon, int role, bool near);
// The character carries rounds that fit the weapon.
bool HasCompatibleRounds(const Monster& character, const Item& weapon);
// The rounds the character carries that can be loaded into the weapon.
int CountCompatibleRounds(const Monster& character, const Item& weapon);
// The ground object that scores best for the character above the threshold; object -1 for none.
using GroundItemScore = float (*)(int groundObject, const Item* context, int role, float distance);
struct GroundPick {
    int Object = -1;
    float Score = -1000000.0f;
    Vector3 Position;
};
GroundPick FindBestGroundItem(const Monster& character, GroundItemScore score, const Item* context,
                              int role, float threshold);
// Some member of the side has an order of the type.
bool FindSideMemberWithOrder(int orderType, int side);
float ScoreGroundWeapon(int groundObject, const Item* context, int role, float distance);
float ScoreGroundAmmo(int groundObject, const Item* weapon, int role, float distance);

}  // namespace w9
