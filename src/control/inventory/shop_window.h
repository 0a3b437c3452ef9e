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

class ShopWindow : public GuiWindow {
public:
    ShopWindow();
    ~ShopWindow() override;

    void Draw(float frameTime) override;
    bool OnKey(int code) override;

    // The trader of the shop (a shop of the economy of that name) and the greeting shown.
    void SetTrader(std::string name, std::string greeting);
    void SetReturnScreen(ScreenId screen) { m_Return = screen; }
    // One more (change 1) or one less (-1) of the offer's row in the basket, within its stock.
    void AddToBasket(int row, int change);
    // Puts the item into the sale list.
    void AddToSale(std::unique_ptr<Item> item);
    const DealOffer& Offer() const { return m_Offer; }
    // The balance of the deal as it stands: what the party gains, negative when it pays.
    int Balance() const;
    // Makes the deal; false (and nothing changed) when the party cannot pay for it.
    bool Deal();
    // Gives back the items for sale and returns to the screen it came from.
    void Leave();
    // The repairs and orders that are ready head the offers; a click on one hands it to the
    // main character for nothing. False when the row holds none.
    bool TakeReadyItem(int row);
    int ReadyCount() const;
    // The shop of the trader: the one of its name, else the first one.
    Shop* TradersShop() const { return FindTradersShop(); }

private:
    class OfferList;
    class SaleList;

    Shop* FindTradersShop() const;
    void DrawOffers();
    void DrawSale();
    void ClickSale(int row);
    void GiveBackSale();

    std::string m_Trader;
    std::string m_Greeting;
    std::string m_Message;
    ScreenId m_Return = ScreenId::MainHud;
    DealOffer m_Offer;
    GuiControl* m_OfferControl = nullptr;
    GuiControl* m_SaleControl = nullptr;
    GuiControl* m_DealButton = nullptr;
    std::unique_ptr<OfferList> m_OfferTarget;
    std::unique_ptr<SaleList> m_SaleTarget;
};

// Opens the shop screen for the trader, with the greeting.
void OpenShop(std::string_view trader, std::string_view greeting);
// The item on the cursor goes into the open shop's sale list; false without one.
bool OfferCarriedItemForSale();

}  // namespace w9
