// The item the player carries on the cursor, between the pockets of the inventory panel, the
// ground-items window and the shop. While it is carried nobody else holds it: the cursor owns
// it, and when carrying ends without a place for it, it goes back where it came from.
#pragma once

#include <memory>

#include "gui/gui_control.h"
#include "world/monster_id.h"

namespace w9 {

class Item;
class PlayerController;

// Where the carried item was taken from: a pocket of a character's inventory (by index and
// cell), the ground, or the shop's lists.
struct CarriedItemSource {
    enum class Place { Inventory, Ground, ShopOffer, ShopSale } From = Place::Inventory;
    MonsterId Owner;
    int PocketIndex = -1;
    int CellX = 0;
    int CellY = 0;
    GuiControl* Control = nullptr;  // the pocket's control, compared only, never followed
};

// A control that takes the carried item (a pocket, the ground-items list, the shop's lists)
// carries one of these as its Pocket attachment.
class ItemDropTarget : public ControlAttachment {
public:
    // Takes the carried item dropped at a screen point; false leaves it on the cursor.
    virtual bool DropCarried(PlayerController& controller, int x, int y) = 0;
    // Whether the item would go in anywhere here (the cell under the point is lit).
    virtual bool Accepts(const Item&) const { return true; }
};

// What the cursor holds while an item is carried; a member of the world's contents.
struct CursorItem {
    CursorItem();
    ~CursorItem();
    CursorItem(const CursorItem&) = delete;
    CursorItem& operator=(const CursorItem&) = delete;

    std::unique_ptr<Item> Held;
    CarriedItemSource Source;
    int GrabX = 0;
    int GrabY = 0;
    // The item that carrying started with; compared only.
    const Item* Taken = nullptr;
    // The press that took the item, until its release.
    bool AwaitingRelease = false;
    int PressX = 0;
    int PressY = 0;
};

// The world's cursor item, null before world set-up and after shutdown.
CursorItem* FindCursorItem();

Item* ItemOnCursor();
const CarriedItemSource& CarriedSource();
// The carried item leaves the cursor; the controller's mode is left to the caller.
std::unique_ptr<Item> TakeCarriedItem();

// An item goes (back) onto the cursor while carrying goes on, from the same source; another item
// than the one taken is held by its centre.
void ReturnToCursor(std::unique_ptr<Item> item);

// The item goes onto the cursor: the controller enters its carrying mode over the current one.
// The grab offset is the picture's corner minus the cursor.
void PickUpItem(PlayerController& controller, std::unique_ptr<Item> item,
                const CarriedItemSource& source, int grabX, int grabY);
// Whether the button release at the point ends the press that took the item without dragging
// it further than the distance; asked once per carry, a drag is a drop.
bool IsReleaseOfPickPress(int x, int y, int distance);
// The carried item was placed: the controller takes up the mode it had before.
void EndCarrying(PlayerController& controller);
// The carried item goes back to its place, else into its owner's inventory, else to the feet of
// the main character. Carrying goes on: the caller gives the cursor another item or ends it.
void ReturnCarriedItem();
// Carrying is given up (the panels it came from or could go to have closed): the item goes back
// as above and the controller takes up the mode it had before, so that no throw arc is left on
// the cursor and the screen can change again.
void AbandonCarrying();

// The carried item's picture at the cursor; an item left on the cursor after the controller
// stopped carrying goes back. Once per frame, over every panel.
void DrawCarriedItem(float frameTime);

// The drop target under the carried item at the cursor: of the controls of the current screen
// that take items, the one the item's picture covers most.
ItemDropTarget* FindItemDropTarget(int cursorX, int cursorY);

}  // namespace w9
