// Item commands of the player that need no pointing: swapping the weapon in the hands with a
// slung one, and the rectangle overlap that decides where a carried item is dropped.
#pragma once

namespace w9 {

class Monster;

struct ScreenRect {
    int Left = 0;
    int Right = 0;
    int Top = 0;
    int Bottom = 0;
};

// The area two rectangles share, -1 when they do not overlap.
int RectOverlapArea(const ScreenRect& a, const ScreenRect& b);

// The main character puts the item in its hands into the first free fitting pocket of the
// shoulders and the neck, or takes the first slung item into its empty hands.
void SwapHeldWeapon();
// The character's empty hands take the first slung item at once; false when they hold something
// or nothing is slung.
bool TakeSlungItem(Monster& character);

// The HUD's take button is pressed (the pick-up key): the next click on an item picks it up.
void ArmPickUpButton();
bool IsPickUpButtonArmed();

}  // namespace w9
