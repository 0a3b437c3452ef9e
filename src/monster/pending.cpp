// Neutral bodies of the characters' operations that are not written yet.
#include "monster/actions/action_queue.h"
#include "monster/character_passes.h"
#include "monster/display/path_display.h"
#include "monster/facet.h"
#include "monster/monster.h"
#include "monster/selection.h"

namespace w9 {

void FinishMovesInLoadedSector() {}

// Queue.

// Executor.

// Motion.

// Animation.

// Orders.

// Weapon.
bool MonsterWeapon::WeaponForbidsRunning() const { return false; }

// Combat.

// Perception.

// Planning.

// Skills.
float MonsterSkills::LevelFactor() const { return 1; }

// Display.

}  // namespace w9
