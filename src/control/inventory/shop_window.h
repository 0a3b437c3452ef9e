// The shop screen: the trader's offers, the items the party puts up for sale, the balance of
// the deal and one button that makes it, beside the main mercenary's inventory. Money and items
// change hands together or not at all; leaving gives back what was not sold.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gui/gui_window.h"
#include "items/shop_economy.h"
#include "world/game_mode.h"

namespace w9 {

class Monster;
class ScrollBar;

class ShopWindow : public GuiWindow {
public:
    ShopWindow();
    ~ShopWindow() override;

    void Draw(float frameTime) override;
    bool OnKey(int code) override;
    void OnMouseWheel(float notches) override;

    // The trader of the shop (a shop of the economy of that name) and the greeting shown.
    void SetTrader(std::string name, std::string greeting);
    void SetReturnScreen(ScreenId screen) { m_Return = screen; }
    // One more (change 1) or one less (-1) of the offer's row in the basket, within its stock.
    void AddToBasket(int row, int change);
    // The shop's own item (the one at index) into the basket or out of it.
    void AddOwnItemToBasket(int index, bool add);
    // Puts the item into the sale list.
    void AddToSale(std::unique_ptr<Item> item);
    const DealOffer& Offer() const { return m_Offer; }
    // The balance of the deal as it stands: what the party gains, negative when it pays.
    int Balance() const;
    // Makes the deal; false (and nothing changed) when the party cannot pay for it.
    bool Deal();
    // The line under the balance: what the last deal, repair or order did.
    void ShowMessage(std::string text) { m_Message = std::move(text); }
    // Gives back the items for sale and returns to the screen it came from.
    void Leave();
    // The repairs and orders that are ready head the offers; a click on one hands it to the
    // main character for nothing. False when the row holds none.
    bool TakeReadyItem(int row);
    int ReadyCount() const;
    // The offers are the ready repairs and orders, the shop's own items, then its stock rows;
    // the list shows OfferRows of them from the first shown one.
    static constexpr int OfferRows = 11;
    int OfferCount() const;
    int FirstShownOffer() const { return m_FirstOffer; }
    // Moves the list by whole rows (negative: up); false when it is at that end already.
    bool ScrollOffers(int rows);
    // A click on a shown row (0 the top one): takes a ready item, or puts one more of the
    // offer into the basket (add) or one less.
    void ClickOffer(int shownRow, bool add);
    // The shop of the trader: the one of its name, else the first one.
    Shop* TradersShop() const { return FindTradersShop(); }

    // When the quest lets the cars take part, the trunks of the party's cars standing in the
    // sector are open beside the sale list: what they hold can be sold, and what is bought goes
    // into them when the trader's customer has no room for it. The rows of the open trunks, the
    // squad of each car with the item.
    struct TrunkRow {
        int Squad = -1;
        const Item* Stored = nullptr;
    };
    std::vector<TrunkRow> TrunkRows() const;
    static constexpr int TrunkRowsShown = 3;
    // The item of the trunk row goes into the sale list; false when there is none.
    bool SellFromTrunk(int row);

private:
    class OfferList;
    class SaleList;

    Shop* FindTradersShop() const;
    void DrawOffers();
    void DrawOffer(int offer, float x, float y, bool lit);
    void SyncOfferBar();
    void DrawSale();
    void ClickSale(int row);
    void GiveBackSale();
    void ClickTrunk(int row);
    void DrawTrunks();
    // The open trunks' trades: begun when the shop opens, kept at each deal and when it closes.
    void BeginCarTrades();
    void CommitCarTrades();
    // Into the trunk of the squad's car, when it trades and has room; false otherwise.
    bool PutIntoTrunk(int squad, std::unique_ptr<Item>& item);
    // Into the customer's pockets, else into an open trunk, else at his feet.
    void GiveToCustomer(Monster& customer, std::unique_ptr<Item> item, int squad = -1);

    std::string m_Trader;
    std::string m_Greeting;
    std::string m_Message;
    ScreenId m_Return = ScreenId::MainHud;
    DealOffer m_Offer;
    GuiControl* m_OfferControl = nullptr;
    GuiControl* m_SaleControl = nullptr;
    GuiControl* m_DealButton = nullptr;
    GuiControl* m_TrunkControl = nullptr;
    // The squads whose cars trade, and for each item of the sale list the car it came from (-1:
    // the customer's pockets).
    std::vector<int> m_TradingCars;
    std::vector<int> m_SaleFromCar;
    ScrollBar* m_OfferBar = nullptr;
    float m_OfferBarSetTo = 0;
    int m_FirstOffer = 0;
    std::unique_ptr<OfferList> m_OfferTarget;
    std::unique_ptr<SaleList> m_SaleTarget;
};

// Opens the shop screen for the trader, with the greeting. A visitor of the party who came to
// the trader becomes the main character, the one who trades: the shop shows his pockets and
// what the party buys goes into them.
void OpenShop(std::string_view trader, std::string_view greeting, Monster* visitor = nullptr);
// The item on the cursor goes into the open shop's sale list; false without one.
bool OfferCarriedItemForSale();

}  // namespace w9
