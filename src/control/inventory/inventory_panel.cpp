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

}  // namespace

InventoryPanel::InventoryPanel(Monster& owner, ItemPanelHost& host, float x, float y)
    : GuiControl(LayoutX(x), LayoutY(y), "Inventory\\Panel.w9b", "Inventory\\Panel.w9b", {}),
      m_Owner(owner.Id()) {
    if (const PocketLayout* doll = DollLayout()) {
        const ItemContainer* inventory = owner.Inventory();
        std::size_t count = inventory ? inventory->Pockets().size() : 0;
        for (std::size_t i = 0; i < doll->Pockets.size() && i < count; ++i) {
            const PocketRect& rect = doll->Pockets[i].Rect;
            auto control = std::make_unique<GuiControl>();
            control->OffsetX = LayoutX(static_cast<float>(rect.X));
            control->OffsetY = LayoutY(static_cast<float>(rect.Y));
            control->Width = LayoutX(static_cast<float>(rect.W));
            control->Height = LayoutY(static_cast<float>(rect.H));
            control->X = X + control->OffsetX;
            control->Y = Y + control->OffsetY;
            auto view = std::make_unique<PocketView>(m_Owner, static_cast<int>(i), *control);
            PocketView* raw = view.get();
            control->Pocket = raw;
            control->OnLeftPress = [raw](GuiControl&) {
                if (PlayerController* controller = FindPlayerController();
                    controller && !ItemOnCursor())
                    raw->PickAt(*controller, controller->CursorX(), controller->CursorY());
            };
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

void InventoryPanel::Draw(float frameTime) {
    if (Hidden) return;
    GuiControl::Draw(frameTime);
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
