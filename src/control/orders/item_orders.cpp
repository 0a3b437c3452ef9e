#include "control/orders/item_orders.h"

#include <algorithm>
#include <array>

#include "control/controller/player_controller.h"
#include "control/hud/main_hud.h"
#include "core/base/installed.h"
#include "items/container.h"
#include "monster/character_passes.h"
#include "monster/monster.h"
#include "monster/selection.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

// Where a weapon is slung, in the order they are tried.
constexpr std::array SlungPockets{PocketKind::Shoulder, PocketKind::OtherShoulder,
                                  PocketKind::Neck};

}  // namespace

int RectOverlapArea(const ScreenRect& a, const ScreenRect& b) {
    int left = std::max(a.Left, b.Left), right = std::min(a.Right, b.Right);
    int top = std::max(a.Top, b.Top), bottom = std::min(a.Bottom, b.Bottom);
    if (left >= right || top >= bottom) return -1;
    return (bottom - top) * (right - left);
}

bool TakeSlungItem(Monster& character) {
    ItemContainer* inventory = character.Inventory();
    if (!inventory || character.ItemInHand()) return false;
    for (PocketKind kind : SlungPockets) {
        Pocket* pocket = inventory->FindPocket(kind);
        if (pocket && !pocket->Empty()) {
            character.SwitchHeldItem(pocket->Items().front().Held.get(), false);
            return true;
        }
    }
    return false;
}

void SwapHeldWeapon() {
    Monster* main = MainSelectedCharacter();
    if (!main || IsSelectedControlled() || !main->IsReadyForCommand()) return;
    ItemContainer* inventory = main->Inventory();
    if (!inventory) return;
    Item* held = main->ItemInHand();
    if (!held) {
        TakeSlungItem(*main);
        return;
    }
    Pocket* hands = inventory->FindPocket(PocketKind::Hands);
    if (!hands) return;
    for (PocketKind kind : SlungPockets) {
        Pocket* pocket = inventory->FindPocket(kind);
        if (!pocket || !pocket->Empty() || !pocket->Rules().Allows(held->Type())) continue;
        std::unique_ptr<Item> item = hands->Remove(held);
        if (!pocket->PutAnywhere(item)) hands->Put(item, 0, 0);
        main->AttachHandModel(main->ItemInHand());
        return;
    }
}

namespace {

GuiControl* TakeButton() {
    const GameMode* mode = FindGameMode();
    if (mode && !mode->Is(ScreenId::MainHud)) return nullptr;
    MainHud* hud = MainHudWindow();
    return hud ? hud->Slot(HudSlot::Take) : nullptr;
}

}  // namespace

void ArmPickUpButton() {
    PlayerController* controller = FindPlayerController();
    if (controller && (controller->Mode() == ControllerMode::Melee ||
                       controller->Mode() == ControllerMode::KnifeThrow))
        return;
    if (GuiControl* take = TakeButton()) take->Pressed = take->Checked = true;
}

bool IsPickUpButtonArmed() {
    GuiControl* take = TakeButton();
    return take && (take->Pressed || take->Checked);
}

}  // namespace w9
