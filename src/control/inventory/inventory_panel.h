// The inventory panel of one character: a plate with the character's name and load, a close
// button, and a control for each pocket of the doll placed as the doll layout of the pocket file
// says, showing the pocket through its PocketView.
#pragma once

#include <memory>
#include <vector>

#include "control/controller/context_menu.h"
#include "control/inventory/pocket_view.h"
#include "gui/gui_control.h"

namespace w9 {

class ItemPanelHost;
class Monster;

class InventoryPanel : public GuiControl, public MenuContainerSource {
public:
    // The context menu offers to move the panel, which shows a character's inventory.
    int MenuContainerKind() const override { return InventoryContainerKind; }
    // At the layout point (x, y) of an 800 x 600 screen.
    InventoryPanel(Monster& owner, ItemPanelHost& host, float x, float y);
    ~InventoryPanel() override;

    void Draw(float frameTime) override;
    MonsterId Owner() const { return m_Owner; }
    GuiControl* CloseButton() const { return m_Close; }
    const std::vector<std::unique_ptr<PocketView>>& Views() const { return m_Views; }

private:
    // The line about the item under the pointer, or the carried one, along the bottom.
    void DrawHoveredItem();

    MonsterId m_Owner;
    GuiControl* m_Close = nullptr;
    std::vector<std::unique_ptr<PocketView>> m_Views;
};

}  // namespace w9
