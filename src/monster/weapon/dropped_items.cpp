// Items that leave a character's pockets without a pocket to go to fall to the ground.
#include "items/item.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "physics/ground_object.h"

namespace w9 {

namespace {

// Items leave the hands about this high and fall the rest of the way.
constexpr float DropHeight = 0.4f;

}  // namespace

void MonsterWeapon::DropItemAtFeet(std::unique_ptr<Item> item) {
    const Monster& self = SelfOf(*this);
    // What the player's own side drops is known to the player at once.
    GroundObject* dropped =
        DropItemToGround(self.Id(), std::move(item), self.Position() + Vector3{0, DropHeight, 0},
                         self.IsLocalSide());
    if (dropped) dropped->Wake();  // it falls from the hands to the ground
}

}  // namespace w9
