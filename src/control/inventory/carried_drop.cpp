// What a click does with the item on the cursor: it goes into the pocket or window under it,
// or, over the level, to a teammate close by or down where its throw lands.
#include <algorithm>

#include "control/controller/cursor_targets.h"
#include "control/controller/player_controller.h"
#include "control/inventory/carried_item.h"
#include "control/inventory/item_pictures.h"
#include "control/inventory/shop_window.h"
#include "control/orders/player_orders.h"
#include "gui/gui_context.h"
#include "gui/gui_window.h"
#include "items/container.h"
#include "items/item.h"
#include "monster/character_passes.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "world/game_mode.h"
#include "world/game_requests.h"

namespace w9 {

namespace {

constexpr int DragThreshold = 8;

// Let go over a teammate close by, the item is handed over: the teammate becomes the main
// mercenary and the item stays on the cursor, held by its middle, for one of its pockets.
void HandOver(PlayerController& controller, int x, int y) {
    MonsterId mate = OwnCharacterAt(x, y);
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

// The carried item is put down where the throw shown under the cursor lands, unless a teammate
// stands close to the carrier under the cursor: then it goes to the teammate. Whether a put-down
// was queued.
bool DropHeldItem(Monster& carrier, PlayerController& controller) {
    if (!ItemOnCursor()) return false;
    std::vector<Vector3>& landing = controller.Params().Carry.TrajectoryPoints;
    // The arc is traced as the cursor moves: a click before that traces it first.
    if (landing.empty()) controller.TraceCarriedThrow();
    if (landing.empty()) return false;
    int x = controller.CursorX(), y = controller.CursorY();
    if (!IsSelectedControlled() && GiveTargetAt(x, y)) {
        HandOver(controller, x, y);
        return false;
    }
    carrier.QueueThrowItem(TakeCarriedItem(), landing.back(), true, false,
                           controller.OrderRandom());
    return true;
}

// An item taken out of a pocket and placed anywhere but back into it costs its owner the
// handling time.
void ChargeHandlingTime(const CarriedItemSource& source, const Item* placed) {
    if (source.From != CarriedItemSource::Place::Inventory || source.PocketIndex < 0) return;
    Monster* owner = FindMonsterById(source.Owner);
    ItemContainer* inventory = owner ? owner->Inventory() : nullptr;
    if (!inventory || static_cast<std::size_t>(source.PocketIndex) >= inventory->Pockets().size())
        return;
    const Pocket& pocket = inventory->Pockets()[static_cast<std::size_t>(source.PocketIndex)];
    bool back = std::any_of(pocket.Items().begin(), pocket.Items().end(),
                            [placed](const auto& entry) { return entry.Held.get() == placed; });
    if (!back) owner->QueueItemAction(owner->GetItemUseTime(&pocket), &pocket, 0, false);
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
    const Item* carried = ItemOnCursor();
    CarriedItemSource source = CarriedSource();
    if (ItemDropTarget* target = FindItemDropTarget(x, y)) {
        if (target->DropCarried(controller, x, y) && ItemOnCursor() != carried)
            ChargeHandlingTime(source, carried);
        return;
    }
    if (FindGameMode()->Screen() != ScreenId::MainHud) return;
    GuiWindow* screen = CurrentScreen();
    GuiControl* over = screen ? screen->HitTest(x, y, true, true) : nullptr;
    if (over && over != screen->DefaultControl) return;
    Monster* main = MainSelectedCharacter();
    if (main && DropHeldItem(*main, controller)) {
        EndCarrying(controller);
        ChargeHandlingTime(source, carried);
    }
}

void SellCarriedItem(PlayerController& controller) {
    if (controller.Mode() != ControllerMode::CarryingItem || !ItemOnCursor()) return;
    if (FindGameMode()->Screen() != ScreenId::Shop) return;
    if (OfferCarriedItemForSale()) EndCarrying(controller);
}

}  // namespace w9
