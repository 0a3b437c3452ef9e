// The inventory panel of one character: a plate with the character's name and load, a close
// button, and a control for each pocket of the doll placed as the doll layout of the pocket file
// says, showing the pocket through its PocketView.
#pragma once

#include <memory>
#include <string>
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
    // Expanded, the panel shows beside the doll what the first pouch or pack holds.
    bool MenuShowsExpanded() const override { return m_Holder != nullptr; }
    bool MenuHasNested() const override;
    void MenuShowExpanded(bool expanded) override;
    // At the layout point (x, y) of an 800 x 600 screen.
    InventoryPanel(Monster& owner, ItemPanelHost& host, float x, float y);
    ~InventoryPanel() override;

    void Draw(float frameTime) override;
    MonsterId Owner() const { return m_Owner; }
    GuiControl* CloseButton() const { return m_Close; }
    const std::vector<std::unique_ptr<PocketView>>& Views() const { return m_Views; }

    // A plate beside the doll with the pockets of what the pouch or pack holds, by the layout
    // its contents were made from; another one opened closes the first.
    void OpenContents(const Item& holder);
    void CloseContents();
    // The pouch or pack shown, compared only; none.
    const Item* OpenedContents() const { return m_Holder; }
    GuiControl* ContentsPlate() const { return m_Plate; }
    const std::vector<std::unique_ptr<PocketView>>& ContentsViews() const {
        return m_ContentsViews;
    }

private:
    // The line about the item under the pointer, or the carried one, along the bottom.
    void DrawHoveredItem();
    // The plate closes by itself once its pack has left the owner's inventory.
    void DrawContents();

    MonsterId m_Owner;
    GuiControl* m_Close = nullptr;
    std::vector<std::unique_ptr<PocketView>> m_Views;
    const Item* m_Holder = nullptr;
    std::string m_HolderName;
    GuiControl* m_Plate = nullptr;
    bool m_CloseWanted = false;
    std::vector<std::unique_ptr<PocketView>> m_ContentsViews;
};

}  // namespace w9
