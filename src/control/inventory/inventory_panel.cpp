// Building and drawing the inventory panel.
#include "control/inventory/inventory_panel.h"

#include <fmt/format.h>

#include <cmath>
#include <string_view>

#include "control/controller/player_controller.h"
#include "control/inventory/item_panels.h"
#include "control/inventory/item_pictures.h"
#include "gui/gui_context.h"
#include "items/container.h"
#include "items/item.h"
#include "items/pocket_layouts.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"

namespace w9 {

namespace {

constexpr Argb TitleColour = 0xFFFFDB8Eu;
constexpr Argb CaptionColour = 0xFFB9C295u;
constexpr float PanelWidth = 360;
constexpr float CaptionRise = 12;  // layout units of a caption above its pocket
constexpr float DescriptionTop = 276;

int LayoutX(float x) { return static_cast<int>(std::lround(x * ScreenScaleX())); }
int LayoutY(float y) { return static_cast<int>(std::lround(y * ScreenScaleY())); }

std::string_view PocketCaption(PocketKind kind) {
    switch (kind) {
        case PocketKind::Head: return "HEAD";
        case PocketKind::Face: return "FACE";
        case PocketKind::BodyPic: return "ARMOUR";
        case PocketKind::Hands: return "HANDS";
        case PocketKind::Shoulder:
        case PocketKind::OtherShoulder: return "SHOULDER";
        case PocketKind::Back: return "BACK";
        case PocketKind::Vest: return "VEST";
        case PocketKind::Belt: return "BELT";
        case PocketKind::Holster: return "HOLSTER";
        case PocketKind::Bag: return "BACKPACK";
        case PocketKind::BagPin: return "PACK";
        default: return "";
    }
}

const PocketLayout* DollLayout() { return GamePocketLayouts().Find(DollLayoutSlot); }

// The plate of a pack's pockets, its pockets below its title.
constexpr float PlateGap = 6;
constexpr float PlateWidth = 216, PlateHeight = 96;
constexpr float PlatePocketsLeft = 12, PlatePocketsTop = 34;
constexpr std::size_t MaxLookedItems = 256;
constexpr int CellUnits = static_cast<int>(ItemCellSize);

std::unique_ptr<GuiControl> MakePocketControl(const GuiControl& parent, float x, float y,
                                              const PocketRect& rect) {
    auto control = std::make_unique<GuiControl>();
    control->OffsetX = LayoutX(x + static_cast<float>(rect.X));
    control->OffsetY = LayoutY(y + static_cast<float>(rect.Y));
    control->Width = LayoutX(static_cast<float>(rect.W));
    control->Height = LayoutY(static_cast<float>(rect.H));
    control->X = parent.X + control->OffsetX;
    control->Y = parent.Y + control->OffsetY;
    return control;
}

void TakeOnPress(GuiControl& control, PocketView* view) {
    control.Pocket = view;
    control.OnLeftPress = [view](GuiControl&) {
        if (PlayerController* controller = FindPlayerController(); controller && !ItemOnCursor())
            view->PickAt(*controller, controller->CursorX(), controller->CursorY());
    };
}

// The first item of the inventory that holds items, or none.
const Item* FirstHolder(const ItemContainer& inventory) {
    for (const Item* item : inventory.CollectItems(MaxLookedItems, false, false))
        if (item->Contents()) return item;
    return nullptr;
}

bool Holds(const ItemContainer& inventory, const Item* holder) {
    for (const Item* item : inventory.CollectItems(MaxLookedItems))
        if (item == holder) return true;
    return false;
}

}  // namespace

InventoryPanel::InventoryPanel(Monster& owner, ItemPanelHost& host, float x, float y)
    : GuiControl(LayoutX(x), LayoutY(y), "Inventory\\Panel.w9b", "Inventory\\Panel.w9b", {}),
      m_Owner(owner.Id()) {
    if (const PocketLayout* doll = DollLayout()) {
        const ItemContainer* inventory = owner.Inventory();
        std::size_t count = inventory ? inventory->Pockets().size() : 0;
        for (std::size_t i = 0; i < doll->Pockets.size() && i < count; ++i) {
            auto control = MakePocketControl(*this, 0, 0, doll->Pockets[i].Rect);
            auto view = std::make_unique<PocketView>(m_Owner, static_cast<int>(i), *control);
            TakeOnPress(*control, view.get());
            m_Views.push_back(std::move(view));
            AddChild(std::move(control));
        }
    }
    auto close = MakePanelCloseButton(PanelWidth, [&host] { host.SetInventoryOpen(false); });
    m_Close = close.get();
    AddChild(std::move(close));
}

void InventoryPanel::DrawHoveredItem() {
    const Item* shown = ItemOnCursor();
    if (!shown) {
        for (const auto& view : m_Views)
            if (const PlacedItem* placed = view->ItemAt(PointerX(), PointerY()))
                shown = placed->Held.get();
    }
    if (!shown) return;
    DrawSmallText(static_cast<float>(X + LayoutX(20)),
                  static_cast<float>(Y + LayoutY(DescriptionTop)), DescribeItem(*shown),
                  CaptionColour);
}

InventoryPanel::~InventoryPanel() {
    // The pocket controls go with the child list before their views.
    Children.Clear();
}

bool InventoryPanel::MenuHasNested() const {
    Monster* owner = FindMonsterById(m_Owner);
    return owner && owner->Inventory() && owner->Inventory()->HasNested();
}

void InventoryPanel::MenuShowExpanded(bool expanded) {
    Monster* owner = FindMonsterById(m_Owner);
    const Item* first = owner && owner->Inventory() ? FirstHolder(*owner->Inventory()) : nullptr;
    if (expanded && first)
        OpenContents(*first);
    else if (!expanded)
        CloseContents();
}

void InventoryPanel::CloseContents() {
    if (!m_Plate) return;
    // The plate's pocket controls go before their views.
    Children.Remove(m_Plate);
    m_Plate = nullptr;
    m_ContentsViews.clear();
    m_Holder = nullptr;
    m_HolderName.clear();
}

void InventoryPanel::OpenContents(const Item& holder) {
    CloseContents();
    const ItemContainer* contents = holder.Contents();
    if (!contents) return;
    const PocketLayout* layout = GamePocketLayouts().Find(holder.ContentsLayout());
    // Below the doll's left edge, clear of the HUD's buttons in the corner.
    auto plate = std::make_unique<GuiControl>(0, 0, "Inventory\\ContentsPanel.w9b",
                                              "Inventory\\ContentsPanel.w9b", std::string_view{});
    plate->OffsetX = 0;
    plate->OffsetY = Height + LayoutY(PlateGap);
    plate->X = X + plate->OffsetX;
    plate->Y = Y + plate->OffsetY;
    if (!plate->Width) plate->Width = LayoutX(PlateWidth);
    if (!plate->Height) plate->Height = LayoutY(PlateHeight);
    // Pockets without a layout to place them stand one below the other.
    float nextTop = 0;
    for (std::size_t i = 0; i < contents->Pockets().size(); ++i) {
        const w9::Pocket& pocket = contents->Pockets()[i];
        PocketRect rect{0, static_cast<int>(nextTop), pocket.Rules().Width * CellUnits,
                        pocket.Rules().Height * CellUnits};
        if (layout && i < layout->Pockets.size()) rect = layout->Pockets[i].Rect;
        nextTop = static_cast<float>(rect.Y + rect.H + 8);
        auto control = MakePocketControl(*plate, PlatePocketsLeft, PlatePocketsTop, rect);
        auto view = std::make_unique<PocketView>(m_Owner, static_cast<int>(i), *control, &holder);
        TakeOnPress(*control, view.get());
        m_ContentsViews.push_back(std::move(view));
        plate->AddChild(std::move(control));
    }
    auto close = MakePanelCloseButton(PlateWidth, [this] { m_CloseWanted = true; });
    plate->AddChild(std::move(close));
    m_Plate = plate.get();
    m_Holder = &holder;
    m_HolderName = holder.Type().Name;
    AddChild(std::move(plate));
}

void InventoryPanel::DrawContents() {
    if (!m_Plate) return;
    Monster* owner = FindMonsterById(m_Owner);
    if (m_CloseWanted || !owner || !owner->Inventory() || !Holds(*owner->Inventory(), m_Holder)) {
        m_CloseWanted = false;
        CloseContents();
        return;
    }
}

void InventoryPanel::Draw(float frameTime) {
    if (Hidden) return;
    DrawContents();
    GuiControl::Draw(frameTime);
    if (m_Plate)
        DrawSmallText(static_cast<float>(m_Plate->X + LayoutX(16)),
                      static_cast<float>(m_Plate->Y + LayoutY(9)), m_HolderName, TitleColour);
    Monster* owner = FindMonsterById(m_Owner);
    if (!owner) return;
    auto left = static_cast<float>(X);
    auto top = static_cast<float>(Y);
    DrawSmallText(left + static_cast<float>(LayoutX(16)), top + static_cast<float>(LayoutY(9)),
                  owner->Name(), TitleColour);
    if (const ItemContainer* inventory = owner->Inventory()) {
        std::string load = fmt::format("{:.1f} kg", inventory->GetWeight() / 1000.0);
        DrawSmallText(left + static_cast<float>(LayoutX(PanelWidth - 40)) -
                          static_cast<float>(SmallTextWidth(load)),
                      top + static_cast<float>(LayoutY(9)), load, CaptionColour);
    }
    DrawHoveredItem();
    const PocketLayout* doll = DollLayout();
    if (!doll) return;
    for (const auto& view : m_Views) {
        const w9::Pocket* pocket = view->GetPocket();
        if (!pocket) continue;
        const PocketRect& rect = doll->Pockets[static_cast<std::size_t>(view->PocketIndex())].Rect;
        DrawSmallText(left + static_cast<float>(LayoutX(static_cast<float>(rect.X))),
                      top + static_cast<float>(LayoutY(static_cast<float>(rect.Y) - CaptionRise)),
                      PocketCaption(pocket->Rules().Kind), CaptionColour);
    }
}

}  // namespace w9
