// Drawing a pocket and handling the clicks on it.
#include "control/inventory/pocket_view.h"

#include <cmath>

#include "control/controller/player_controller.h"
#include "control/inventory/item_pictures.h"
#include "gui/gui_context.h"
#include "items/carrier_slots.h"
#include "items/container.h"
#include "items/item.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "render/textures/texture_cache.h"

namespace w9 {

namespace {

TextureResource* Picture(std::string_view name) { return GetBmpTexture(name, "HUD\\Inventory\\"); }

// The items of an inventory among which the holder of a pocket is looked for.
constexpr std::size_t MaxHeldItemsLooked = 256;

// The main character while he plans his orders, when the pocket is his.
Monster* PlanningOwner(MonsterId owner) {
    Monster* main = MainSelectedCharacter();
    return main && main->Id() == owner && main->IsControlled() ? main : nullptr;
}

// A click on a pocket of the planning character is made at once and kept in his queue, which
// makes it again on the same cell when the planned orders are carried out: a take-out lifts the
// item into his hands, a put-away lays what his hands hold onto the cell.
void QueuePlannedClick(Monster& planner, const Pocket& pocket, int cellX, int cellY, bool take) {
    MoveItemRecord move{cellX, cellY, take, 0, static_cast<int>(pocket.Rules().Kind)};
    ActionList queued;
    queued.emplace_back(action::MoveItem{move}, Vector3{}, Vector3{}, 0).Cancellable = true;
    planner.EnqueueActions(std::move(queued));
}

// A put-away is kept only for an item that the planning character's queue has in his hands then:
// one taken out of his own pockets.
Monster* PlanningPutAway(MonsterId owner) {
    Monster* planner = PlanningOwner(owner);
    const CarriedItemSource& source = CarriedSource();
    return planner && source.From == CarriedItemSource::Place::Inventory && source.Owner == owner
               ? planner
               : nullptr;
}

}  // namespace

PocketView::PocketView(MonsterId owner, int pocketIndex, GuiControl& control, const Item* holder)
    : m_Owner(owner), m_Index(pocketIndex), m_Control(control), m_Holder(holder) {}

Pocket* PocketView::GetPocket() const {
    Monster* owner = FindMonsterById(m_Owner);
    ItemContainer* container = owner ? owner->Inventory() : nullptr;
    if (container && m_Holder) {
        ItemContainer* held = nullptr;
        for (Item* item : container->CollectItems(MaxHeldItemsLooked))
            if (item == m_Holder) held = item->Contents();
        container = held;
    }
    if (!container || m_Index < 0 || m_Index >= static_cast<int>(container->Pockets().size()))
        return nullptr;
    return &container->Pockets()[static_cast<std::size_t>(m_Index)];
}

float PocketView::CellWidth() const {
    const Pocket* pocket = GetPocket();
    return pocket ? static_cast<float>(m_Control.Width) / static_cast<float>(pocket->Rules().Width)
                  : 1;
}

float PocketView::CellHeight() const {
    const Pocket* pocket = GetPocket();
    return pocket
               ? static_cast<float>(m_Control.Height) / static_cast<float>(pocket->Rules().Height)
               : 1;
}

void PocketView::CellAt(float x, float y, int& cellX, int& cellY) const {
    cellX = static_cast<int>(std::floor((x - static_cast<float>(m_Control.X)) / CellWidth()));
    cellY = static_cast<int>(std::floor((y - static_cast<float>(m_Control.Y)) / CellHeight()));
}

void PocketView::ItemBox(const PlacedItem& placed, float& x, float& y, float& w, float& h) const {
    const Pocket* pocket = GetPocket();
    if (pocket && pocket->Rules().Single) {
        x = static_cast<float>(m_Control.X);
        y = static_cast<float>(m_Control.Y);
        w = static_cast<float>(m_Control.Width);
        h = static_cast<float>(m_Control.Height);
        return;
    }
    x = static_cast<float>(m_Control.X) + static_cast<float>(placed.X) * CellWidth();
    y = static_cast<float>(m_Control.Y) + static_cast<float>(placed.Y) * CellHeight();
    w = static_cast<float>(placed.Held->Type().CellsWide) * CellWidth();
    h = static_cast<float>(placed.Held->Type().CellsHigh) * CellHeight();
}

bool PocketView::Accepts(const Item& item) const {
    const Pocket* pocket = GetPocket();
    return pocket && pocket->Rules().Allows(item.Type()) && !(m_Holder && item.Contents());
}

void PocketView::Draw(GuiControl& control, float) {
    const Pocket* pocket = GetPocket();
    if (!pocket || control.Hidden) return;
    const Item* carried = ItemOnCursor();
    bool lit = carried && Accepts(*carried);
    float x0 = static_cast<float>(control.X);
    float y0 = static_cast<float>(control.Y);
    if (pocket->Rules().Single) {
        DrawStretched(Picture(lit ? "PlaceLit.w9b" : "Place.w9b"), x0, y0,
                      static_cast<float>(control.Width), static_cast<float>(control.Height));
    } else {
        TextureResource* cell = Picture(lit ? "CellLit.w9b" : "Cell.w9b");
        for (int row = 0; row < pocket->Rules().Height; ++row)
            for (int col = 0; col < pocket->Rules().Width; ++col)
                DrawStretched(cell, x0 + static_cast<float>(col) * CellWidth(),
                              y0 + static_cast<float>(row) * CellHeight(), CellWidth(),
                              CellHeight());
    }
    if (pocket->Rules().Kind == PocketKind::BodyPic) {
        if (const Monster* owner = FindMonsterById(m_Owner))
            DrawStretched(owner->DummyPicture(), x0, y0, static_cast<float>(control.Width),
                          static_cast<float>(control.Height));
    }
    for (const PlacedItem& placed : pocket->Items()) {
        float x = 0, y = 0, w = 0, h = 0;
        ItemBox(placed, x, y, w, h);
        DrawItemPicture(*placed.Held, x, y, w, h);
        DrawItemCell(*placed.Held, x, y, w, h);
    }
}

const PlacedItem* PocketView::ItemAt(int x, int y) const {
    const Pocket* pocket = GetPocket();
    if (!pocket) return nullptr;
    for (const PlacedItem& placed : pocket->Items()) {
        float bx = 0, by = 0, bw = 0, bh = 0;
        ItemBox(placed, bx, by, bw, bh);
        auto fx = static_cast<float>(x);
        auto fy = static_cast<float>(y);
        if (fx >= bx && fx < bx + bw && fy >= by && fy < by + bh) return &placed;
    }
    return nullptr;
}

Item* PocketView::MenuItemAt(int x, int y) {
    const PlacedItem* placed = ItemAt(x, y);
    return placed ? placed->Held.get() : nullptr;
}

Monster* PocketView::MenuItemOwner() { return FindMonsterById(m_Owner); }

void PocketView::RefreshHands() const {
    const Pocket* pocket = GetPocket();
    Monster* owner = FindMonsterById(m_Owner);
    if (pocket && owner && pocket->Rules().Kind == PocketKind::Hands)
        owner->AttachHandModel(owner->ItemInHand());
}

bool PocketView::PickAt(PlayerController& controller, int x, int y) {
    Pocket* pocket = GetPocket();
    const PlacedItem* placed = ItemAt(x, y);
    if (!pocket || !placed) return false;
    float bx = 0, by = 0, bw = 0, bh = 0;
    ItemBox(*placed, bx, by, bw, bh);
    const ItemType& type = placed->Held->Type();
    float w = ItemCellSize * static_cast<float>(type.CellsWide) * ScreenScaleX();
    float h = ItemCellSize * static_cast<float>(type.CellsHigh) * ScreenScaleY();
    // The picture stays where it was under the cursor; in a single place it is centred.
    float left = pocket->Rules().Single ? bx + (bw - w) / 2 : bx;
    float top = pocket->Rules().Single ? by + (bh - h) / 2 : by;
    // An item that goes back from the cursor finds its place in the owner's own pockets when it
    // came out of a pack.
    CarriedItemSource source{CarriedItemSource::Place::Inventory,
                             m_Owner,
                             m_Holder ? -1 : m_Index,
                             placed->X,
                             placed->Y,
                             &m_Control};
    if (Monster* planner = m_Holder ? nullptr : PlanningOwner(m_Owner))
        QueuePlannedClick(*planner, *pocket, placed->X, placed->Y, true);
    std::unique_ptr<Item> item = pocket->Remove(placed->Held.get());
    RefreshHands();
    PickUpItem(controller, std::move(item), source, static_cast<int>(std::lround(left)) - x,
               static_cast<int>(std::lround(top)) - y);
    return true;
}

bool PocketView::CombineOrSwap(PlayerController& controller, Pocket& pocket,
                               const PlacedItem& target) {
    Monster* planner = m_Holder ? nullptr : PlanningPutAway(m_Owner);
    int x = target.X;
    int y = target.Y;
    std::unique_ptr<Item> carried = TakeCarriedItem();
    Item& onto = *target.Held;
    if (DropItemOnto(onto, carried)) {
        if (planner) QueuePlannedClick(*planner, pocket, x, y, false);
        RefreshHands();
        if (!carried) {
            EndCarrying(controller);
        } else {
            // What came out (an old clip, the rest of a box) stays on the cursor.
            ReturnToCursor(std::move(carried));
        }
        return true;
    }
    // The two change places: the carried item goes where the other lay, which comes up.
    std::unique_ptr<Item> lifted = pocket.Remove(&onto);
    if (pocket.Put(carried, x, y)) {
        if (planner) QueuePlannedClick(*planner, pocket, x, y, false);
        RefreshHands();
        ReturnToCursor(std::move(lifted));
        return true;
    }
    pocket.Put(lifted, x, y);
    ReturnToCursor(std::move(carried));
    return false;
}

bool PocketView::DropCarried(PlayerController& controller, int x, int y) {
    Pocket* pocket = GetPocket();
    Item* carried = ItemOnCursor();
    if (!pocket || !carried) return false;
    // A pack goes into no pack.
    if (m_Holder && carried->Contents()) return false;
    if (const PlacedItem* target = ItemAt(x, y)) return CombineOrSwap(controller, *pocket, *target);
    Monster* planner = m_Holder ? nullptr : PlanningPutAway(m_Owner);
    std::unique_ptr<Item> item = TakeCarriedItem();
    int cellX = 0, cellY = 0;
    if (!pocket->Rules().Single) {
        // The cell under the picture's corner, to the nearest cell.
        const ModeCarry& carry = controller.Params().Carry;
        CellAt(static_cast<float>(x + carry.GrabOffsetX) + CellWidth() / 2,
               static_cast<float>(y + carry.GrabOffsetY) + CellHeight() / 2, cellX, cellY);
    }
    if (pocket->Put(item, cellX, cellY) || (pocket->Rules().Single && pocket->PutAnywhere(item))) {
        if (planner) QueuePlannedClick(*planner, *pocket, cellX, cellY, false);
        RefreshHands();
        EndCarrying(controller);
        return true;
    }
    ReturnToCursor(std::move(item));
    return false;
}

}  // namespace w9
