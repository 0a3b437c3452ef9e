// A stimulant: a medicine of the medikit subtype that cares for nobody else (its type does not
// set "Medikit"). Its carrier takes it himself, while it has charge left: his energy comes back
// by the medicine's share and its adrenaline comes on.
#pragma once

namespace w9 {

class Item;
class Monster;

bool IsUsableStimulant(const Item& item);
// The user takes the stimulant; false for the dead and the incapacitated.
bool TakeStimulant(Monster& user, Item& item);

}  // namespace w9
