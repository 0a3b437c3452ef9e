// The spent cases of a shot: each round throws its case out beside the shooter as a small body
// that falls and rolls with the other debris; a belt also sheds a link with each round.
#pragma once

namespace w9 {

class Monster;
class Projectile;
struct ItemType;

// The case of the ammunition's round (its "Casing" model) and, when the clip is a belt, its link
// (the clip's "Chain" model), turned across the line of the last projectile. Nothing for a model
// that is "None", empty or not in the game.
void EjectCasing(Monster& shooter, const Projectile* last, const ItemType& ammo,
                 const ItemType* clip);

}  // namespace w9
