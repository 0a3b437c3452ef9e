// The context menu of an item in a pocket: what it is about, its entries at the cursor, and the
// commands its entries carry out on the item; what they take out of it goes onto the cursor.
#include <algorithm>
#include <memory>
#include <optional>

#include "audio/sound_manager.h"
#include "control/actionmodeler/action_modeler_screen.h"
#include "control/controller/context_menu.h"
#include "control/controller/player_controller.h"
#include "control/hud/main_hud.h"
#include "control/inventory/carried_item.h"
#include "control/inventory/ground_window.h"
#include "control/inventory/inventory_panel.h"
#include "control/inventory/item_info_screen.h"
#include "control/inventory/item_panels.h"
#include "control/inventory/item_pictures.h"
#include "control/inventory/shop_window.h"
#include "control/orders/item_orders.h"
#include "control/orders/menu_replay.h"
#include "control/orders/player_orders.h"
#include "control/orders/shop_commands.h"
#include "core/base/data_format.h"
#include "core/base/installed.h"
#include "core/settings/local_strings.h"
#include "gui/gui_window.h"
#include "gui/message_box.h"
#include "items/container.h"
#include "items/item.h"
#include "items/item_database.h"
#include "menus/ingame/clip_exchange_window.h"
#include "menus/ingame/context_entries.h"
#include "monster/character_passes.h"
#include "monster/executor/item_moves.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "monster/vitals/stimulant.h"
#include "multiplayer/item_messages.h"
#include "render/overlay/font_table.h"
#include "scene/effects/placed_mines.h"

