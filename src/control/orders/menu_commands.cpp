// The context menu of an item in a pocket: what it is about, its entries at the cursor, and the
// commands its entries carry out on the item; what they take out of it goes onto the cursor.
#include <memory>
#include <optional>

#include "audio/sound_manager.h"
#include "control/controller/context_menu.h"
#include "control/controller/player_controller.h"
#include "control/inventory/carried_item.h"
#include "control/inventory/item_pictures.h"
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
#include "scene/effects/placed_mines.h"

namespace w9 {
namespace {

constexpr int ItemInPocket = 1;
constexpr int MenuFont = 2;
constexpr const char* TakeOutSound = "unplug.wav";
constexpr float TakeOutSoundNear = 15, TakeOutSoundFar = 5;
// The effect of the use action of a camouflage kit.
constexpr int CamouflageRefreshed = 1;

GuiControl* ControlUnderCursor(PlayerController& controller) {
    GuiWindow* screen = controller.Host().Screen();
    return screen ? screen->HitTest(controller.CursorX(), controller.CursorY(), true, true)
                  : nullptr;
}

struct ShownItem {
    Item* Shown = nullptr;
    Monster* Owner = nullptr;
};

// The item a pocket under the cursor shows there, with the character whose pocket it is.
ShownItem ItemUnderCursor(PlayerController& controller) {
    int x = controller.CursorX(), y = controller.CursorY();
    for (GuiControl* control = ControlUnderCursor(controller); control; control = control->Parent) {
        if (auto* source = dynamic_cast<MenuItemSource*>(control->Pocket))
            return {source->MenuItemAt(x, y), source->MenuItemOwner()};
    }
    return {};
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

// What a command took out of the item goes onto the cursor, held by its middle, with the cursor
// in the middle of the menu's pocket panel; it came from its owner's pockets.
void TakeOut(PlayerController& controller, GuiControl* panel, Monster& owner,
             std::unique_ptr<Item> taken) {
    if (!taken) return;
    ControllerHost& host = controller.Host();
    if (panel) {
        host.SetPointer(panel->X + panel->Width / 2, panel->Y + panel->Height / 2);
        controller.ReadCursor();
    }
    if (SoundManager* sounds = Installed<SoundManager>::Find()) {
        Monster* main = MainSelectedCharacter();
        Vector3 at = main ? main->Position() : owner.Position();
        sounds->PlaySoundAt(TakeOutSound, at, TakeOutSoundNear, TakeOutSoundFar, 0, nullptr, false,
                            false);
    }
    CarriedItemSource source;
    source.Owner = owner.Id();
    source.Control = panel;
    int grabX = -static_cast<int>(ItemCellSize * taken->Type().CellsWide * host.ScaleX() / 2);
    int grabY = -static_cast<int>(ItemCellSize * taken->Type().CellsHigh * host.ScaleY() / 2);
    PickUpItem(controller, std::move(taken), source, grabX, grabY);
}

std::unique_ptr<Item> Detach(Monster& owner, Item& weapon, AttachmentKind kind) {
    std::unique_ptr<Item> taken = DetachItem(weapon, kind);
    if (taken && owner.ItemInHand() == &weapon) owner.AttachHandModel(&weapon);
    return taken;
}

// The top rounds of a clip, in a box of their kind.
std::unique_ptr<Item> UnloadRounds(Item& clip) {
    if (clip.Stacks().empty() || !clip.Stacks().front().Ammo) return nullptr;
    auto box = std::make_unique<Item>(*clip.Stacks().front().Ammo);
    box->SetRounds(0);
    if (UnloadClip(clip, *box) <= 0) return nullptr;
    return box;
}

std::optional<AttachmentKind> DetachedKind(MenuCommand command) {
    switch (command) {
        case MenuCommand::DetachScope: return AttachmentKind::Scope;
        case MenuCommand::DetachLaser: return AttachmentKind::Laser;
        case MenuCommand::DetachLight: return AttachmentKind::Light;
        case MenuCommand::DetachBipod: return AttachmentKind::Bipod;
        case MenuCommand::DetachSilencer: return AttachmentKind::Silencer;
        case MenuCommand::DetachLauncher: return AttachmentKind::ILauncher;
        case MenuCommand::DetachBayonet: return AttachmentKind::Bayonet;
        default: return std::nullopt;
    }
}

void Carry(PlayerController& controller, GuiControl* panel, MenuCommand command, Monster& owner,
           Item& item) {
    Monster* main = MainSelectedCharacter();
    if (std::optional<AttachmentKind> kind = DetachedKind(command))
        return TakeOut(controller, panel, owner, Detach(owner, item, *kind));
    switch (command) {
        case MenuCommand::Unload: return TakeOut(controller, panel, owner, UnloadRounds(item));
        case MenuCommand::TakeOutClip: {
            std::unique_ptr<Item> clip = UnloadWeapon(item);
            if (clip && owner.ItemInHand() == &item) owner.AttachHandModel(&item);
            TakeOut(controller, panel, owner, std::move(clip));
            return;
        }
        case MenuCommand::DropInHand:
            if (main && !IsSelectedControlled() && main->ItemInHand() == &item)
                main->DropItemInHand(nullptr);
            return;
        case MenuCommand::SwapWeapon: SwapHeldWeapon(); return;
        case MenuCommand::Use:
            // The main character paints itself with the kit at hand.
            if (main && !IsSelectedControlled() && IsUsableCamouflageKit(item)) {
                ActionList use;
                use.push_back(ActionNode{action::ApplyItem{CamouflageRefreshed}, main->Position(),
                                         main->Position(), 0});
                main->EnqueueActions(std::move(use));
                ++item.UseCount;
            } else if (main && !IsSelectedControlled() && IsDetonator(item)) {
                DetonateLinkedCharges(item);
            }
            return;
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
    auto [item, owner] = ItemUnderCursor(controller);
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
    GuiControl* panel =
        WindowHolds(controller.Host().Screen(), menu.ControlAtMenu) ? menu.ControlAtMenu : nullptr;
    Carry(controller, panel, menu.Entries[chosen].Command, *owner, *item);
}

void DrawContextMenu(PlayerController& controller) {
    const ModeMenu& menu = controller.Params().Menu;
    ControllerHost& host = controller.Host();
    DrawMenu(menu.Entries, menu.MenuX, menu.MenuY, controller.CursorX(), controller.CursorY(),
             host.ScaleX(), host.ScaleY());
}

}  // namespace w9
