// The shop screen.
#include "control/inventory/shop_window.h"

#include <fmt/format.h>

#include <cmath>

#include "control/controller/cursor_targets.h"
#include "control/controller/player_controller.h"
#include "control/inventory/carried_item.h"
#include "control/inventory/inventory_panel.h"
#include "control/inventory/item_panels.h"
#include "control/inventory/item_pictures.h"
#include "control/talk.h"
#include "core/base/installed.h"
#include "gui/gui_context.h"
#include "gui/scroll_bar.h"
#include "items/container.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "monster/monster.h"
#include "monster/selection.h"
#include "platform/system/virtual_keys.h"
#include "render/textures/texture_cache.h"
#include "strategy/squads/strat_car.h"
#include "strategy/strat_squad.h"
#include "world/game_requests.h"

namespace w9 {

namespace {

constexpr Argb TitleColour = 0xFFFFDB8Eu;
constexpr Argb TextColour = 0xFFEFE2C0u;
constexpr Argb DimColour = 0xFF8A8466u;
constexpr Argb GainColour = 0xFF7FBF4Au;
constexpr Argb PayColour = 0xFFE0A040u;
constexpr Argb WarnColour = 0xFFE05A3Au;

constexpr float OfferLeft = 24, OfferTop = 92, RowWidth = 320, RowHeight = 27;
constexpr int OfferRows = ShopWindow::OfferRows;
// The offers' scroll bar stands right of the rows, its arrows at the list's top and foot.
constexpr float BarLeft = OfferLeft + RowWidth + 6, ArrowSize = 16;
constexpr float SaleLeft = 430, SaleTop = 352, SaleWidth = 360;
constexpr int SaleRows = 4;
// The open trunks stand under the sale list, their rows under a title line.
constexpr float TrunkTop = SaleTop + RowHeight * SaleRows + 46, TrunkRowsTop = TrunkTop + 16;
constexpr int TrunkRowsShown = ShopWindow::TrunkRowsShown;

// The car of the party's squad of that id, when it stands in the loaded sector.
StratCar* CarOfSquadHere(int squadId) {
    const Level* level = CurrentLevel();
    if (!level) return nullptr;
    for (const auto& squad : StratSquads()) {
        if (squad->Id() == squadId && squad->SectorId == level->SectorIndex()) return squad->Car();
    }
    return nullptr;
}

int LayoutX(float x) { return static_cast<int>(std::lround(x * ScreenScaleX())); }
int LayoutY(float y) { return static_cast<int>(std::lround(y * ScreenScaleY())); }
float FX(float x) { return x * ScreenScaleX(); }
float FY(float y) { return y * ScreenScaleY(); }

TextureResource* ShopPicture(std::string_view name) { return GetBmpTexture(name, "HUD\\Shop\\"); }

int RowAt(const GuiControl& list, int y, int rows) {
    if (y < list.Y) return -1;
    int row = static_cast<int>(static_cast<float>(y - list.Y) / FY(RowHeight));
    return row < rows ? row : -1;
}

// A row of one of the party's lists: the item's picture, its name and what the shop pays for it.
void DrawItemRow(const GuiControl& list, int row, const Item& item, const Shop* shop,
                 Argb priceColour) {
    float x = static_cast<float>(list.X);
    float y = static_cast<float>(list.Y) + FY(RowHeight) * static_cast<float>(row);
    DrawStretched(ShopPicture("Row.w9b"), x, y, static_cast<float>(list.Width), FY(RowHeight - 1));
    DrawItemPicture(item, x + 2, y + 1, FX(44), FY(RowHeight - 3));
    DrawSmallText(x + FX(52), y + FY(8), item.Type().Name, TextColour);
    if (shop)
        DrawSmallText(x + FX(250), y + FY(8),
                      fmt::format("$ {}", GameEconomy().SellPrice(*shop, item)), priceColour);
}

std::unique_ptr<GuiControl> ListControl(float x, float y, float width, int rows) {
    auto list = std::make_unique<GuiControl>();
    list->X = LayoutX(x);
    list->Y = LayoutY(y);
    list->Width = LayoutX(width);
    list->Height = LayoutY(RowHeight * static_cast<float>(rows));
    return list;
}

}  // namespace

// Items dropped on the offers go back to the party: the trader takes nothing unasked.
class ShopWindow::OfferList : public ItemDropTarget {
public:
    void Draw(GuiControl&, float) override {}
    bool DropCarried(PlayerController&, int, int) override { return false; }
};

// Items dropped on the sale list are put up for sale.
class ShopWindow::SaleList : public ItemDropTarget {
public:
    explicit SaleList(ShopWindow& shop) : m_Shop(shop) {}
    void Draw(GuiControl&, float) override {}
    bool DropCarried(PlayerController& controller, int, int) override {
        if (!ItemOnCursor()) return false;
        m_Shop.AddToSale(TakeCarriedItem());
        EndCarrying(controller);
        return true;
    }

private:
    ShopWindow& m_Shop;
};

ShopWindow::ShopWindow()
    : GuiWindow(static_cast<int>(ScreenId::Shop)),
      m_OfferTarget(std::make_unique<OfferList>()),
      m_SaleTarget(std::make_unique<SaleList>(*this)) {
    auto back =
        std::make_unique<GuiControl>(0, 0, "Shop\\Back.w9b", "Shop\\Back.w9b", std::string_view{});
    DefaultControl = AddControl(std::move(back));

    auto offers = ListControl(OfferLeft, OfferTop, RowWidth, OfferRows);
    offers->Pocket = m_OfferTarget.get();
    offers->OnLeftPress = [this](GuiControl& c) {
        if (!ItemOnCursor()) ClickOffer(RowAt(c, PointerY(), OfferRows), true);
    };
    offers->OnRightPress = [this](GuiControl& c) {
        if (!ItemOnCursor()) ClickOffer(RowAt(c, PointerY(), OfferRows), false);
    };
    m_OfferControl = AddControl(std::move(offers));

    auto bar = std::make_unique<ScrollBar>(LayoutX(BarLeft), LayoutY(OfferTop + ArrowSize),
                                           "Shop\\ShScrContainer.w9b", std::string_view{});
    bar->Vertical = true;
    bar->WholeNumbers = true;
    bar->ArrowStep = 1;
    bar->Thumb = ShopPicture("ShScroller.w9b");
    bar->ThumbPressed = ShopPicture("ShScroller_Pressed.w9b");
    bar->AddArrowButtons("Shop\\ShScrollUp.w9b", "Shop\\ShScrollUp_Pressed.w9b",
                         "Shop\\ShScrollDown.w9b", "Shop\\ShScrollDown_Pressed.w9b");
    m_OfferBar = static_cast<ScrollBar*>(AddControl(std::move(bar)));

    auto sale = ListControl(SaleLeft + 10, SaleTop + 28, SaleWidth - 20, SaleRows);
    sale->Pocket = m_SaleTarget.get();
    sale->OnLeftPress = [this](GuiControl& c) {
        if (!ItemOnCursor()) ClickSale(RowAt(c, PointerY(), SaleRows));
    };
    m_SaleControl = AddControl(std::move(sale));

    auto trunks = ListControl(SaleLeft + 10, TrunkRowsTop, SaleWidth - 20, TrunkRowsShown);
    trunks->OnLeftPress = [this](GuiControl& c) {
        if (!ItemOnCursor()) ClickTrunk(RowAt(c, PointerY(), TrunkRowsShown));
    };
    trunks->Hidden = true;
    m_TrunkControl = AddControl(std::move(trunks));

    auto deal = std::make_unique<GuiControl>(LayoutX(24), LayoutY(520), "Shop\\DealBtn.w9b",
                                             "Shop\\DealBtn_Sel.w9b", std::string_view{});
    deal->Picture.Disabled = GetBmpTexture("DealBtn_Dis.w9b", "HUD\\Shop\\");
    deal->OnLeftPress = [](GuiControl& c) { PressButton(c); };
    deal->OnLeftRelease = [this](GuiControl& c) {
        ReleaseButton(c);
        Deal();
    };
    m_DealButton = AddControl(std::move(deal));

    auto leave = std::make_unique<GuiControl>(LayoutX(194), LayoutY(520), "Shop\\LeaveBtn.w9b",
                                              "Shop\\LeaveBtn_Sel.w9b", std::string_view{});
    leave->OnLeftPress = [](GuiControl& c) { PressButton(c); };
    leave->OnLeftRelease = [this](GuiControl& c) {
        ReleaseButton(c);
        Leave();
    };
    AddControl(std::move(leave));
}

ShopWindow::~ShopWindow() {
    GiveBackSale();
    CommitCarTrades();
    Children.Clear();
}

void ShopWindow::SetTrader(std::string name, std::string greeting) {
    m_Trader = std::move(name);
    m_Greeting = std::move(greeting);
    m_Offer.Buying.clear();
    m_Offer.BuyingItems.clear();
    m_FirstOffer = 0;
    BeginCarTrades();
}

void ShopWindow::BeginCarTrades() {
    CommitCarTrades();
    const Level* level = CurrentLevel();
    if (!GameEconomy().CarItemsInTrade || !level) return;
    for (const auto& squad : StratSquads()) {
        StratCar* car = squad->Car();
        if (!car || squad->SectorId != level->SectorIndex() || car->Trading()) continue;
        car->BeginTrade();
        m_TradingCars.push_back(squad->Id());
    }
}

void ShopWindow::CommitCarTrades() {
    for (int squad : m_TradingCars) {
        if (StratCar* car = CarOfSquadHere(squad)) car->CommitTrade();
    }
    m_TradingCars.clear();
}

std::vector<ShopWindow::TrunkRow> ShopWindow::TrunkRows() const {
    std::vector<TrunkRow> rows;
    for (int squad : m_TradingCars) {
        const StratCar* car = CarOfSquadHere(squad);
        if (!car) continue;
        for (const TrunkItem& entry : car->Trunk()) rows.push_back({squad, entry.Stored.get()});
    }
    return rows;
}

bool ShopWindow::SellFromTrunk(int row) {
    std::vector<TrunkRow> rows = TrunkRows();
    if (row < 0 || row >= static_cast<int>(rows.size())) return false;
    const TrunkRow& chosen = rows[static_cast<std::size_t>(row)];
    StratCar* car = CarOfSquadHere(chosen.Squad);
    std::unique_ptr<Item> item = car ? car->RemoveFromTrunk(*chosen.Stored) : nullptr;
    if (!item) return false;
    AddToSale(std::move(item));
    m_SaleFromCar.back() = chosen.Squad;
    return true;
}

void ShopWindow::ClickTrunk(int row) { SellFromTrunk(row); }

bool ShopWindow::PutIntoTrunk(int squad, std::unique_ptr<Item>& item) {
    if (std::find(m_TradingCars.begin(), m_TradingCars.end(), squad) == m_TradingCars.end())
        return false;
    StratCar* car = CarOfSquadHere(squad);
    return car && car->AddToTrunk(item, 0);
}

void ShopWindow::GiveToCustomer(Monster& customer, std::unique_ptr<Item> item, int squad) {
    if (squad >= 0 && PutIntoTrunk(squad, item)) return;
    ItemContainer* inventory = customer.Inventory();
    if (inventory && inventory->Put(item)) return;
    for (int car : m_TradingCars) {
        if (PutIntoTrunk(car, item)) return;
    }
    customer.DropItemAtFeet(std::move(item));
}

Shop* ShopWindow::FindTradersShop() const {
    ShopEconomy& economy = GameEconomy();
    if (Shop* shop = economy.FindShop(m_Trader)) return shop;
    // A trader without a shop of its own name sells from the first one.
    return economy.Shops.empty() ? nullptr : &economy.Shops.front();
}

int ShopWindow::ReadyCount() const { return static_cast<int>(GameEconomy().ReadyItems().size()); }

int ShopWindow::OfferCount() const {
    const Shop* shop = FindTradersShop();
    int count = ReadyCount();
    if (shop) count += static_cast<int>(shop->Items.size() + shop->Rows.size());
    return count;
}

bool ShopWindow::ScrollOffers(int rows) {
    int last = std::max(0, OfferCount() - OfferRows);
    int first = std::clamp(m_FirstOffer + rows, 0, last);
    if (first == m_FirstOffer) return false;
    m_FirstOffer = first;
    return true;
}

void ShopWindow::ClickOffer(int shownRow, bool add) {
    const Shop* shop = FindTradersShop();
    if (shownRow < 0 || !shop) return;
    int offer = m_FirstOffer + shownRow;
    int ready = ReadyCount();
    if (offer < ready) {
        if (add) TakeReadyItem(offer);
        return;
    }
    offer -= ready;
    int own = static_cast<int>(shop->Items.size());
    if (offer < own) return AddOwnItemToBasket(offer, add);
    AddToBasket(offer - own, add ? 1 : -1);
}

void ShopWindow::AddOwnItemToBasket(int index, bool add) {
    Shop* shop = FindTradersShop();
    if (!shop || index < 0 || index >= static_cast<int>(shop->Items.size())) return;
    const Item* item = shop->Items[static_cast<std::size_t>(index)].get();
    auto& basket = m_Offer.BuyingItems;
    auto found = std::find(basket.begin(), basket.end(), item);
    m_Message.clear();
    if (add && found == basket.end()) basket.push_back(item);
    if (!add && found != basket.end()) basket.erase(found);
}

void ShopWindow::OnMouseWheel(float notches) {
    if (notches == 0 || !m_OfferControl) return;
    if (PointerX() < m_OfferControl->X || PointerX() >= LayoutX(BarLeft + ArrowSize) ||
        PointerY() < m_OfferControl->Y || PointerY() >= m_OfferControl->Y + m_OfferControl->Height)
        return;
    // A notch away from the player moves the list up, towards its first offers.
    ScrollOffers(notches > 0 ? -1 : 1);
}

bool ShopWindow::TakeReadyItem(int row) {
    std::vector<const Item*> ready = GameEconomy().ReadyItems();
    Monster* main = MainSelectedCharacter();
    if (!main || row < 0 || row >= static_cast<int>(ready.size())) return false;
    std::unique_ptr<Item> item = GameEconomy().TakeReady(ready[static_cast<std::size_t>(row)]);
    if (!item) return false;
    m_Message = fmt::format("Received {}", item->Type().Name);
    ItemContainer* inventory = main->Inventory();
    if (!inventory || !inventory->Put(item)) main->DropItemAtFeet(std::move(item));
    return true;
}

void ShopWindow::AddToSale(std::unique_ptr<Item> item) {
    if (item) {
        m_Offer.Selling.push_back(std::move(item));
        m_SaleFromCar.push_back(-1);
    }
    m_Message.clear();
}

int ShopWindow::Balance() const {
    int balance = 0;
    const Shop* shop = FindTradersShop();
    if (!shop || !GameEconomy().PriceDeal(*shop, m_Offer, balance)) return 0;
    return balance;
}

void ShopWindow::AddToBasket(int row, int change) {
    Shop* shop = FindTradersShop();
    if (!shop || row < 0 || row >= static_cast<int>(shop->Rows.size())) return;
    m_Message.clear();
    for (auto it = m_Offer.Buying.begin(); it != m_Offer.Buying.end(); ++it) {
        if (it->Row != row) continue;
        it->Count =
            std::clamp(it->Count + change, 0, shop->Rows[static_cast<std::size_t>(row)].Stock);
        if (it->Count == 0) m_Offer.Buying.erase(it);
        return;
    }
    if (change > 0 && shop->Rows[static_cast<std::size_t>(row)].Stock > 0 &&
        shop->Rows[static_cast<std::size_t>(row)].Available)
        m_Offer.Buying.push_back({row, 1});
}

void ShopWindow::ClickSale(int row) {
    PlayerController* controller = FindPlayerController();
    Monster* main = MainSelectedCharacter();
    if (!controller || !main || row < 0 || row >= static_cast<int>(m_Offer.Selling.size())) return;
    std::unique_ptr<Item> item = std::move(m_Offer.Selling[static_cast<std::size_t>(row)]);
    m_Offer.Selling.erase(m_Offer.Selling.begin() + row);
    const int car = m_SaleFromCar[static_cast<std::size_t>(row)];
    m_SaleFromCar.erase(m_SaleFromCar.begin() + row);
    // What came from a trunk goes back into it.
    if (car >= 0 && PutIntoTrunk(car, item)) return;
    CarriedItemSource source{
        CarriedItemSource::Place::ShopSale, main->Id(), -1, 0, 0, m_SaleControl};
    int grabX = -LayoutX(ItemCellSize * static_cast<float>(item->Type().CellsWide) / 2);
    int grabY = -LayoutY(ItemCellSize * static_cast<float>(item->Type().CellsHigh) / 2);
    PickUpItem(*controller, std::move(item), source, grabX, grabY);
}

bool ShopWindow::Deal() {
    Shop* shop = FindTradersShop();
    Monster* main = MainSelectedCharacter();
    if (!shop || !main) return false;
    if (m_Offer.Buying.empty() && m_Offer.BuyingItems.empty() && m_Offer.Selling.empty())
        return false;
    DealResult result = GameEconomy().MakeDeal(*shop, m_Offer);
    if (!result.Done) {
        m_Message = "Not enough money for this deal";
        return false;
    }
    m_Offer.Buying.clear();
    m_Offer.BuyingItems.clear();
    m_SaleFromCar.clear();
    for (std::unique_ptr<Item>& item : result.Bought) GiveToCustomer(*main, std::move(item));
    // The trunks keep what the deal left in them.
    BeginCarTrades();
    m_Message = result.Balance < 0 ? "Paid $ " + FormatMoney(-result.Balance)
                                   : "Received $ " + FormatMoney(result.Balance);
    return true;
}

void ShopWindow::GiveBackSale() {
    Monster* main = MainSelectedCharacter();
    for (std::size_t i = 0; i < m_Offer.Selling.size(); ++i) {
        std::unique_ptr<Item>& item = m_Offer.Selling[i];
        const int car = i < m_SaleFromCar.size() ? m_SaleFromCar[i] : -1;
        if (!item || (car >= 0 && PutIntoTrunk(car, item))) continue;
        if (main) GiveToCustomer(*main, std::move(item));
    }
    m_Offer.Selling.clear();
    m_SaleFromCar.clear();
}

void ShopWindow::Leave() {
    if (ItemOnCursor()) return;
    GiveBackSale();
    CommitCarTrades();
    m_Offer.Buying.clear();
    m_Offer.BuyingItems.clear();
    SwitchScreen(m_Return);
}

bool ShopWindow::OnKey(int code) {
    if (code == VirtualKey::Escape) {
        // The information panel closes first; the next Escape leaves the shop.
        if (!CloseItemInfo()) Leave();
        return true;
    }
    return GuiWindow::OnKey(code);
}

void ShopWindow::SyncOfferBar() {
    int last = std::max(0, OfferCount() - OfferRows);
    // The bar moved since it was last set: by its thumb or an arrow.
    if (m_OfferBar->Position != m_OfferBarSetTo)
        m_FirstOffer = static_cast<int>(m_OfferBar->Maximum - std::lround(m_OfferBar->Position));
    m_FirstOffer = std::clamp(m_FirstOffer, 0, last);
    // The bar reads from its foot: its top end is the list's first offer.
    m_OfferBar->Minimum = 0;
    m_OfferBar->Maximum = static_cast<float>(last);
    m_OfferBar->Position = m_OfferBarSetTo = static_cast<float>(last - m_FirstOffer);
    m_OfferBar->UpdateVisibility();
}

void ShopWindow::DrawOffer(int offer, float x, float y, bool lit) {
    const Shop* shop = FindTradersShop();
    float textY = y + FY(8);
    DrawStretched(ShopPicture(lit ? "RowLit.w9b" : "Row.w9b"), x, y, FX(RowWidth),
                  FY(RowHeight - 1));
    std::vector<const Item*> ready = GameEconomy().ReadyItems();
    if (offer < static_cast<int>(ready.size())) {
        // A repair or an order waiting for the party: it is theirs for the taking.
        const Item& item = *ready[static_cast<std::size_t>(offer)];
        DrawItemPicture(item, x + 2, y + 1, FX(44), FY(RowHeight - 3));
        DrawSmallText(x + FX(52), textY, item.Type().Name, TextColour);
        DrawSmallText(x + FX(228), textY, "yours", GainColour);
        return;
    }
    offer -= static_cast<int>(ready.size());
    if (offer < static_cast<int>(shop->Items.size())) {
        // One of the shop's own items, sold as it is.
        const Item& item = *shop->Items[static_cast<std::size_t>(offer)];
        bool inBasket = std::find(m_Offer.BuyingItems.begin(), m_Offer.BuyingItems.end(), &item) !=
                        m_Offer.BuyingItems.end();
        DrawItemPicture(item, x + 2, y + 1, FX(44), FY(RowHeight - 3));
        DrawSmallText(x + FX(52), textY, item.Type().Name, TextColour);
        DrawSmallText(x + FX(184), textY,
                      fmt::format("{}%", static_cast<int>(std::lround(100 * item.GetCondition()))),
                      DimColour);
        DrawSmallText(x + FX(228), textY, fmt::format("$ {}", GameEconomy().BuyPrice(*shop, item)),
                      TextColour);
        if (inBasket) DrawSmallText(x + FX(290), textY, "+1", GainColour);
        return;
    }
    offer -= static_cast<int>(shop->Items.size());
    const ShopRow& row = shop->Rows[static_cast<std::size_t>(offer)];
    Item sample(*row.Type);
    DrawItemPicture(sample, x + 2, y + 1, FX(44), FY(RowHeight - 3));
    int basket = 0;
    for (const DealOffer::Purchase& purchase : m_Offer.Buying)
        if (purchase.Row == offer) basket += purchase.Count;
    DrawSmallText(x + FX(52), textY, row.Type->Name, row.Stock > 0 ? TextColour : DimColour);
    DrawSmallText(x + FX(196), textY, fmt::format("x{}", row.Stock), DimColour);
    DrawSmallText(x + FX(228), textY, fmt::format("$ {}", GameEconomy().BuyPrice(row)), TextColour);
    if (basket > 0) DrawSmallText(x + FX(290), textY, fmt::format("+{}", basket), GainColour);
}

void ShopWindow::DrawOffers() {
    DrawSmallText(FX(OfferLeft), FY(OfferTop - 18),
                  "FOR SALE  (left click: buy one, right: one less)", DimColour);
    if (!FindTradersShop()) return;
    int hovered = RowAt(*m_OfferControl, PointerY(), OfferRows);
    if (PointerX() < m_OfferControl->X || PointerX() >= m_OfferControl->X + m_OfferControl->Width)
        hovered = -1;
    int count = OfferCount();
    for (int i = 0; i < OfferRows && m_FirstOffer + i < count; ++i) {
        float y = static_cast<float>(m_OfferControl->Y) + FY(RowHeight) * static_cast<float>(i);
        DrawOffer(m_FirstOffer + i, static_cast<float>(m_OfferControl->X), y, i == hovered);
    }
}

void ShopWindow::DrawSale() {
    DrawStretched(ShopPicture("ListPanel.w9b"), FX(SaleLeft), FY(SaleTop), FX(SaleWidth),
                  FY(RowHeight * SaleRows + 40));
    DrawSmallText(FX(SaleLeft + 16), FY(SaleTop + 9), "TO SELL  (drop items here)", TitleColour);
    const Shop* shop = FindTradersShop();
    for (int i = 0; i < static_cast<int>(m_Offer.Selling.size()) && i < SaleRows; ++i)
        DrawItemRow(*m_SaleControl, i, *m_Offer.Selling[static_cast<std::size_t>(i)], shop,
                    GainColour);
    if (m_Offer.Selling.size() > SaleRows)
        DrawSmallText(FX(SaleLeft + 16), FY(SaleTop + 30 + RowHeight * SaleRows),
                      fmt::format("and {} more", m_Offer.Selling.size() - SaleRows), DimColour);
}

void ShopWindow::DrawTrunks() {
    m_TrunkControl->Hidden = m_TradingCars.empty();
    if (m_TradingCars.empty()) return;
    std::vector<TrunkRow> rows = TrunkRows();
    std::string title = "IN THE CAR  (click: put up for sale)";
    if (rows.size() > TrunkRowsShown)
        title += fmt::format("  {} more", rows.size() - TrunkRowsShown);
    DrawSmallText(FX(SaleLeft + 16), FY(TrunkTop), title, TitleColour);
    if (rows.empty()) {
        DrawSmallText(FX(SaleLeft + 16), FY(TrunkRowsTop + 8), "empty", DimColour);
        return;
    }
    const Shop* shop = FindTradersShop();
    for (int i = 0; i < static_cast<int>(rows.size()) && i < TrunkRowsShown; ++i)
        DrawItemRow(*m_TrunkControl, i, *rows[static_cast<std::size_t>(i)].Stored, shop, DimColour);
}

void ShopWindow::Draw(float frameTime) {
    if (Hidden()) return;
    if (ItemPanelHost* host = CurrentItemPanels(); host && CurrentWindow() == this) {
        host->PlaceInventory(430, 40);
        host->SetInventoryOpen(true);
        // The inventory stays open beside the lists as long as the shop.
        if (InventoryPanel* panel = host->Inventory()) panel->CloseButton()->Hidden = true;
    }
    m_DealButton->Disabled =
        m_Offer.Buying.empty() && m_Offer.BuyingItems.empty() && m_Offer.Selling.empty();
    SyncOfferBar();
    GuiWindow::Draw(frameTime);
    DrawSmallText(FX(24), FY(20), m_Trader.empty() ? std::string("Trader") : m_Trader, TitleColour);
    if (!m_Greeting.empty()) DrawSmallText(FX(24), FY(40), "\"" + m_Greeting + "\"", TextColour);
    DrawOffers();
    DrawSale();
    DrawTrunks();
    int balance = Balance();
    int money = GameEconomy().Money;
    DrawSmallText(FX(24), FY(420), "Money: $ " + FormatMoney(money), TextColour);
    if (balance != 0)
        DrawSmallText(FX(24), FY(440),
                      balance < 0 ? "You pay $ " + FormatMoney(-balance)
                                  : "You receive $ " + FormatMoney(balance),
                      balance < 0 ? PayColour : GainColour);
    if (money + balance < 0)
        DrawSmallText(FX(24), FY(460), "Not enough money", WarnColour);
    else if (!m_Message.empty())
        DrawSmallText(FX(24), FY(460), m_Message, TextColour);
}

namespace {

// An armed explosive in someone's pockets: no trader lets the party in with it.
bool PartyCarriesArmedItem() {
    for (const Monster* member : LocalSideMembers()) {
        const ItemContainer* inventory = member ? member->Inventory() : nullptr;
        if (!inventory) continue;
        for (const Pocket& pocket : inventory->Pockets())
            for (const PlacedItem& placed : pocket.Items())
                if (placed.Held && placed.Held->Explosive && placed.Held->Explosive->Armed)
                    return true;
    }
    return false;
}

}  // namespace

void OpenShop(std::string_view trader, std::string_view greeting, Monster* visitor) {
    // A shop asked for by a dialogue opens when the talk is over.
    if (OpenShopAfterTalk(trader, greeting)) return;
    if (ItemOnCursor() || PartyCarriesArmedItem()) return;
    if (visitor && visitor != MainSelectedCharacter()) {
        std::vector<Monster*> members = LocalSideMembers();
        if (std::find(members.begin(), members.end(), visitor) != members.end())
            SelectMainCharacter(visitor);
    }
    if (!SwitchScreen(ScreenId::Shop)) return;
    if (auto* shop = dynamic_cast<ShopWindow*>(CurrentScreen()))
        shop->SetTrader(std::string(trader), std::string(greeting));
}

bool OfferCarriedItemForSale() {
    auto* shop = dynamic_cast<ShopWindow*>(CurrentScreen());
    if (!shop || !ItemOnCursor()) return false;
    shop->AddToSale(TakeCarriedItem());
    return true;
}

}  // namespace w9