namespace w9 {
namespace {

constexpr int ItemInPocket = 1;
constexpr int WindowRow = 2;
constexpr int ContainerPanel = 3;
constexpr int EditorElement = 4;
constexpr int MercenaryRow = 5;
// Local text: what a converted weapon cannot hold, before the names of the parts.
constexpr int CannotHoldContents = 857;
constexpr int MenuFont = 2;
constexpr const char* TakeOutSound = "unplug.wav";
constexpr float TakeOutSoundNear = 15, TakeOutSoundFar = 5;
// The effect of the use action of a camouflage kit.
constexpr int CamouflageRefreshed = 1;
// The items of an inventory among which the menu's item is looked for.
constexpr std::size_t MaxMenuItemsLooked = 256;

GuiControl* ControlUnderCursor(PlayerController& controller) {
    GuiWindow* screen = controller.Host().Screen();
    return screen ? screen->HitTest(controller.CursorX(), controller.CursorY(), true, true)
                  : nullptr;
}

MenuContext ScreenOf(PlayerController& controller) {
    ControllerHost& host = controller.Host();
    return {host.InMainScreen(), dynamic_cast<ShopWindow*>(host.Screen()), host.Multiplayer()};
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

// The first of the control and its parents that is, or carries, a source of the kind.
template <class Source>
Source* SourceOf(GuiControl* control, GuiControl** holder = nullptr) {
    for (; control; control = control->Parent) {
        Source* source = dynamic_cast<Source*>(control);
        for (ControlAttachment* part : {control->Pocket, control->Drawable, control->ItemView})
            if (!source) source = dynamic_cast<Source*>(part);
        if (!source) continue;
        if (holder) *holder = control;
        return source;
    }
    return nullptr;
}

GuiControl* MenuControl(PlayerController& controller, const ModeMenu& menu) {
    return WindowHolds(controller.Host().Screen(), menu.ControlAtMenu) ? menu.ControlAtMenu
                                                                       : nullptr;
}

// A container panel follows the cursor until the next click.
void StartWindowDrag(PlayerController& controller, GuiControl& panel) {
    int grabX = panel.X - controller.CursorX(), grabY = panel.Y - controller.CursorY();
    controller.PushMode();
    controller.ChangeMode(ControllerMode::WindowDrag);
    ModeDrag& drag = controller.Params().Drag;
    drag.Controls = {&panel};
    drag.OffsetX = grabX;
    drag.OffsetY = grabY;
}

void CarryOnContainer(PlayerController& controller, const ModeMenu& menu, MenuCommand command) {
    GuiControl* panel = nullptr;
    MenuContainerSource* container =
        SourceOf<MenuContainerSource>(MenuControl(controller, menu), &panel);
    if (!container) return;
    switch (command) {
        case MenuCommand::ExpandContainer: container->MenuShowExpanded(true); return;
        case MenuCommand::CompactContainer: container->MenuShowExpanded(false); return;
        case MenuCommand::MoveWindow:
            if (!container->MenuFixed()) StartWindowDrag(controller, *panel);
            return;
        default: return;
    }
}

GroundWindow* GroundWindowUnderCursor(PlayerController& controller) {
    for (GuiControl* control = ControlUnderCursor(controller); control; control = control->Parent)
        if (auto* window = dynamic_cast<GroundWindow*>(control)) return window;
    return nullptr;
}

// The ground window's row under the cursor, or -1.
int GroundRowUnderCursor(PlayerController& controller, GroundWindow*& window) {
    window = GroundWindowUnderCursor(controller);
    return window ? window->EntryAt(controller.CursorX(), controller.CursorY()) : -1;
}

// The body of the ground window's row under the cursor, or none.
MonsterId BodyRowUnderCursor(PlayerController& controller, GroundWindow*& window) {
    int row = GroundRowUnderCursor(controller, window);
    if (row < 0) return {};
    const GroundEntry& entry = window->Entries()[static_cast<std::size_t>(row)];
    return entry.What == GroundEntry::Kind::Character ? entry.Body : MonsterId{};
}

// The row of the ground window that still shows the item, with the character it lies on.
Item* GroundRowItem(GroundWindow& window, const Item* shown, Monster*& body) {
    for (std::size_t i = 0; i < window.Entries().size(); ++i) {
        Item* item = window.RowItem(static_cast<int>(i));
        if (!item || item != shown) continue;
        body = FindMonsterById(window.Entries()[i].Body, true);
        return item;
    }
    return nullptr;
}

// The squad whose car the ground window's row under the cursor shows (not a trunk item's row),
// or -1.
int CarRowUnderCursor(PlayerController& controller, GroundWindow*& window) {
    int row = GroundRowUnderCursor(controller, window);
    if (row < 0) return -1;
    const GroundEntry& entry = window->Entries()[static_cast<std::size_t>(row)];
    return entry.What == GroundEntry::Kind::Car ? entry.CarSquad : -1;
}

// A command on a car's row of the ground window the menu was opened over.
void CarryOnCarRow(PlayerController& controller, GuiControl* atMenu, MenuCommand command,
                   int squad) {
    if (!WindowHolds(controller.Host().Screen(), atMenu)) return;
    GroundWindow* window = nullptr;
    for (GuiControl* control = atMenu; control && !window; control = control->Parent)
        window = dynamic_cast<GroundWindow*>(control);
    if (!window) return;
    if (command == MenuCommand::OpenTrunk) window->OpenCar(squad);
    if (command == MenuCommand::CloseBody && window->OpenedCar() == squad) window->OpenCar(-1);
}

std::vector<MenuEntry> BodyRowMenu(const GroundWindow& window, MonsterId body) {
    Monster* character = FindMonsterById(body, true);
    if (!character) return {};
    return BuildBodyRowMenu(window.OpenedBody() == body, character->IsDead());
}

// A command on a body's row of the ground window the menu was opened over.
void CarryOnBodyRow(PlayerController& controller, GuiControl* atMenu, MenuCommand command,
                    MonsterId body) {
    if (!WindowHolds(controller.Host().Screen(), atMenu)) return;
    GroundWindow* window = nullptr;
    for (GuiControl* control = atMenu; control && !window; control = control->Parent)
        window = dynamic_cast<GroundWindow*>(control);
    if (!window) return;
    Monster* character = FindMonsterById(body, true);
    if (!character) return;
    switch (command) {
        case MenuCommand::SearchBody: window->OpenBody(body); return;
        case MenuCommand::CloseBody:
            if (window->OpenedBody() == body) window->OpenBody({});
            return;
        case MenuCommand::DropEverything:
            if (character->IsDead()) DropEverything(*character);
            return;
        default: return;
    }
}

// The menu's item, when its owner still holds it in a pocket.
Item* MenuItem(const ModeMenu& menu, Monster*& owner) {
    owner = FindMonsterById(MonsterId{menu.MenuTarget});
    ItemContainer* inventory = owner ? owner->Inventory() : nullptr;
    if (!inventory || !menu.MenuItem) return nullptr;
    // Also an item in a pouch or pack that the owner carries.
    for (Item* item : inventory->CollectItems(MaxMenuItemsLooked))
        if (item == menu.MenuItem) return item;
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

// What a weapon's new form or type no longer holds goes back to its owner's pockets, or to the
// ground at its feet.
void GiveBack(Monster& owner, std::vector<std::unique_ptr<Item>> items) {
    for (std::unique_ptr<Item>& item : items) {
        ItemContainer* inventory = owner.Inventory();
        if (!inventory || !inventory->Put(item)) owner.DropItemAtFeet(std::move(item));
    }
}

void SwitchForm(Monster& main, Item& weapon, const std::string& form) {
    const ItemType* type = FindItemTypeByName(form);
    if (!type || type == &weapon.Type()) return;
    GiveBack(main, weapon.BecomeType(*type));
    main.AttachHandModel(&weapon);
}

// The main character's weapon in hand becomes the type its toolkit converts it into, when that
// type takes everything the weapon holds.
void ConvertWeapon(Monster& main, Item& weapon, const std::string& into) {
    const ItemType* type = FindItemTypeByName(into);
    ItemContainer* inventory = main.Inventory();
    if (!type || !inventory || !FindRepairToolkit(*inventory, weapon)) return;
    Item probe(*type);
    std::string refused;
    auto check = [&](const Item* part) {
        if (part && !CanCombineItems(probe, *part)) refused += "^ - " + part->Type().Name;
    };
    check(weapon.Clip());
    for (const auto& attachment : weapon.Attachments()) check(attachment.get());
    if (!refused.empty()) {
        ShowMessageBox(std::string(GetLocalString(CannotHoldContents)) + refused, BoxAnswer::Ok);
        return;
    }
    SwitchForm(main, weapon, into);
}

// The inventory panel of the current screen shows what the owner's pouch or pack holds.
void OpenContentsOnScreen(Monster& owner, const Item& holder) {
    ItemPanelHost* host = CurrentItemPanels();
    InventoryPanel* panel = host ? host->Inventory() : nullptr;
    if (panel && panel->Owner() == owner.Id() && holder.Contents()) panel->OpenContents(holder);
}

std::unique_ptr<Item> FirstPlate(Item& armour) {
    for (int zone = 0; zone < MaxArmourZones; ++zone)
        if (armour.Plate(zone)) return armour.SwapPlate(zone, nullptr);
    return nullptr;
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

// The commands on the main character's weapon in hand that only the main screen carries out.
void CarryOnHeldWeapon(MenuCommand command, const MenuEntry& entry, Monster& main, Item& weapon) {
    switch (command) {
        case MenuCommand::LightOn:
        case MenuCommand::LightOff: weapon.SwitchLight(command == MenuCommand::LightOn); return;
        case MenuCommand::LaserOn:
        case MenuCommand::LaserOff: weapon.SwitchLaser(command == MenuCommand::LaserOn); return;
        case MenuCommand::FirstForm: SwitchForm(main, weapon, weapon.Type().FirstForm); return;
        case MenuCommand::SecondForm: SwitchForm(main, weapon, weapon.Type().SecondForm); return;
        case MenuCommand::Convert: ConvertWeapon(main, weapon, entry.Text); return;
        // The bolt is worked by hand; whether that frees the round depends on the weapon's state.
        case MenuCommand::ClearJam:
            if (weapon.Jammed) main.QueueReLock(false);
            return;
        default: return;
    }
}

bool IsHeldWeaponCommand(MenuCommand command) {
    switch (command) {
        case MenuCommand::LightOn:
        case MenuCommand::LightOff:
        case MenuCommand::LaserOn:
        case MenuCommand::LaserOff:
        case MenuCommand::FirstForm:
        case MenuCommand::SecondForm:
        case MenuCommand::Convert:
        case MenuCommand::ClearJam: return true;
        default: return false;
    }
}

// What a command that takes something out of the item brings out (none when nothing comes);
// nothing for the other commands.
std::optional<std::unique_ptr<Item>> TakeCommand(MenuCommand command, Monster& owner, Item& item,
                                                 bool mainScreen) {
    if (std::optional<AttachmentKind> kind = DetachedKind(command))
        return Detach(owner, item, *kind);
    switch (command) {
        case MenuCommand::Unload: return UnloadRounds(item);
        case MenuCommand::TakeOutClip:
        case MenuCommand::TakeOutContent: {
            if (item.Kind() == ItemKind::Clip) return UnloadRounds(item);
            std::unique_ptr<Item> clip = UnloadWeapon(item);
            if (clip && owner.ItemInHand() == &item) owner.AttachHandModel(&item);
            return clip;
        }
        case MenuCommand::UnloadLauncher: {
            Item* launcher = item.Kind() == ItemKind::Weapon
                                 ? item.FindAttachment(AttachmentKind::ILauncher)
                                 : &item;
            return launcher ? UnloadRounds(*launcher) : nullptr;
        }
        case MenuCommand::DetachPlate: return FirstPlate(item);
        case MenuCommand::ChangeClipForm: {
            const ItemType* form = FindItemTypeByName(item.Type().OtherForm);
            if (!mainScreen || !form) return std::unique_ptr<Item>{};
            return ChangeClipForm(item, *form);
        }
        default: return std::nullopt;
    }
}

// Whether the held-weapon command may be carried out on this screen.
bool HeldWeaponCommandAllowed(MenuCommand command, const MenuContext& screen) {
    if (command == MenuCommand::FirstForm || command == MenuCommand::SecondForm) return true;
    if (command == MenuCommand::Convert) return !screen.Multiplayer && !screen.Shop;
    return screen.MainScreen;
}

// The commands that a character's queue carries out again when they were given while planning:
// those that change the item, not those that planning refuses.
bool IsReplayedCommand(MenuCommand command) {
    if (DetachedKind(command)) return true;
    switch (command) {
        case MenuCommand::Convert:
        case MenuCommand::Unload:
        case MenuCommand::TakeOutClip:
        case MenuCommand::TakeOutContent:
        case MenuCommand::UnloadLauncher:
        case MenuCommand::DetachPlate:
        case MenuCommand::ChangeClipForm:
        case MenuCommand::LightOn:
        case MenuCommand::LightOff:
        case MenuCommand::LaserOn:
        case MenuCommand::LaserOff:
        case MenuCommand::FirstForm:
        case MenuCommand::SecondForm: return true;
        default: return false;
    }
}

void Carry(PlayerController& controller, GuiControl* panel, const MenuEntry& entry, Monster& owner,
           Item& item) {
    Monster* main = MainSelectedCharacter();
    MenuCommand command = entry.Command;
    MenuContext screen = ScreenOf(controller);
    if (auto taken = TakeCommand(command, owner, item, screen.MainScreen))
        return TakeOut(controller, panel, owner, std::move(*taken));
    if (IsHeldWeaponCommand(command)) {
        if (HeldWeaponCommandAllowed(command, screen) && main && &owner == main &&
            main->ItemInHand() == &item)
            CarryOnHeldWeapon(command, entry, *main, item);
        return;
    }
    switch (command) {
        case MenuCommand::Repair:
            if (screen.Shop) RepairAtShop(*screen.Shop, owner, item);
            return;
        case MenuCommand::Order:
            if (screen.Shop) OrderAtShop(*screen.Shop, item);
            return;
        case MenuCommand::DropInHand:
            if (main && !IsSelectedControlled() && main->ItemInHand() == &item)
                main->DropItemInHand(nullptr);
            return;
        case MenuCommand::PullPin:
            if (main && &owner == main && !IsSelectedControlled() && main->IsReadyForCommand())
                RequestItemCommand(*main, item);
            return;
        case MenuCommand::SwapWeapon: SwapHeldWeapon(); return;
        case MenuCommand::UnlinkController: item.MineControllerId = -1; return;
        case MenuCommand::RaiseLauncher:
            if (MainHud* hud = MainHudWindow(); hud && screen.MainScreen) {
                if (GuiControl* takeAim = hud->Slot(HudSlot::TakeAim))
                    controller.ClickControl(*takeAim);
            }
            return;
        case MenuCommand::ExchangeRounds:
            if (item.Kind() == ItemKind::Clip && main && &owner == main) OpenClipExchange(item);
            return;
        case MenuCommand::Information: PassItemToActiveScreen(item, owner); return;
        case MenuCommand::OpenContents: OpenContentsOnScreen(owner, item); return;
        case MenuCommand::Compare: CompareWithShownItem(item); return;
        case MenuCommand::Use:
            // The main character paints itself with the kit at hand, sets off the charges of the
            // detonator, or takes the stimulant.
            if (main && !IsSelectedControlled() && IsUsableCamouflageKit(item)) {
                ActionList use;
                use.push_back(ActionNode{action::ApplyItem{CamouflageRefreshed}, main->Position(),
                                         main->Position(), 0});
                main->EnqueueActions(std::move(use));
                ++item.UseCount;
            } else if (main && !IsSelectedControlled() && IsDetonator(item)) {
                DetonateLinkedCharges(item);
            } else if (main && &owner == main && IsUsableStimulant(item) &&
                       main->IsReadyForCommand()) {
                // The deciding machine gives it; a player's machine asks.
                RequestStimulant(*main, item);
            }
            return;
        default: return;
    }
}

// A command on an item's row of the ground window: what comes out of the item goes onto the
// cursor as if taken from the ground.
void CarryOnGroundItem(PlayerController& controller, const ModeMenu& menu, const MenuEntry& entry) {
    GuiControl* control = MenuControl(controller, menu);
    GroundWindow* window = nullptr;
    for (GuiControl* at = control; at && !window; at = at->Parent)
        window = dynamic_cast<GroundWindow*>(at);
    Monster* body = nullptr;
    Item* item = window ? GroundRowItem(*window, menu.MenuItem, body) : nullptr;
    Monster* main = MainSelectedCharacter();
    if (!item || !main) return;
    if (entry.Command == MenuCommand::OpenRow) {
        if (item->Contents()) window->OpenItem(item);
        return;
    }
    if (entry.Command == MenuCommand::CloseBody) {
        if (window->OpenedItem() == item) window->OpenItem(nullptr);
        return;
    }
    Carry(controller, control, entry, body ? *body : *main, *item);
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
    menu.MenuCarSquad = -1;
    if (ActionModelerScreen* editor = CurrentActionModeler()) {
        int x = controller.CursorX(), y = controller.CursorY();
        if (editor->CommandsAt(x, y).empty()) return 0;
        menu.ElementX = x;
        menu.ElementY = y;
        menu.MenuTargetKind = EditorElement;
        return menu.MenuTargetKind;
    }
    auto [item, owner] = ItemUnderCursor(controller);
    if (!item || !owner) {
        GroundWindow* window = nullptr;
        MonsterId body = BodyRowUnderCursor(controller, window);
        if (body && !BodyRowMenu(*window, body).empty()) {
            menu.MenuTargetKind = WindowRow;
            menu.MenuTarget = body.Value;
            return menu.MenuTargetKind;
        }
        if (int squad = CarRowUnderCursor(controller, window); squad >= 0) {
            menu.MenuTargetKind = WindowRow;
            menu.MenuCarSquad = squad;
            return menu.MenuTargetKind;
        }
        // An item's row offers what the item offers, as one lying apart from any pocket.
        if (Item* lying =
                window ? window->RowItem(GroundRowUnderCursor(controller, window)) : nullptr;
            lying && !BuildItemMenu(*lying, nullptr, ScreenOf(controller)).empty()) {
            menu.MenuTargetKind = WindowRow;
            menu.MenuItem = lying;
            return menu.MenuTargetKind;
        }
        GuiControl* under = ControlUnderCursor(controller);
        int x = controller.CursorX(), y = controller.CursorY();
        if (auto* rows = SourceOf<MenuCharacterSource>(under)) {
            Monster* character = rows->MenuCharacterAt(x, y);
            // The row's menu asks the scripts about a contract: built only when it opens.
            if (!character || IsSelectedControlled()) return 0;
            menu.MenuTargetKind = MercenaryRow;
            menu.MenuTarget = character->Id().Value;
            return menu.MenuTargetKind;
        }
        auto* container = SourceOf<MenuContainerSource>(under);
        if (!container || BuildContainerMenu(*container, ScreenOf(controller).Shop).empty())
            return 0;
        menu.MenuTargetKind = ContainerPanel;
        return menu.MenuTargetKind;
    }
    if (BuildItemMenu(*item, owner, ScreenOf(controller)).empty()) return 0;
    menu.MenuTargetKind = ItemInPocket;
    menu.MenuTarget = owner->Id().Value;
    menu.MenuItem = item;
    return menu.MenuTargetKind;
}

void OpenContextMenu(PlayerController& controller) {
    ModeMenu& menu = controller.Params().Menu;
    Monster* owner = nullptr;
    Item* item = MenuItem(menu, owner);
    menu.Entries =
        item ? BuildItemMenu(*item, owner, ScreenOf(controller)) : std::vector<MenuEntry>{};
    if (menu.MenuTargetKind == WindowRow) {
        GroundWindow* window = GroundWindowUnderCursor(controller);
        Monster* body = nullptr;
        if (window && menu.MenuCarSquad >= 0) {
            menu.Entries = BuildCarRowMenu(window->OpenedCar() == menu.MenuCarSquad);
        } else if (window && menu.MenuItem) {
            if (Item* lying = GroundRowItem(*window, menu.MenuItem, body))
                menu.Entries = window->OpenedItem() == lying
                                   ? BuildOpenedRowMenu()
                                   : BuildItemMenu(*lying, nullptr, ScreenOf(controller));
        } else if (window) {
            menu.Entries = BodyRowMenu(*window, MonsterId{menu.MenuTarget});
        }
    } else if (menu.MenuTargetKind == ContainerPanel) {
        if (auto* container = SourceOf<MenuContainerSource>(MenuControl(controller, menu)))
            menu.Entries = BuildContainerMenu(*container, ScreenOf(controller).Shop);
    } else if (menu.MenuTargetKind == EditorElement) {
        if (ActionModelerScreen* editor = CurrentActionModeler()) {
            for (EditorCommand command : editor->CommandsAt(menu.ElementX, menu.ElementY))
                menu.Entries.push_back(MakeMenuEntry(static_cast<MenuCommand>(command)));
        }
    } else if (menu.MenuTargetKind == MercenaryRow) {
        menu.Entries = BuildMercenaryMenu(FindMonsterById(MonsterId{menu.MenuTarget}, true),
                                          controller.Host().InMainScreen());
    }
    if (menu.Entries.size() > MenuEntryLimit) menu.Entries.resize(MenuEntryLimit);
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
    const MenuPictures& pictures = LoadMenuPictures(controller.ContextMenuPictures());
    float top = pictures.Top ? pictures.Top->Width : 0;
    int chosen = MenuEntryAt(MenuMetricsFor(host.ScaleX(), host.ScaleY()), menu.MenuX, menu.MenuY,
                             menu.Entries.size(), WidestEntry(menu.Entries), top,
                             controller.CursorX(), controller.CursorY());
    // The menu closes with the click, on an entry or beside the menu.
    controller.PopMode();
    if (chosen < 0) return;
    MenuCommand command = menu.Entries[chosen].Command;
    if (menu.MenuTargetKind == WindowRow && menu.MenuCarSquad >= 0)
        return CarryOnCarRow(controller, menu.ControlAtMenu, command, menu.MenuCarSquad);
    if (menu.MenuTargetKind == WindowRow && menu.MenuItem)
        return CarryOnGroundItem(controller, menu, menu.Entries[chosen]);
    if (menu.MenuTargetKind == WindowRow)
        return CarryOnBodyRow(controller, menu.ControlAtMenu, command, MonsterId{menu.MenuTarget});
    if (menu.MenuTargetKind == ContainerPanel) return CarryOnContainer(controller, menu, command);
    if (menu.MenuTargetKind == EditorElement) {
        if (ActionModelerScreen* editor = CurrentActionModeler())
            editor->RunCommand(static_cast<EditorCommand>(command), menu.ElementX, menu.ElementY);
        return;
    }
    if (menu.MenuTargetKind == MercenaryRow) {
        if (Monster* character = FindMonsterById(MonsterId{menu.MenuTarget}, true))
            CarryOutMercenaryCommand(command, *character);
        return;
    }
    Monster* owner = nullptr;
    Item* item = MenuItem(menu, owner);
    if (!item || !owner) return;
    GuiControl* panel =
        WindowHolds(controller.Host().Screen(), menu.ControlAtMenu) ? menu.ControlAtMenu : nullptr;
    // A command given while planning is tried out now and carried out again from the queue; the
    // item is named before the command changes it.
    std::optional<MenuCommandRecord> replay;
    if (owner == MainSelectedCharacter() && owner->IsControlled() && IsReplayedCommand(command))
        replay = RecordMenuCommand(*owner, *item, static_cast<int>(command));
    const ItemType* typeBefore = &item->Type();
    if (replay && command == MenuCommand::Convert)
        replay->Conversion = ConversionPlace(*owner, *item, menu.Entries[chosen].Text);
    Carry(controller, panel, menu.Entries[chosen], *owner, *item);
    // A conversion refused while planning is not tried again.
    if (command == MenuCommand::Convert && &item->Type() == typeBefore) replay.reset();
    if (replay) {
        ActionList queued;
        ActionNode& node =
            queued.emplace_back(action::WeaponCommand{weapon_command::ReplayMenuCommand, *replay},
                                Vector3{}, Vector3{}, 0);
        node.Cancellable = true;
        owner->EnqueueActions(std::move(queued));
    }
}

std::optional<MenuCommandRecord> RecordMenuCommand(const Monster& owner, const Item& item,
                                                   int command) {
    const ItemContainer* inventory = owner.Inventory();
    if (!inventory) return std::nullopt;
    for (const Pocket& pocket : inventory->Pockets()) {
        int serial = 0;
        for (const PlacedItem& placed : pocket.Items()) {
            if (placed.Held.get() == &item)
                return MenuCommandRecord{command, static_cast<std::int32_t>(pocket.Rules().Kind),
                                         item.Type().Index, serial};
            if (&placed.Held->Type() == &item.Type()) ++serial;
        }
    }
    return std::nullopt;
}

Item* FindRecordedItem(Monster& owner, const MenuCommandRecord& record) {
    ItemContainer* inventory = owner.Inventory();
    Pocket* pocket =
        inventory ? inventory->FindPocket(static_cast<PocketKind>(record.PocketKind)) : nullptr;
    if (!pocket) return nullptr;
    int serial = 0;
    for (const PlacedItem& placed : pocket->Items()) {
        if (placed.Held->Type().Index != record.ItemId) continue;
        if (serial++ == record.ItemSerial) return placed.Held.get();
    }
    return nullptr;
}

bool ReplayMenuCommand(Monster& owner, const MenuCommandRecord& record) {
    auto command = static_cast<MenuCommand>(record.Command);
    Item* item = IsReplayedCommand(command) ? FindRecordedItem(owner, record) : nullptr;
    if (!item) return false;
    // It was given on the main screen, where planning happens.
    if (auto taken = TakeCommand(command, owner, *item, true)) {
        if (!*taken) return true;
        if (SoundManager* sounds = Installed<SoundManager>::Find())
            sounds->PlaySoundAt(TakeOutSound, owner.Position(), TakeOutSoundNear, TakeOutSoundFar,
                                0, nullptr, false, false);
        KeepTakenItem(owner, std::move(*taken));
        return true;
    }
    if (!IsHeldWeaponCommand(command) || owner.ItemInHand() != item) return true;
    MenuEntry entry = MakeMenuEntry(command);
    if (command == MenuCommand::Convert) {
        std::vector<std::string> offered = OfferedConversions(owner, *item);
        if (record.Conversion < 0 || record.Conversion >= static_cast<int>(offered.size()))
            return true;
        entry.Text = offered[static_cast<std::size_t>(record.Conversion)];
    }
    CarryOnHeldWeapon(command, entry, owner, *item);
    return true;
}

int ConversionPlace(Monster& owner, const Item& item, const std::string& into) {
    std::vector<std::string> offered = OfferedConversions(owner, item);
    auto found = std::find(offered.begin(), offered.end(), into);
    return found == offered.end() ? -1 : static_cast<int>(found - offered.begin());
}

void DrawContextMenu(PlayerController& controller) {
    const ModeMenu& menu = controller.Params().Menu;
    ControllerHost& host = controller.Host();
    DrawMenu(LoadMenuPictures(controller.ContextMenuPictures()), menu.Entries, menu.MenuX,
             menu.MenuY, controller.CursorX(), controller.CursorY(), host.ScaleX(), host.ScaleY());
}

}  // namespace w9
