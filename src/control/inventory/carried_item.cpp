// The item on the cursor.
#include "control/inventory/carried_item.h"

#include <algorithm>
#include <cstdlib>

#include "control/controller/player_controller.h"
#include "control/inventory/item_pictures.h"
#include "gui/gui_context.h"
#include "gui/gui_window.h"
#include "items/container.h"
#include "items/item.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "world/game_requests.h"

namespace w9 {

namespace {

// Putting an item onto the cursor needs the world's cursor item; without one nothing is carried.
CursorItem& Cursor() {
    CursorItem* cursor = FindCursorItem();
    if (!cursor) std::abort();
    return *cursor;
}

const CarriedItemSource NoSource;

// The picture's size on the screen.
float PictureWidth(const Item& item) {
    return ItemCellSize * static_cast<float>(item.Type().CellsWide) * ScreenScaleX();
}
float PictureHeight(const Item& item) {
    return ItemCellSize * static_cast<float>(item.Type().CellsHigh) * ScreenScaleY();
}

bool PutBack(Monster& owner, std::unique_ptr<Item>& item, const CarriedItemSource& source) {
    ItemContainer* inventory = owner.Inventory();
    if (!inventory) return false;
    auto index = static_cast<std::size_t>(source.PocketIndex);
    if (source.PocketIndex >= 0 && index < inventory->Pockets().size() &&
        inventory->Pockets()[index].Put(item, source.CellX, source.CellY))
        return true;
    return inventory->Put(item);
}

// The rectangle of the carried picture, and the best cover of it by a control that takes items;
// one covering more than half of it is taken at once.
struct DropSearch {
    float Left, Top, Right, Bottom;
    float Best = 0;
    ItemDropTarget* Found = nullptr;
    bool Settled = false;
};

void Search(GuiControl& control, DropSearch& search) {
    if (control.Hidden || search.Settled) return;
    for (std::size_t i = control.Children.Size(); i-- > 0 && !search.Settled;)
        Search(*control.Children.At(i), search);
    auto* target = dynamic_cast<ItemDropTarget*>(control.Pocket);
    if (!target || search.Settled) return;
    float w = std::min(search.Right, static_cast<float>(control.X + control.Width)) -
              std::max(search.Left, static_cast<float>(control.X));
    float h = std::min(search.Bottom, static_cast<float>(control.Y + control.Height)) -
              std::max(search.Top, static_cast<float>(control.Y));
    if (w <= 0 || h <= 0 || w * h <= search.Best) return;
    search.Best = w * h;
    search.Found = target;
    float whole = (search.Right - search.Left) * (search.Bottom - search.Top);
    if (search.Best > whole / 2) search.Settled = true;
}

}  // namespace

CursorItem::CursorItem() = default;
CursorItem::~CursorItem() = default;

Item* ItemOnCursor() {
    CursorItem* cursor = FindCursorItem();
    return cursor ? cursor->Held.get() : nullptr;
}

const CarriedItemSource& CarriedSource() {
    CursorItem* cursor = FindCursorItem();
    return cursor ? cursor->Source : NoSource;
}

std::unique_ptr<Item> TakeCarriedItem() {
    CursorItem* cursor = FindCursorItem();
    return cursor ? std::move(cursor->Held) : nullptr;
}

void ReturnToCursor(std::unique_ptr<Item> item) {
    CursorItem& cursor = Cursor();
    if (!item) return;
    if (cursor.Held) ReturnCarriedItem();
    PlayerController* controller = FindPlayerController();
    if (item.get() != cursor.Taken) {
        cursor.Taken = item.get();
        cursor.GrabX = -static_cast<int>(PictureWidth(*item) / 2);
        cursor.GrabY = -static_cast<int>(PictureHeight(*item) / 2);
        if (controller) {
            controller->Params().Carry.CarriedItem = item->Id;
            controller->Params().Carry.GrabOffsetX = cursor.GrabX;
            controller->Params().Carry.GrabOffsetY = cursor.GrabY;
        }
    }
    cursor.Held = std::move(item);
}

void PickUpItem(PlayerController& controller, std::unique_ptr<Item> item,
                const CarriedItemSource& source, int grabX, int grabY) {
    if (!item) return;
    if (Cursor().Held) ReturnCarriedItem();
    // A new item taken while one was carried replaces it: carrying is entered once, so that its
    // end returns to the mode before it and not to an empty carry.
    bool carrying = controller.Mode() == ControllerMode::CarryingItem;
    CursorItem& cursor = Cursor();
    cursor.Taken = item.get();
    cursor.Held = std::move(item);
    cursor.Source = source;
    cursor.GrabX = grabX;
    cursor.GrabY = grabY;
    cursor.AwaitingRelease = controller.LeftDown();
    cursor.PressX = controller.CursorX();
    cursor.PressY = controller.CursorY();
    // The press that took the item must not leave its control holding the mouse.
    if (GuiContext* context = FindGuiContext()) context->Captured = nullptr;
    if (!carrying) {
        controller.PushMode();
        controller.ChangeMode(ControllerMode::CarryingItem);
    }
    ModeCarry& carry = controller.Params().Carry;
    carry.CarriedItem = cursor.Held->Id;
    carry.SourcePocket = source.Control;
    carry.GrabOffsetX = grabX;
    carry.GrabOffsetY = grabY;
}

bool IsReleaseOfPickPress(int x, int y, int distance) {
    CursorItem* carried = FindCursorItem();
    if (!carried || !carried->AwaitingRelease) return false;
    CursorItem& cursor = *carried;
    cursor.AwaitingRelease = false;
    return std::abs(x - cursor.PressX) <= distance && std::abs(y - cursor.PressY) <= distance;
}

void EndCarrying(PlayerController& controller) {
    if (controller.Mode() != ControllerMode::CarryingItem) return;
    if (!controller.PopMode()) controller.ChangeMode(ControllerMode::Move);
}

void ReturnCarriedItem() {
    CursorItem* carried = FindCursorItem();
    if (!carried || !carried->Held) return;
    CursorItem& cursor = *carried;
    std::unique_ptr<Item> item = std::move(cursor.Held);
    const CarriedItemSource& source = cursor.Source;
    if (Monster* owner = FindMonsterById(source.Owner); owner && !owner->IsDead()) {
        if (PutBack(*owner, item, source)) {
            owner->AttachHandModel(owner->ItemInHand());
            return;
        }
        owner->DropItemAtFeet(std::move(item));
        return;
    }
    if (Monster* main = MainSelectedCharacter()) {
        if (ItemContainer* inventory = main->Inventory(); inventory && inventory->Put(item)) return;
        main->DropItemAtFeet(std::move(item));
    }
    // Without anybody to hold it the item is gone with the level.
}

void AbandonCarrying() {
    ReturnCarriedItem();
    if (PlayerController* controller = FindPlayerController()) EndCarrying(*controller);
}

void DrawCarriedItem(float) {
    CursorItem* carried = FindCursorItem();
    if (!carried || !carried->Held) return;
    CursorItem& cursor = *carried;
    PlayerController* controller = FindPlayerController();
    if (!controller || controller->Mode() != ControllerMode::CarryingItem) {
        ReturnCarriedItem();
        return;
    }
    const Item& item = *cursor.Held;
    float x = static_cast<float>(controller->CursorX() + cursor.GrabX);
    float y = static_cast<float>(controller->CursorY() + cursor.GrabY);
    float w = PictureWidth(item);
    float h = PictureHeight(item);
    DrawItemPicture(item, x, y, w, h);
    DrawItemCell(item, x, y, w, h);
}

ItemDropTarget* FindItemDropTarget(int cursorX, int cursorY) {
    GuiWindow* screen = CurrentScreen();
    const Item* item = ItemOnCursor();
    if (!screen || !item) return nullptr;
    // The picture lies at the cursor plus the grab offset, as it is drawn.
    DropSearch search;
    search.Left = static_cast<float>(cursorX + Cursor().GrabX);
    search.Top = static_cast<float>(cursorY + Cursor().GrabY);
    search.Right = search.Left + PictureWidth(*item);
    search.Bottom = search.Top + PictureHeight(*item);
    for (std::size_t i = screen->Children.Size(); i-- > 0 && !search.Settled;)
        Search(*screen->Children.At(i), search);
    return search.Found;
}

}  // namespace w9
