// The context menu of an item in a pocket: what it is about, its entries at the cursor, and the
// commands its entries carry out on the item.
#include <memory>

#include "audio/sound_manager.h"
#include "control/controller/context_menu.h"
#include "control/controller/player_controller.h"
#include "control/orders/item_orders.h"
#include "control/orders/player_orders.h"
#include "core/base/installed.h"
#include "gui/gui_window.h"
#include "items/container.h"
#include "items/item.h"
#include "monster/character_passes.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "render/overlay/font_table.h"

namespace w9 {
namespace {

constexpr int ItemInPocket = 1;
constexpr int MenuFont = 2;
constexpr const char* TakeOutSound = "unplug.wav";
constexpr float TakeOutSoundNear = 15, TakeOutSoundFar = 5;

GuiControl* ControlUnderCursor(PlayerController& controller) {
    GuiWindow* screen = controller.Host().Screen();
    return screen ? screen->HitTest(controller.CursorX(), controller.CursorY(), true, true)
                  : nullptr;
}

// The menu's item, when its owner still holds it in a pocket.
Item* MenuItem(const ModeMenu& menu, Monster*& owner) {
    owner = FindMonsterById(MonsterId{menu.MenuTarget});
    ItemContainer* inventory = owner ? owner->Inventory() : nullptr;
    if (!inventory || !menu.MenuItem) return nullptr;
    for (Pocket& pocket : inventory->Pockets())
        for (const PlacedItem& placed : pocket.Items())
            if (placed.Held.get() == menu.MenuItem) return placed.Held.get();
    return nullptr;
}

// What a command took out of the item goes back to its owner's pockets, else to its feet.
void TakeOut(Monster& owner, std::unique_ptr<Item> taken) {
    if (!taken) return;
    if (SoundManager* sounds = Installed<SoundManager>::Find()) {
        Monster* main = MainSelectedCharacter();
        Vector3 at = main ? main->Position() : owner.Position();
        sounds->PlaySoundAt(TakeOutSound, at, TakeOutSoundNear, TakeOutSoundFar, 0, nullptr, false,
                            false);
    }
    ItemContainer* inventory = owner.Inventory();
    if (inventory && inventory->Put(taken)) return;
    owner.DropItemAtFeet(std::move(taken));
}

void DetachFrom(Monster& owner, Item& weapon, AttachmentKind kind) {
    std::unique_ptr<Item> taken = DetachItem(weapon, kind);
    if (!taken) return;
    if (owner.ItemInHand() == &weapon) owner.AttachHandModel(&weapon);
    TakeOut(owner, std::move(taken));
}

void Carry(MenuCommand command, Monster& owner, Item& item) {
    Monster* main = MainSelectedCharacter();
    switch (command) {
        case MenuCommand::TakeOutClip: {
            std::unique_ptr<Item> clip = UnloadWeapon(item);
            if (clip && owner.ItemInHand() == &item) owner.AttachHandModel(&item);
            TakeOut(owner, std::move(clip));
            return;
        }
        case MenuCommand::DetachScope: return DetachFrom(owner, item, AttachmentKind::Scope);
        case MenuCommand::DetachLaser: return DetachFrom(owner, item, AttachmentKind::Laser);
        case MenuCommand::DetachLight: return DetachFrom(owner, item, AttachmentKind::Light);
        case MenuCommand::DetachBipod: return DetachFrom(owner, item, AttachmentKind::Bipod);
        case MenuCommand::DetachSilencer: return DetachFrom(owner, item, AttachmentKind::Silencer);
        case MenuCommand::DetachLauncher: return DetachFrom(owner, item, AttachmentKind::ILauncher);
        case MenuCommand::DetachBayonet: return DetachFrom(owner, item, AttachmentKind::Bayonet);
        case MenuCommand::DropInHand:
            if (main && !IsSelectedControlled() && main->ItemInHand() == &item)
                main->DropItemInHand(nullptr);
            return;
        case MenuCommand::SwapWeapon: SwapHeldWeapon(); return;
        default: return;
    }
}

int WidestEntry(const std::vector<MenuEntry>& entries) {
    int widest = 0;
    for (const MenuEntry& entry : entries)
        widest = std::max(widest, GetTextWidth(entry.Text, MenuFont));
    return widest;
}

}  // namespace

int FindMenuTarget(PlayerController& controller) {
    ModeMenu& menu = controller.Params().Menu;
    menu.MenuTargetKind = 0;
    menu.MenuTarget = -1;
    menu.MenuItem = nullptr;
    MenuItemSource* source = MenuSourceOf(ControlUnderCursor(controller));
    Item* item = source ? source->MenuItemAt(controller.CursorX(), controller.CursorY()) : nullptr;
    Monster* owner = source ? source->MenuItemOwner() : nullptr;
    if (!item || !owner || BuildItemMenu(*item, owner).empty()) return 0;
    menu.MenuTargetKind = ItemInPocket;
    menu.MenuTarget = owner->Id().Value;
    menu.MenuItem = item;
    return menu.MenuTargetKind;
}

void OpenContextMenu(PlayerController& controller) {
    ModeMenu& menu = controller.Params().Menu;
    Monster* owner = nullptr;
    Item* item = MenuItem(menu, owner);
    menu.Entries = item ? BuildItemMenu(*item, owner) : std::vector<MenuEntry>{};
    int tallest = 0;
    for (const MenuEntry& entry : menu.Entries)
        tallest = std::max(tallest, GetTextHeight(entry.Text, MenuFont));
    menu.MenuWidth = WidestEntry(menu.Entries) + 4;
    menu.MenuHeight = tallest + 2;
    ControllerHost& host = controller.Host();
    MenuMetrics metrics = MenuMetricsFor(host.ScaleX(), host.ScaleY());
    PlaceMenu(menu.MenuX, menu.MenuY, metrics.Width, MenuHeightFor(metrics, menu.Entries.size()),
              host.ScreenWidth(), host.ScreenHeight());
}

void RunMenuCommand(PlayerController& controller) {
    ModeMenu menu = controller.Params().Menu;
    ControllerHost& host = controller.Host();
    const MenuPictures& pictures = LoadMenuPictures();
    float top = pictures.Top ? pictures.Top->Width : 0;
    int chosen = MenuEntryAt(MenuMetricsFor(host.ScaleX(), host.ScaleY()), menu.MenuX, menu.MenuY,
                             menu.Entries.size(), WidestEntry(menu.Entries), top,
                             controller.CursorX(), controller.CursorY());
    // The menu closes with the click, on an entry or beside the menu.
    controller.PopMode();
    if (chosen < 0) return;
    Monster* owner = nullptr;
    Item* item = MenuItem(menu, owner);
    if (!item || !owner) return;
    Carry(menu.Entries[chosen].Command, *owner, *item);
}

void DrawContextMenu(PlayerController& controller) {
    const ModeMenu& menu = controller.Params().Menu;
    ControllerHost& host = controller.Host();
    DrawMenu(menu.Entries, menu.MenuX, menu.MenuY, controller.CursorX(), controller.CursorY(),
             host.ScaleX(), host.ScaleY());
}

}  // namespace w9
