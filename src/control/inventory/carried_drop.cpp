// What a click does with the item on the cursor: it goes into the pocket or window under it,
// or, over the level, down at the main mercenary's feet.
#include "app/screen_switch.h"
#include "control/controller/player_controller.h"
#include "control/inventory/carried_item.h"
#include "control/inventory/shop_window.h"
#include "control/orders/player_orders.h"
#include "gui/gui_context.h"
#include "gui/gui_window.h"
#include "monster/monster.h"
#include "monster/selection.h"
#include "world/game_mode.h"

namespace w9 {

namespace {

constexpr int DragThreshold = 8;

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
