// The weapon, ammunition and pick-up scoring of the squad AI: which items of the inventory or the
// ground serve a character's weapons.
#pragma once

namespace w9 {

class Item;
class Monster;

// A bayonet fitted to the weapon in the character's hands, or null.
Item* FindInHandBayonet(const Monster& character);
// A bayonet in the character's inventory, or null.
Item* FindBayonet(const Monster& character);
// A loaded launcher in the hands or the inventory, or null.
Item* FindLoadedLauncher(const Monster& character);

}  // namespace w9
