// The rules of armour against a round: which side of the body a shot strikes, and what one zone
// of an armour (or a plate in it) does to the round's energy and piercing and to the blunt blow
// that the wearer still takes.
#pragma once

#include "core/math/vector.h"
#include "items/item.h"

namespace w9 {

// The side a shot along the direction strikes on a victim of that heading.
ArmourSide ArmourHitSide(const Vector3& direction, float heading);

// The round's state while it passes armour.
struct ArmourPassage {
    float Energy = 0;
    float Piercing = 0;
    float BluntHealth = 0;
    float BluntStamina = 0;
};

// The round meets one zone: true when it goes through. Wears the zone and changes the round's
// damage, shock and piercing factors as it passes.
bool PenetrateArmourZone(Item& round, Item& armour, int zone, ArmourPassage& passage);

}  // namespace w9
