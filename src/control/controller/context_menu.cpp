#include "control/controller/context_menu.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "control/inventory/item_panels.h"
#include "control/inventory/shop_window.h"
#include "core/base/installed.h"
#include "core/settings/game_complexity.h"
#include "core/settings/local_strings.h"
#include "items/container.h"
#include "items/item.h"
#include "items/item_database.h"
#include "items/shop_economy.h"
#include "monster/character_passes.h"
#include "monster/monster.h"
#include "monster/selection.h"
#include "monster/vitals/stimulant.h"
#include "multiplayer/item_messages.h"
#include "render/overlay/font_table.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_cache.h"

namespace w9 {
namespace {

// Layout units of an 800 x 600 screen.
constexpr float WidthUnits = 98, EntryUnits = 18, TextBandUnits = 9, WideningUnits = 8,
                TextOffsetUnits = -4, MarginUnits = 7;
// The drawn width grows past the widest text by this, and the dimming strip sits this far in
// and up from an entry.
constexpr float TextRoomUnits = 3, ShaderInUnits = 5, ShaderUpUnits = 6, ShaderWidening = 1.03f;
constexpr float WideningShare = 12;
constexpr int MenuFont = 2;
constexpr Argb LitText = 0xFFFFFF00;
constexpr Argb PlainText = 0xB4FFFFFF;

// The local texts of the commands 0 to 59.
constexpr std::array<int, 60> CommandTexts = [] {
    std::array<int, 60> texts{};
    for (int i = 0; i <= 27; ++i) texts[i] = 704 + i;
    texts[28] = 907;
    texts[29] = 908;
    for (int i = 30; i <= 52; ++i) texts[i] = 702 + i;
    texts[53] = 927;
    texts[54] = 986;
    texts[55] = 1004;
    texts[56] = 1008;
    texts[57] = 1041;
    texts[58] = 1051;
    texts[59] = 1055;
    return texts;
}();

// Hand types whose clip is not taken out by hand.
constexpr HandsClass LauncherHandType = HandsClass::GrenadeLauncher;
constexpr HandsClass MountedHandType = HandsClass::GrenadeLauncherUsed;
// A clip filled round by round gives its rounds in the exchange window and is not refilled there.
constexpr int RoundByRoundClip = 1;

// The order's own text names the key command that confirms the squad's orders; its entry
// reads this one.
constexpr int OrderEntryText = 1059;
constexpr int CompareEntryText = 1090;

MenuEntry Entry(MenuCommand command) { return MakeMenuEntry(command); }

std::optional<MenuCommand> DetachCommand(AttachmentKind kind) {
    switch (kind) {
        case AttachmentKind::Scope: return MenuCommand::DetachScope;
        case AttachmentKind::Laser: return MenuCommand::DetachLaser;
        case AttachmentKind::Light: return MenuCommand::DetachLight;
        case AttachmentKind::Bipod: return MenuCommand::DetachBipod;
        case AttachmentKind::Silencer: return MenuCommand::DetachSilencer;
        case AttachmentKind::ILauncher: return MenuCommand::DetachLauncher;
        case AttachmentKind::Bayonet: return MenuCommand::DetachBayonet;
        default: return std::nullopt;
    }
}

// A slung pocket of the character is free for the item in its hands.
bool CanSling(Monster& main, const Item& item) {
    ItemContainer* inventory = main.Inventory();
    if (!inventory) return false;
    for (PocketKind kind : {PocketKind::Shoulder, PocketKind::OtherShoulder, PocketKind::Neck}) {
        const Pocket* pocket = inventory->FindPocket(kind);
        if (pocket && pocket->Empty() && pocket->Rules().Allows(item.Type())) return true;
    }
    return false;
}

int Truncated(float value) { return static_cast<int>(value); }

// A form of the weapon it can switch to: named, known and not its own type.
bool OffersForm(const Item& weapon, const std::string& form, const std::string& other) {
    return !form.empty() && form != other && form != weapon.Type().Name && FindItemTypeByName(form);
}

void AddDeviceEntries(std::vector<MenuEntry>& entries, const Item& weapon) {
    if (weapon.FindAttachment(AttachmentKind::Light))
        entries.push_back(Entry(weapon.IsLightOn() ? MenuCommand::LightOff : MenuCommand::LightOn));
    if (weapon.FindAttachment(AttachmentKind::Laser))
        entries.push_back(Entry(weapon.IsLaserOn() ? MenuCommand::LaserOff : MenuCommand::LaserOn));
}

void AddWeaponEntries(std::vector<MenuEntry>& entries, const Item& item, bool inHand,
                      const MenuContext& screen) {
    Monster* main = MainSelectedCharacter();
    bool controlled = IsSelectedControlled();
    bool inShop = screen.Shop != nullptr;
    HandsClass hand = item.Type().GetHandType();
    if (item.Clip() && hand != LauncherHandType && hand != MountedHandType)
        entries.push_back(Entry(MenuCommand::TakeOutClip));
    if (screen.MainScreen && hand == LauncherHandType)
        entries.push_back(Entry(MenuCommand::RaiseLauncher));
    for (const auto& attachment : item.Attachments()) {
        if (std::optional<MenuCommand> detach = DetachCommand(attachment->Type().AttachmentKindOf))
            entries.push_back(Entry(*detach));
        if (attachment->Type().AttachmentKindOf == AttachmentKind::ILauncher &&
            attachment->GetRounds() > 0)
            entries.push_back(Entry(MenuCommand::UnloadLauncher));
    }
    if (!inHand) return;
    const ItemType& type = item.Type();
    if (OffersForm(item, type.FirstForm, type.SecondForm))
        entries.push_back(Entry(MenuCommand::FirstForm));
    if (OffersForm(item, type.SecondForm, type.FirstForm))
        entries.push_back(Entry(MenuCommand::SecondForm));
    if (!controlled && CanSling(*main, item)) entries.push_back(Entry(MenuCommand::SwapWeapon));
    if (inShop) return;
    // Only the main screen works the bolt.
    if (screen.MainScreen && item.Jammed) entries.push_back(Entry(MenuCommand::ClearJam));
    if (screen.MainScreen) AddDeviceEntries(entries, item);
    if (screen.Multiplayer) return;
    for (std::string& into : OfferedConversions(*main, item))
        entries.push_back({MenuCommand::Convert, std::move(into)});
}

}  // namespace

std::vector<std::string> OfferedConversions(Monster& owner, const Item& item) {
    std::vector<std::string> offered;
    ItemContainer* inventory = owner.Inventory();
    const Item* kit = inventory ? FindRepairToolkit(*inventory, item) : nullptr;
    if (!kit) return offered;
    for (std::string& into : ConversionsOf(*kit, item))
        if (FindItemTypeByName(into)) offered.push_back(std::move(into));
    return offered;
}

bool IsUsableCamouflageKit(const Item& item) {
    return item.Kind() == ItemKind::Other && item.Type().Subtype == OtherSubtype::CamouflageKit &&
           item.GetCondition() > 0;
}

bool IsDetonator(const Item& item) {
    return item.Kind() == ItemKind::Other && item.Type().Subtype == OtherSubtype::MineController;
}

MenuEntry MakeMenuEntry(MenuCommand command) {
    int text = command == MenuCommand::Order     ? OrderEntryText
               : command == MenuCommand::Compare ? CompareEntryText
                                                 : MenuCommandText(int(command));
    return {command, std::string(GetLocalString(text))};
}

int MenuCommandText(int command) {
    if (command < 0 || command >= static_cast<int>(CommandTexts.size())) return -1;
    return CommandTexts[command];
}

MenuMetrics MenuMetricsFor(float scaleX, float scaleY) {
    return {Truncated(WidthUnits * scaleX),      Truncated(EntryUnits * scaleY),
            Truncated(TextBandUnits * scaleY),   Truncated(WideningUnits * scaleX),
            Truncated(TextOffsetUnits * scaleY), Truncated(MarginUnits * scaleY)};
}

void PlaceMenu(int& x, int& y, int width, int height, int screenWidth, int screenHeight) {
    if (x + width >= screenWidth) x = screenWidth - width;
    if (y + height >= screenHeight) y = screenHeight - height;
}

int MenuHeightFor(const MenuMetrics& metrics, std::size_t count) {
    return static_cast<int>(count) * metrics.EntryHeight + 2 * metrics.Margin;
}

int MenuEntryAt(const MenuMetrics& metrics, int menuX, int menuY, std::size_t count, int widest,
                float top, int cursorX, int cursorY) {
    if (metrics.EntryHeight <= 0) return -1;
    float scale = top > 0 && widest > top ? (widest + metrics.Widening) / top : 1.0f;
    if (cursorX < menuX || cursorX > menuX + scale * metrics.Width) return -1;
    // Above the first entry is the top margin, not an entry.
    int below = cursorY - menuY - metrics.Margin;
    if (below < 0) return -1;
    int index = below / metrics.EntryHeight;
    return index < static_cast<int>(count) ? index : -1;
}

bool SimpleRepairs() {
    const GameComplexity* complexity = Installed<GameComplexity>::Find();
    return complexity && complexity->Flag(ComplexityFlag::SimpleRepair);
}

int ShopRepairPrice(const ShopWindow& shop, const Item& item) {
    float condition = item.GetCondition();
    if (condition >= 1 || !item.IsShopRepairable(SimpleRepairs())) return 0;
    int price = GameEconomy().TradePrice(shop.TradersShop(), item.Type());
    return static_cast<int>(static_cast<float>(price) * (1 - condition));
}

std::vector<MenuEntry> BuildItemMenu(const Item& item, const Monster* owner,
                                     const MenuContext& screen) {
    std::vector<MenuEntry> entries;
    Monster* main = MainSelectedCharacter();
    bool inHand = main && owner == main && main->ItemInHand() == &item;
    bool controlled = IsSelectedControlled();
    bool ready = main && main->IsReadyForCommand();
    bool inShop = screen.Shop != nullptr;
    if (ready && item.Kind() == ItemKind::Weapon) AddWeaponEntries(entries, item, inHand, screen);
    if (ready && item.Kind() == ItemKind::BodyArmour) {
        for (int zone = 0; zone < MaxArmourZones; ++zone)
            if (item.Plate(zone)) {
                entries.push_back(Entry(MenuCommand::DetachPlate));
                break;
            }
    }
    if (ready && item.Kind() == ItemKind::Clip) {
        if (item.GetRounds() > 0) entries.push_back(Entry(MenuCommand::Unload));
        if (!controlled && !inShop && item.Type().ClipKind != RoundByRoundClip && owner == main)
            entries.push_back(Entry(MenuCommand::ExchangeRounds));
        if (!inShop && !item.Type().OtherForm.empty() && FindItemTypeByName(item.Type().OtherForm))
            entries.push_back(Entry(MenuCommand::ChangeClipForm));
    }
    // A charge set off from afar that still answers a detonator can be freed of it.
    if (ready && !inShop && item.Kind() == ItemKind::Mine &&
        item.Type().Mine.Type == MineType::Controlled && item.MineControllerId != -1)
        entries.push_back(Entry(MenuCommand::UnlinkController));
    if (ready && item.Kind() == ItemKind::Attachment &&
        item.Type().AttachmentKindOf == AttachmentKind::ILauncher && item.GetRounds() > 0)
        entries.push_back(Entry(MenuCommand::UnloadLauncher));
    // A pouch or a pack opens: a row of the ground window into the rows of what it holds, one in
    // a pocket into a plate beside the inventory.
    if (ready && item.Contents() && item.Kind() != ItemKind::Weapon &&
        item.Kind() != ItemKind::Clip && item.Kind() != ItemKind::Attachment)
        entries.push_back(Entry(owner ? MenuCommand::OpenContents : MenuCommand::OpenRow));
    if (main && owner == main && !controlled &&
        (IsUsableCamouflageKit(item) || IsDetonator(item) || IsUsableStimulant(item)))
        entries.push_back(Entry(MenuCommand::Use));
    if (inShop) {
        if (ShopRepairPrice(*screen.Shop, item) > 0) entries.push_back(Entry(MenuCommand::Repair));
        if (item.Kind() != ItemKind::Key && item.Kind() != ItemKind::Other)
            entries.push_back(Entry(MenuCommand::Order));
    }
    if (inHand && !controlled && !inShop) entries.push_back(Entry(MenuCommand::DropInHand));
    // Not for a grenade inside a pouch or a pack.
    if (ready && owner == main && !controlled && !inShop && MayArmInPockets(item) &&
        DescribeItemLocation(item, *main).ParentPocketKind == 0)
        entries.push_back(Entry(MenuCommand::PullPin));
    // Every item tells of itself, and a weapon may then stand beside the one on the panel; a
    // list too long loses its last item commands instead.
    bool compares = OffersComparison(item);
    std::size_t room = MenuEntryLimit - (compares ? 2 : 1);
    if (entries.size() > room) entries.resize(room);
    entries.push_back(Entry(MenuCommand::Information));
    if (compares) entries.push_back(Entry(MenuCommand::Compare));
    return entries;
}

std::vector<MenuEntry> BuildBodyRowMenu(bool opened, bool dead) {
    std::vector<MenuEntry> entries;
    if (!opened) {
        if (dead) entries.push_back(Entry(MenuCommand::DropEverything));
        entries.push_back(Entry(MenuCommand::SearchBody));
        return entries;
    }
    entries.push_back(Entry(MenuCommand::CloseBody));
    if (dead) entries.push_back(Entry(MenuCommand::DropEverything));
    return entries;
}

std::vector<MenuEntry> BuildCarRowMenu(bool opened) {
    return {Entry(opened ? MenuCommand::CloseBody : MenuCommand::OpenTrunk)};
}

std::vector<MenuEntry> BuildOpenedRowMenu() { return {Entry(MenuCommand::CloseBody)}; }

const MenuPictures& LoadMenuPictures(MenuPictures& pictures) {
    if (!pictures.Top && Installed<TextureCache>::Find()) {
        pictures.Top = GetTexture("bmp\\HUD\\ContextMenu\\Top.w9b");
        pictures.Bottom = GetTexture("bmp\\HUD\\ContextMenu\\Bottom.w9b");
        pictures.Medium = GetTexture("bmp\\HUD\\ContextMenu\\Medium.w9b");
        pictures.Shader = GetTexture("bmp\\HUD\\ContextMenu\\Shader.w9b");
    }
    return pictures;
}

void DrawMenu(const MenuPictures& pictures, const std::vector<MenuEntry>& entries, int x, int y,
              int cursorX, int cursorY, float scaleX, float scaleY) {
    OverlayQueue* overlay = Installed<OverlayQueue>::Find();
    if (!overlay || entries.empty() || !pictures.Top) return;
    MenuMetrics metrics = MenuMetricsFor(scaleX, scaleY);
    int widest = 0, tallest = 0;
    for (const MenuEntry& entry : entries) {
        widest = std::max(widest, GetTextWidth(entry.Text, MenuFont));
        tallest = std::max(tallest, GetTextHeight(entry.Text, MenuFont));
    }
    float top = std::max(pictures.Top->Width, 1.0f);
    float room = widest + TextRoomUnits * scaleX;
    // Long texts stretch the pieces, a little more than the text needs.
    float stretch = room > top ? room / top + room / top * scaleX * WideningShare / top : 1.0f;
    int lit = MenuEntryAt(metrics, x, y, entries.size(), widest, top, cursorX, cursorY);

    overlay->QueueSpriteScaled(pictures.Top, float(x), float(y), stretch, 1);
    float entryTop = float(y) + pictures.Top->Height;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        bool last = i + 1 == entries.size();
        TextureResource* piece = last ? pictures.Bottom : pictures.Medium;
        if (piece) overlay->QueueSpriteScaled(piece, float(x), entryTop, stretch, 1);
        bool isLit = static_cast<int>(i) == lit;
        if (!isLit && pictures.Shader) {
            overlay->QueueSpriteScaled(pictures.Shader, x + ShaderInUnits * scaleX,
                                       entryTop - ShaderUpUnits * scaleY, stretch * ShaderWidening,
                                       1);
        }
        const std::string& text = entries[i].Text;
        float textX = x + (stretch * top - GetTextWidth(text, MenuFont)) / 2;
        float textY = entryTop + metrics.TextOffset + (metrics.TextBand - tallest) / 2.0f;
        overlay->QueueText(static_cast<int>(textX), static_cast<int>(textY), text,
                           isLit ? LitText : PlainText, MenuFont);
        if (!last) entryTop += pictures.Medium ? pictures.Medium->Height : metrics.EntryHeight;
    }
}

}  // namespace w9
