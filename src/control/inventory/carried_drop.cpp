// What a click does with the item on the cursor: it goes into the pocket or window under it,
// or, over the level, to a teammate close by or down at the main mercenary's feet.
#include "app/screen_switch.h"
#include "control/controller/cursor_targets.h"
#include "control/controller/player_controller.h"
#include "control/inventory/carried_item.h"
#include "control/inventory/item_pictures.h"
#include "control/inventory/shop_window.h"
#include "control/orders/player_orders.h"
#include "gui/gui_context.h"
#include "gui/gui_window.h"
#include "items/item.h"
#include "monster/character_passes.h"
#include "monster/monster.h"
#include "monster/selection.h"
#include "world/game_mode.h"

namespace w9 {

namespace {

constexpr int DragThreshold = 8;

// Let go over a teammate close by, the item is handed over: the teammate becomes the main
// mercenary and the item stays on the cursor, held by its middle, for one of its pockets.
void HandOver(PlayerController& controller, int x, int y) {
    int mate = OwnCharacterAt(x, y);
    // The item now comes from the teammate's hands, not from a pocket panel of the old one.
    CarriedItemSource source = CarriedSource();
    source.Control = nullptr;
    std::unique_ptr<Item> item = TakeCarriedItem();
    EndCarrying(controller);
    SelectCharacterAsMain(mate);
    if (!item) return;
    int grabX = -static_cast<int>(ItemCellSize * item->Type().CellsWide * ScreenScaleX() / 2);
    int grabY = -static_cast<int>(ItemCellSize * item->Type().CellsHigh * ScreenScaleY() / 2);
    PickUpItem(controller, std::move(item), source, grabX, grabY);
}

}  // namespace

void DropCarriedItem(PlayerController& controller) {
    if (controller.Mode() != ControllerMode::CarryingItem || !ItemOnCursor()) {
        EndCarrying(controller);
        return;
    }
    // The release of the press that took the item keeps it on the cursor unless it was dragged.
    if (IsReleaseOfPickPress(controller.CursorX(), controller.CursorY(),
                             static_cast<int>(DragThreshold * ScreenScaleX())))
        return;
    int x = controller.CursorX();
    int y = controller.CursorY();
    if (ItemDropTarget* target = FindItemDropTarget(x, y)) {
        target->DropCarried(controller, x, y);
        return;
    }
    if (CurrentGameMode().Screen() != ScreenId::MainHud) return;
    GuiWindow* screen = CurrentScreen();
    GuiControl* over = screen ? screen->HitTest(x, y, true, true) : nullptr;
    if (over && over != screen->DefaultControl) return;
    if (!IsSelectedControlled() && GiveTargetAt(x, y)) return HandOver(controller, x, y);
    if (Monster* main = MainSelectedCharacter()) {
        main->DropItemAtFeet(TakeCarriedItem());
        EndCarrying(controller);
    }
}

void SellCarriedItem(PlayerController& controller) {
    if (controller.Mode() != ControllerMode::CarryingItem || !ItemOnCursor()) return;
    if (CurrentGameMode().Screen() != ScreenId::Shop) return;
    if (OfferCarriedItemForSale()) EndCarrying(controller);
}

}  // namespace w9
