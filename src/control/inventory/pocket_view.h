// One pocket of a character's inventory on a panel: its cells or its single place with the
// items in them, the place lit where the carried item would go, and the clicks that take an item
// onto the cursor or put the carried one in (into a free place, onto an item it loads or fits,
// or in exchange for the item in the way).
#pragma once

#include "control/controller/context_menu.h"
#include "control/inventory/carried_item.h"
#include "world/monster_id.h"

namespace w9 {

class Item;
class Pocket;
struct PlacedItem;

class PocketView : public ItemDropTarget, public MenuItemSource {
public:
    // The pocket of that index in the owner's inventory, shown on the control; with a holder,
    // the pocket of that index of what the holder (a pouch, a pack the owner carries) holds.
    PocketView(MonsterId owner, int pocketIndex, GuiControl& control, const Item* holder = nullptr);

    // Null once the owner or its pocket is gone, or the holder has left the owner's inventory.
    Pocket* GetPocket() const;
    // The pouch or pack whose pocket this is, compared only; none for the owner's own pocket.
    const Item* Holder() const { return m_Holder; }
    MonsterId Owner() const { return m_Owner; }
    int PocketIndex() const { return m_Index; }
    GuiControl& Control() const { return m_Control; }

    void Draw(GuiControl& control, float frameTime) override;
    bool DropCarried(PlayerController& controller, int x, int y) override;
    bool Accepts(const Item& item) const override;

    // The item at a screen point, or null.
    const PlacedItem* ItemAt(int x, int y) const;
    // Takes the item at the point onto the cursor; false when there is none.
    bool PickAt(PlayerController& controller, int x, int y);

    Item* MenuItemAt(int x, int y) override;
    Monster* MenuItemOwner() override;

private:
    float CellWidth() const;
    float CellHeight() const;
    // The cell of a screen point (rounded to the nearest corner for an item's picture corner).
    void CellAt(float x, float y, int& cellX, int& cellY) const;
    void ItemBox(const PlacedItem& placed, float& x, float& y, float& w, float& h) const;
    // Puts the carried item onto the item at the point, or in its place; true when the cursor
    // is free afterwards or holds what came out.
    bool CombineOrSwap(PlayerController& controller, Pocket& pocket, const PlacedItem& target);
    // The model in the owner's hands follows what the hands pocket holds now.
    void RefreshHands() const;

    MonsterId m_Owner;
    int m_Index;
    GuiControl& m_Control;
    const Item* m_Holder;
};

}  // namespace w9
