// The reload step of an action graph: the character loads its weapon in hand from what it
// carries.
#pragma once

namespace w9 {

class Monster;

// Whether anything was loaded: the fullest fitting clip or ammunition box of the inventory goes
// into the weapon in hand, unless its clip is full already.
bool TryReloadWeapon(Monster& character);

}  // namespace w9
