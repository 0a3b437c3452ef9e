// The weapon, ammunition and pick-up scoring of the squad AI: which items of the inventory or the
// ground serve a character's weapons, and which movement region a group may claim.
#pragma once

#include <vector>

#include "core/math/vector.h"
#include "world/monster_id.h"

namespace w9 {

class Item;
class Monster;
class Plan;

// A bayonet fitted to the weapon in the character's hands, or null.
Item* FindInHandBayonet(const Monster& character);
// A bayonet in the character's inventory, or null.
Item* FindBayonet(const Monster& character);
// A loaded launcher in the hands or the inventory, or null.
Item* FindLoadedLauncher(const Monster& character);

// How well a weapon serves a group role, near an enemy or not; 0 for a role outside 0 to 3.
float ScoreWeaponForRole(const Item& weapon, int role, bool near);
// The character carries rounds that fit the weapon.
bool HasCompatibleRounds(const Monster& character, const Item& weapon);
// The rounds the character carries that can be loaded into the weapon.
int CountCompatibleRounds(const Monster& character, const Item& weapon);
// The carried clip or weapon whose rounds suit the weapon best (a clip counts half again).
Item* FindBestAmmoSource(const Monster& character, const Item& weapon);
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

// Moves the members into the first free region 1 to 13, where their routes ask the plan which
// edges are exposed; 0 (and region 0 for all) when every region is in use.
int ClaimNavRegion(const std::vector<MonsterId>& members, const Plan* routeOwner);
// The members go back to region 0 without a route owner.
void ReleaseNavRegion(const std::vector<MonsterId>& members);

// While it lives, the character's routes are planned without its plan's say on exposed edges.
class RouteOwnerAside {
public:
    explicit RouteOwnerAside(const Monster& character);
    ~RouteOwnerAside();
    RouteOwnerAside(const RouteOwnerAside&) = delete;
    RouteOwnerAside& operator=(const RouteOwnerAside&) = delete;

private:
    MonsterId m_Character;
    const Plan* m_Owner = nullptr;
};

// While it lives, the character's routes keep off the edges its enemies cover.
class AvoidingThreats {
public:
    explicit AvoidingThreats(const Monster& character);
    ~AvoidingThreats();
    AvoidingThreats(const AvoidingThreats&) = delete;
    AvoidingThreats& operator=(const AvoidingThreats&) = delete;

private:
    MonsterId m_Character;
    bool m_Old = false;
};

// While it lives, the route planner walks through the characters rather than round them.
class PassableForPlanner {
public:
    explicit PassableForPlanner(std::vector<MonsterId> characters);
    ~PassableForPlanner();
    PassableForPlanner(const PassableForPlanner&) = delete;
    PassableForPlanner& operator=(const PassableForPlanner&) = delete;

private:
    std::size_t m_Added = 0;
};

bool AvoidsThreats(const Monster& character);
bool IsPassableForPlanner(const Monster& character);

}  // namespace w9
