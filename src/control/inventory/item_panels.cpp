// The host of a screen's item panels.
#include "control/inventory/item_panels.h"

#include <algorithm>
#include <cmath>

#include "control/controller/player_controller.h"
#include "control/hud/main_hud.h"
#include "control/inventory/carried_item.h"
#include "control/inventory/ground_window.h"
#include "control/inventory/inventory_panel.h"
#include "control/inventory/item_info_screen.h"
#include "control/player_input.h"
#include "gui/gui_context.h"
#include "monster/monster.h"
#include "monster/selection.h"
#include "world/game_requests.h"

namespace w9 {

namespace {

// The host the screen carries, if any.
ItemPanelHost* HostOf(GuiWindow* screen) {
    return screen ? dynamic_cast<ItemPanelHost*>(screen->ItemPanel) : nullptr;
}

constexpr float GroundX = 212, GroundY = 40;
constexpr float InfoX = 380;

}  // namespace

ItemPanelHost::ItemPanelHost(GuiWindow& window) : m_Window(window) {}

ItemPanelHost::~ItemPanelHost() {
    if (m_Window.ItemPanel == this) m_Window.ItemPanel = nullptr;
    Children.Clear();
}

// Escape closes the information panel first, then the inventory.
GuiControl* ItemPanelHost::Frame() {
    if (InfoOpen()) return m_Info;
    return m_Inventory;
}
GuiControl* ItemPanelHost::CloseControl() {
    if (InfoOpen()) return m_Info->CloseButton();
    return m_Inventory ? m_Inventory->CloseButton() : nullptr;
}

bool ItemPanelHost::InfoOpen() const { return m_Info && !m_Info->Hidden; }

void ItemPanelHost::ShowItemInfo(const Item& item) {
    if (!m_Info) {
        auto info = std::make_unique<ItemInfoScreen>(InfoX, 0);
        m_Info = info.get();
        Children.Append(m_Info, std::move(info));
    }
    int width = m_Info->Width, height = m_Info->Height;
    if (m_Ground && !m_Ground->Hidden && dynamic_cast<MainHud*>(&m_Window)) {
        // Beside the ground-items window on the main screen: right of it when the panel fits
        // there, else left of it, at its top.
        int right = m_Ground->X + m_Ground->Width;
        m_Info->X = right + width <= ScreenWidth() ? right : m_Ground->X - width;
        m_Info->Y = std::max(0, m_Ground->Y);
    } else {
        // Next to the cursor, moved left or up so that the whole panel stays on the screen.
        int x = PointerX() + static_cast<int>(std::lround(20 * ScreenScaleX()));
        int y = PointerY() + static_cast<int>(std::lround(20 * ScreenScaleY()));
        m_Info->X = std::max(0, std::min(x, ScreenWidth() - width));
        m_Info->Y = std::max(0, std::min(y, ScreenHeight() - height));
    }
    m_Info->Hidden = false;
    m_Info->SetItem(&item, true);
}

void ItemPanelHost::PlaceInventory(float x, float y) {
    m_InventoryX = x;
    m_InventoryY = y;
}

namespace {

bool HoldsControl(const GuiControl& panel, const GuiControl* control) {
    if (!control) return false;
    for (std::size_t i = 0; i < panel.Children.Size(); ++i) {
        const GuiControl* child = panel.Children.At(i);
        if (child == control || HoldsControl(*child, control)) return true;
    }
    return false;
}

// A panel that goes between a press and its release takes the press with it.
void ForgetPressedControlIn(const GuiControl& panel) {
    if (PlayerController* controller = FindPlayerController()) controller->ForgetControlsIn(panel);
}

}  // namespace

void ItemPanelHost::Sync() {
    Monster* main = MainSelectedCharacter();
    bool inventory = m_InventoryWanted && main && main->Inventory();
    if (m_Inventory && (!inventory || m_Inventory->Owner() != main->Id())) {
        // What is carried from the old panel goes back before the panel goes; what was handed
        // to the new main mercenary stays on the cursor.
        if (ItemOnCursor() && HoldsControl(*m_Inventory, CarriedSource().Control))
            AbandonCarrying();
        ForgetPressedControlIn(*m_Inventory);
        Children.Remove(m_Inventory);
        m_Inventory = nullptr;
    }
    if (inventory && !m_Inventory) {
        auto panel = std::make_unique<InventoryPanel>(*main, *this, m_InventoryX, m_InventoryY);
        m_Inventory = panel.get();
        Children.Append(m_Inventory, std::move(panel));
    }
    bool ground = m_GroundWanted && main;
    if (m_Ground && !ground) {
        ForgetPressedControlIn(*m_Ground);
        Children.Remove(m_Ground);
        m_Ground = nullptr;
    }
    if (ground && !m_Ground) {
        auto window = std::make_unique<GroundWindow>(*this, GroundX, GroundY);
        m_Ground = window.get();
        Children.Append(m_Ground, std::move(window));
    }
    if (!m_InventoryWanted && !m_GroundWanted && ItemOnCursor()) AbandonCarrying();
    SyncHudButtons();
}

void ItemPanelHost::SyncHudButtons() {
    MainHud* hud = MainHudWindow();
    if (!hud || hud != &m_Window) return;
    auto show = [](GuiControl* button, bool open) {
        if (!button || button->Captured) return;
        button->Checked = button->Pressed = open;
    };
    show(hud->Slot(HudSlot::Inventory), m_InventoryWanted);
    show(hud->Slot(HudSlot::Ground), m_GroundWanted);
}

void ItemPanelHost::Draw(float frameTime) {
    Sync();
    for (std::size_t i = 0; i < Children.Size(); ++i) Children.At(i)->Draw(frameTime);
    DrawCarriedItem(frameTime);
}

std::unique_ptr<GuiControl> MakePanelCloseButton(float panelWidth, std::function<void()> onClose) {
    auto close = std::make_unique<GuiControl>(0, 0, "Inventory\\CloseBtn.w9b",
                                              "Inventory\\CloseBtn_Sel.w9b", std::string_view{});
    close->OffsetX = static_cast<int>(std::lround((panelWidth - 30) * ScreenScaleX()));
    close->OffsetY = static_cast<int>(std::lround(6 * ScreenScaleY()));
    close->OnLeftPress = [](GuiControl& c) { PressButton(c); };
    close->OnLeftRelease = [onClose = std::move(onClose)](GuiControl& c) {
        ReleaseButton(c);
        onClose();
    };
    return close;
}

ItemPanelHost* CurrentItemPanels() {
    GuiWindow* screen = CurrentScreen();
    if (!screen) return nullptr;
    if (ItemPanelHost* host = HostOf(screen)) return host;
    auto host = std::make_unique<ItemPanelHost>(*screen);
    ItemPanelHost* made = host.get();
    screen->ItemPanel = made;
    screen->Children.Append(made, std::move(host));
    return made;
}

bool IsInventoryOpen() {
    ItemPanelHost* host = HostOf(CurrentScreen());
    return host && host->InventoryOpen();
}

bool IsGroundWindowOpen() {
    ItemPanelHost* host = HostOf(CurrentScreen());
    return host && host->GroundOpen();
}

void OpenInventory() {
    if (ItemPanelHost* host = CurrentItemPanels()) host->SetInventoryOpen(true);
}

void CloseInventory() {
    if (ItemPanelHost* host = CurrentItemPanels()) host->SetInventoryOpen(false);
}

void OpenGroundWindow() {
    if (ItemPanelHost* host = CurrentItemPanels()) host->SetGroundOpen(true);
}

void CloseGroundWindow() {
    if (ItemPanelHost* host = CurrentItemPanels()) host->SetGroundOpen(false);
}

namespace {

// The information panel open on the current screen.
ItemInfoScreen* OpenInfoOfCurrentScreen() {
    ItemPanelHost* host = HostOf(CurrentScreen());
    return host && host->InfoOpen() ? host->Info() : nullptr;
}

}  // namespace

bool CloseItemInfo() {
    ItemInfoScreen* info = OpenInfoOfCurrentScreen();
    if (!info) return false;
    info->Close();
    return true;
}

bool OffersComparison(const Item& item) {
    ItemInfoScreen* info = OpenInfoOfCurrentScreen();
    return info && info->OffersComparisonWith(item);
}

bool CompareWithShownItem(const Item& item) {
    ItemInfoScreen* info = OpenInfoOfCurrentScreen();
    return info && info->OffersComparisonWith(item) && info->SetCompareItem(item);
}

bool PassItemToActiveScreen(const Item& item) {
    ItemPanelHost* host = CurrentItemPanels();
    if (!host) return false;
    host->ShowItemInfo(item);
    return true;
}

bool PassItemToActiveScreen(const Item& item, const Monster& owner) {
    if (!PassItemToActiveScreen(item)) return false;
    CurrentItemPanels()->Info()->SetSource(owner.Id(), &item);
    return true;
}

void DrawItemModelView() {
    if (ItemInfoScreen* info = OpenInfoOfCurrentScreen()) info->RenderModelView();
}

bool ScrollHudPanel(float amount) {
    ItemInfoScreen* info = OpenInfoOfCurrentScreen();
    return info && info->Scroll(amount);
}

bool ScrollGroundWindowAt(int x, int y, float notches) {
    if (!IsGroundWindowOpen() || notches == 0) return false;
    GroundWindow* ground = HostOf(CurrentScreen())->Ground();
    if (!ground || !ground->Covers(x, y)) return false;
    int rows = static_cast<int>(std::lround(notches));
    if (rows == 0) rows = notches > 0 ? 1 : -1;
    ground->Scroll(-rows);
    return true;
}

}  // namespace w9
