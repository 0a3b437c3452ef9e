#include "support/pocket_points.h"

#include "control/inventory/inventory_panel.h"
#include "control/inventory/item_panels.h"
#include "control/inventory/pocket_view.h"
#include "gui/gui_control.h"

namespace w9 {

PocketView* InventoryPocketView(PocketKind kind) {
    ItemPanelHost* panels = CurrentItemPanels();
    InventoryPanel* panel = panels ? panels->Inventory() : nullptr;
    if (!panel) return nullptr;
    for (const auto& view : panel->Views())
        if (view->GetPocket() && view->GetPocket()->Rules().Kind == kind) return view.get();
    return nullptr;
}

void PocketCellPoint(const PocketView& view, int cellX, int cellY, int& x, int& y) {
    const Pocket& pocket = *view.GetPocket();
    const GuiControl& control = view.Control();
    x = control.X + (2 * cellX + 1) * control.Width / (2 * pocket.Rules().Width);
    y = control.Y + (2 * cellY + 1) * control.Height / (2 * pocket.Rules().Height);
}

}  // namespace w9
