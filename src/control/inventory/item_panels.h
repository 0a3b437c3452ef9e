// The item panels of a screen: the inventory panel of the main selected mercenary (its doll,
// hands, vest, belt and backpack) and the ground-items window of what lies near it. One host
// control at the tail of the screen's controls keeps them, rebuilds the inventory when the main
// mercenary changes, and draws the carried item over everything. The main HUD's inventory and
// ground buttons open and close them; the shop shows the inventory beside its lists.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "gui/gui_window.h"
#include "world/monster_id.h"

namespace w9 {

class GroundWindow;
class InventoryPanel;
class Item;
class ItemInfoScreen;

class ItemPanelHost : public GuiControl, public WindowPanel {
public:
    explicit ItemPanelHost(GuiWindow& window);
    ~ItemPanelHost() override;

    GuiWindow& Window() const { return m_Window; }
    void Draw(float frameTime) override;
    GuiControl* Frame() override;
    GuiControl* CloseControl() override;

    bool InventoryOpen() const { return m_InventoryWanted; }
    bool GroundOpen() const { return m_GroundWanted; }
    // Takes effect at the next draw, never inside a control's own callback.
    void SetInventoryOpen(bool open) { m_InventoryWanted = open; }
    void SetGroundOpen(bool open) { m_GroundWanted = open; }
    // Layout units of the inventory panel's corner.
    void PlaceInventory(float x, float y);
    InventoryPanel* Inventory() const { return m_Inventory; }
    GroundWindow* Ground() const { return m_Ground; }
    // The information panel, made on first use; it opens next to the cursor, kept inside the
    // screen, showing the item.
    ItemInfoScreen* Info() const { return m_Info; }
    void ShowItemInfo(const Item& item);
    bool InfoOpen() const;
    // Builds or drops the panels as asked, for the main mercenary of now.
    void Sync();

private:
    void SyncHudButtons();

    GuiWindow& m_Window;
    bool m_InventoryWanted = false;
    bool m_GroundWanted = false;
    float m_InventoryX = 430;
    float m_InventoryY = 40;
    InventoryPanel* m_Inventory = nullptr;
    GroundWindow* m_Ground = nullptr;
    ItemInfoScreen* m_Info = nullptr;
};

// Closes the information panel of the current screen; false when none was open.
bool CloseItemInfo();
// Whether the open information panel of the current screen could compare the item with the
// weapon it shows, and the comparison itself; false when nothing was compared.
bool OffersComparison(const Item& item);
bool CompareWithShownItem(const Item& item);

// The close button in the top right corner of a panel of that layout width.
std::unique_ptr<GuiControl> MakePanelCloseButton(float panelWidth, std::function<void()> onClose);

// The host of the current screen, made and added to it on first use; null without a screen.
ItemPanelHost* CurrentItemPanels();

bool IsInventoryOpen();
void OpenInventory();
void CloseInventory();
bool IsGroundWindowOpen();
void OpenGroundWindow();
void CloseGroundWindow();
// The mouse wheel over the open ground-items window scrolls its list, a row per notch (away from
// the player shows earlier rows). True when the wheel was over the window, so that nothing else
// takes it.
bool ScrollGroundWindowAt(int x, int y, float notches);

}  // namespace w9
