// The inventory panel, the ground-items window and the shop on a campaign of the baked starter
// data: items are carried between pockets, into the weapon, to the ground and back, and bought
// and sold, and no item or round appears or vanishes on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/application.h"
#include "app/screen_switch.h"
#include "control/camera.h"
#include "control/camera/game_camera.h"
#include "control/controller/player_controller.h"
#include "control/hud/main_hud.h"
#include "control/inventory/carried_item.h"
#include "control/inventory/ground_window.h"
#include "control/inventory/inventory_panel.h"
#include "control/inventory/item_info_screen.h"
#include "control/inventory/item_model_view.h"
#include "control/inventory/item_panels.h"
#include "control/inventory/item_pictures.h"
#include "control/inventory/pocket_view.h"
#include "control/inventory/shop_window.h"
#include "control/player_input.h"
#include "control/screen_projection.h"
#include "core/settings/local_strings.h"
#include "gui/gui_context.h"
#include "gui/gui_window.h"
#include "gui/hint_popup.h"
#include "gui/scroll_bar.h"
#include "items/container.h"
#include "items/item.h"
#include "items/item_database.h"
#include "items/shop_economy.h"
#include "level/level_frame.h"
#include "level/loaded_levels.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "platform/system/events.h"
#include "platform/system/virtual_keys.h"
#include "quest/game_function_call.h"
#include "quest/quest_state.h"
#include "strategy/squads/strat_car.h"
#include "strategy/strat_squad.h"
#include "support/harness.h"
#include "support/pocket_points.h"
#include "support/village_campaign.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

struct Tally {
    int Items = 0;
    int Rounds = 0;
};

// Items (a weapon's clip counted apart) and rounds of a character's pockets.
Tally Count(const Monster& character) {
    Tally tally;
    for (const Pocket& pocket : character.Inventory()->Pockets())
        for (const PlacedItem& placed : pocket.Items()) {
            tally.Items += 1 + (placed.Held->Clip() ? 1 : 0);
            tally.Rounds += placed.Held->GetRounds();
        }
    return tally;
}

// The pockets as a layout to compare: each item by pocket, place, type and rounds.
std::string Layout(const Monster& character) {
    std::string text;
    for (const Pocket& pocket : character.Inventory()->Pockets())
        for (const PlacedItem& placed : pocket.Items())
            text += std::to_string(static_cast<int>(pocket.Rules().Kind)) + " " +
                    std::to_string(placed.X) + "," + std::to_string(placed.Y) + " " +
                    placed.Held->Type().Name + " " + std::to_string(placed.Held->GetRounds()) +
                    "\n";
    return text;
}

class InventoryPanelsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game));
        hero = MainSelectedCharacter();
        ASSERT_NE(hero, nullptr);
        controller = FindPlayerController();
        ASSERT_NE(controller, nullptr);
    }

    void PickAt(PocketView& view, int cellX, int cellY) {
        int x = 0, y = 0;
        PocketCellPoint(view, cellX, cellY, x, y);
        ASSERT_TRUE(view.PickAt(*controller, x, y));
    }

    // Opens the inventory and, from it, the information panel on the item.
    ItemInfoScreen* OpenInformationOn(const Item& item) {
        ClickControl(*MainHudWindow()->Slot(HudSlot::Inventory));
        game.RunFrames(2);
        EXPECT_TRUE(PassItemToActiveScreen(item));
        game.RunFrames(1);
        return CurrentItemPanels()->Info();
    }

    bool DropAt(PocketView& view, int cellX, int cellY) {
        int x = 0, y = 0;
        PocketCellPoint(view, cellX, cellY, x, y);
        return view.DropCarried(*controller, x, y);
    }

    GameHarness game{BakedGameOptions()};
    Monster* hero = nullptr;
    PlayerController* controller = nullptr;
};

TEST_F(InventoryPanelsTest, CarriedItemsFillAMagazineLoadTheRifleAndGoToTheGroundAndBack) {
    // A full box of rounds in the corner of the backpack, the first magazine of the vest emptied
    // and the rifle unloaded (the hero starts with both full).
    auto box = std::make_unique<Item>(*FindItemTypeByName("5.6mm Rounds"));
    box->SetRounds(120);
    ASSERT_TRUE(hero->Inventory()->FindPocket(PocketKind::Bag)->Put(box, 0, 0));
    Pocket* vestPocket = hero->Inventory()->FindPocket(PocketKind::Vest);
    ASSERT_TRUE(vestPocket && !vestPocket->Items().empty());
    vestPocket->Items().front().Held->SetRounds(0);
    ASSERT_NE(hero->ItemInHand(), nullptr);
    UnloadWeapon(*hero->ItemInHand());  // the rifle without its magazine
    const Tally before = Count(*hero);

    CurrentItemPanels()->SetInventoryOpen(true);
    game.RunFrames(1);
    PocketView* bag = InventoryPocketView(PocketKind::Bag);
    PocketView* vest = InventoryPocketView(PocketKind::Vest);
    PocketView* hands = InventoryPocketView(PocketKind::Hands);
    ASSERT_TRUE(bag && vest && hands);
    const PlacedItem& magazine = vest->GetPocket()->Items().front();
    ASSERT_EQ(magazine.Held->Type().Name, "AR-7 Magazine");
    const int magX = magazine.X, magY = magazine.Y;

    // The box onto the magazine: 30 rounds go in, the rest stays on the cursor.
    PickAt(*bag, 0, 0);
    EXPECT_EQ(controller->Mode(), ControllerMode::CarryingItem);
    ASSERT_TRUE(DropAt(*vest, magX, magY));
    ASSERT_NE(ItemOnCursor(), nullptr);
    EXPECT_EQ(ItemOnCursor()->GetRounds(), 90);
    ASSERT_TRUE(DropAt(*bag, 0, 0));
    EXPECT_EQ(ItemOnCursor(), nullptr);
    EXPECT_NE(controller->Mode(), ControllerMode::CarryingItem);

    // The filled magazine onto the rifle in the hands.
    PickAt(*vest, magX, magY);
    ASSERT_TRUE(DropAt(*hands, 0, 0));
    EXPECT_EQ(ItemOnCursor(), nullptr);
    ASSERT_NE(hero->ItemInHand(), nullptr);
    EXPECT_EQ(hero->ItemInHand()->GetRounds(), 30);

    // The box to the ground through the ground window, then back into the backpack.
    CurrentItemPanels()->SetGroundOpen(true);
    game.RunFrames(1);
    GroundWindow* ground = CurrentItemPanels()->Ground();
    ASSERT_NE(ground, nullptr);
    PickAt(*bag, 0, 0);
    ASSERT_TRUE(ground->DropTarget().DropCarried(*controller, 0, 0));
    game.RunFrames(30);
    std::vector<GroundEntry> entries = CollectGroundEntries(*hero, {});
    ASSERT_EQ(entries.size(), 1u);
    ASSERT_NE(entries[0].Shown, nullptr);
    EXPECT_EQ(entries[0].Shown->GetRounds(), 90);
    game.RunFrames(1);
    ASSERT_TRUE(ground->Take(0));
    ASSERT_NE(ItemOnCursor(), nullptr);
    ASSERT_TRUE(DropAt(*bag, 2, 2));
    EXPECT_TRUE(CollectGroundEntries(*hero, {}).empty());

    const Tally after = Count(*hero);
    EXPECT_EQ(after.Items, before.Items);
    EXPECT_EQ(after.Rounds, before.Rounds);
}

// While the hero plans his orders the clicks on his pockets are made at once and kept in his
// queue; planning ends with the pockets as they were, and the queue makes the same clicks again:
// the box fills the magazine, the rest goes back, the magazine goes into the rifle.
TEST_F(InventoryPanelsTest, PocketClicksWhilePlanningAreTriedOutAndMadeAgainByTheQueue) {
    auto box = std::make_unique<Item>(*FindItemTypeByName("5.6mm Rounds"));
    box->SetRounds(120);
    ASSERT_TRUE(hero->Inventory()->FindPocket(PocketKind::Bag)->Put(box, 0, 0));
    Pocket* vestPocket = hero->Inventory()->FindPocket(PocketKind::Vest);
    ASSERT_TRUE(vestPocket && !vestPocket->Items().empty());
    vestPocket->Items().front().Held->SetRounds(0);
    ASSERT_NE(hero->ItemInHand(), nullptr);
    UnloadWeapon(*hero->ItemInHand());
    const std::string before = Layout(*hero);

    CurrentItemPanels()->SetInventoryOpen(true);
    game.RunFrames(1);
    hero->RequestControl();
    game.RunFrames(1);
    ASSERT_TRUE(hero->IsControlled());
    PocketView* bag = InventoryPocketView(PocketKind::Bag);
    PocketView* vest = InventoryPocketView(PocketKind::Vest);
    PocketView* hands = InventoryPocketView(PocketKind::Hands);
    ASSERT_TRUE(bag && vest && hands);
    const PlacedItem& magazine = vest->GetPocket()->Items().front();
    const int magX = magazine.X, magY = magazine.Y;
    PickAt(*bag, 0, 0);
    ASSERT_TRUE(DropAt(*vest, magX, magY));
    ASSERT_TRUE(DropAt(*bag, 1, 1));
    PickAt(*vest, magX, magY);
    ASSERT_TRUE(DropAt(*hands, 0, 0));
    game.RunFrames(1);
    ASSERT_EQ(hero->ItemInHand()->GetRounds(), 30);
    const std::string planned = Layout(*hero);
    ASSERT_NE(planned, before);

    hero->LeaveControl();
    EXPECT_EQ(Layout(*hero), before);
    int clicks = 0;
    for (const ActionNode& node : hero->Actions()) clicks += node.Is(ActionKind::MoveItem);
    EXPECT_EQ(clicks, 5);
    for (int i = 0; i < 20 && hero->HasActions(); ++i) PlayUnpaused(game, 3);
    EXPECT_FALSE(hero->HasActions());
    EXPECT_EQ(Layout(*hero), planned);
    EXPECT_EQ(hero->ItemInTransit(), nullptr);
}

// The armour place of the inventory has the hero's own figure to show; the village doctor's
// figure is a woman's, and so is she.
TEST_F(InventoryPanelsTest, TheArmourPlaceShowsTheFigureOfItsWearer) {
    EXPECT_NE(hero->DummyPicture(), nullptr);
    CurrentItemPanels()->SetInventoryOpen(true);
    game.RunFrames(1);
    EXPECT_NE(InventoryPocketView(PocketKind::BodyPic), nullptr);
    const Monster* doctor = FindMonsterByName("Maren Solberg");
    ASSERT_NE(doctor, nullptr);
    ASSERT_TRUE(doctor->HasModel());
    EXPECT_EQ(doctor->GetSex(), 1);
    EXPECT_NE(doctor->DummyPicture(), nullptr);
}

// Let go over the level, a box taken from the backpack is thrown down where the landing mark of
// its arc shows, not dropped at the hero's feet, and taking it out costs him the handling time.
TEST_F(InventoryPanelsTest, ACarriedItemLetGoOverTheLevelIsThrownWhereItsArcLands) {
    auto box = std::make_unique<Item>(*FindItemTypeByName("5.6mm Rounds"));
    box->SetRounds(40);
    const Item* thrown = box.get();
    ASSERT_TRUE(hero->Inventory()->FindPocket(PocketKind::Bag)->Put(box, 0, 0));
    CurrentItemPanels()->SetInventoryOpen(true);
    game.RunFrames(1);
    PocketView* bag = InventoryPocketView(PocketKind::Bag);
    ASSERT_NE(bag, nullptr);
    PickAt(*bag, 0, 0);
    ASSERT_EQ(ItemOnCursor(), thrown);

    // A spot of open ground 5 m from the hero, on the side the camera looks from.
    Vector3 along = Normalize(Vector3{FindCamera()->Position().X - hero->Position().X, 0,
                                      FindCamera()->Position().Z - hero->Position().Z});
    Vector3 spot = hero->Position() + along * 5.0f;
    int x = 0, y = 0;
    ASSERT_TRUE(ProjectToScreen(spot, x, y));
    game.Events().Push(MouseEvent{MouseMessage::Move, x, y});
    game.RunFrames(3);
    const std::vector<Vector3>& arc = controller->Params().Carry.TrajectoryPoints;
    ASSERT_FALSE(arc.empty());
    const Vector3 landing = arc.back();
    game.Click(x, y);
    game.RunFrames(1);
    EXPECT_EQ(ItemOnCursor(), nullptr);
    bool handled = false, throwing = false;
    for (const ActionNode& node : hero->Actions()) {
        handled |= node.Is(ActionKind::UseItem);
        if (node.Is(ActionKind::ThrowItem)) {
            throwing = true;
            EXPECT_LT(VectorDistance(node.Destination, landing), 1.5f);
        }
    }
    EXPECT_TRUE(throwing);
    EXPECT_TRUE(handled);
}

// Twelve items at the hero's feet fill more than the nine rows of the ground window: the wheel
// over the window scrolls the list by a row a notch, no further than its last row, and a click
// on a scrolled row takes that row's item.
TEST_F(InventoryPanelsTest, TheWheelScrollsAFullGroundWindowAndAClickTakesTheRowShown) {
    for (int i = 0; i < 12; ++i) {
        auto box = std::make_unique<Item>(*FindItemTypeByName("5.6mm Rounds"));
        box->SetRounds(10 + i);
        hero->DropItemAtFeet(std::move(box));
    }
    game.RunFrames(30);
    CurrentItemPanels()->SetGroundOpen(true);
    game.RunFrames(2);
    GroundWindow* ground = CurrentItemPanels()->Ground();
    ASSERT_NE(ground, nullptr);
    ASSERT_EQ(ground->Entries().size(), 12u);
    const int x = ground->X + ground->Width / 2;
    int topY = ground->Y;
    while (topY < ground->Y + ground->Height && ground->EntryAt(x, topY) != 0) ++topY;
    ASSERT_EQ(ground->EntryAt(x, topY), 0);
    int secondY = topY;
    while (secondY < ground->Y + ground->Height && ground->EntryAt(x, secondY) != 1) ++secondY;
    const int bottomY = topY + 8 * (secondY - topY) + (secondY - topY) / 2;  // the ninth row
    ASSERT_EQ(ground->EntryAt(x, bottomY), 8);

    auto wheel = [&](int wx, int wy, int notches) {
        game.Events().Push(MouseEvent{MouseMessage::Move, wx, wy});
        game.Events().Push(MouseEvent{MouseMessage::Wheel, wx, wy, 0, 0, notches * WheelStep});
        game.RunFrames(1);
    };
    struct Case {
        int Notches;
        int First;
    };
    // Toward the player shows later rows; the list stops with its last row at the bottom.
    for (Case step : {Case{-2, 2}, Case{-5, 3}, Case{1, 2}, Case{4, 0}, Case{-1, 1}}) {
        wheel(x, topY, step.Notches);
        EXPECT_EQ(ground->FirstShownRow(), step.First) << step.Notches;
        EXPECT_EQ(ground->EntryAt(x, topY), step.First);
        EXPECT_EQ(ground->EntryAt(x, bottomY), step.First + 8);
    }
    // Away from the window the wheel leaves the list alone.
    wheel(ground->X + ground->Width + 40, topY, -3);
    EXPECT_EQ(ground->FirstShownRow(), 1);

    wheel(x, topY, -5);
    ASSERT_EQ(ground->FirstShownRow(), 3);
    const Item* last = ground->Entries()[11].Shown;
    game.Click(x, bottomY);
    game.RunFrames(2);
    ASSERT_EQ(ItemOnCursor(), last);
    // Eleven rows left: the list moves back so that its foot stays filled.
    EXPECT_EQ(ground->Entries().size(), 11u);
    EXPECT_EQ(ground->FirstShownRow(), 2);
    ASSERT_TRUE(ground->DropTarget().DropCarried(*controller, 0, 0));
    game.RunFrames(30);
    EXPECT_EQ(ground->Entries().size(), 12u);
}

// A body is searched and its items go back and forth between the ground window and the pockets,
// by click and by drag; however the windows close, nothing stays on the pointer, no throw arc is
// left showing, no item is lost, and Escape then reaches the main menu.
TEST_F(InventoryPanelsTest, ClosingTheWindowsHoweverLeavesNothingOnThePointer) {
    Monster* enemy = LivingEnemiesOfPlayer().front();
    enemy->SetPosition(GroundAt(hero->Position().X + 1.0f, hero->Position().Z));
    enemy->Die();
    game.RunFrames(30);
    ASSERT_TRUE(enemy->IsDead());
    const int bodyItems = Count(*enemy).Items;
    ASSERT_GT(bodyItems, 0);
    const int heroItems = Count(*hero).Items;

    auto pointerFree = [&](const char* way) {
        game.RunFrames(2);
        EXPECT_EQ(ItemOnCursor(), nullptr) << way;
        EXPECT_NE(controller->Mode(), ControllerMode::CarryingItem) << way;
        EXPECT_TRUE(controller->Params().Carry.TrajectoryPoints.empty()) << way;
    };
    auto centre = [](const GuiControl& control, int& x, int& y) {
        x = control.X + control.Width / 2;
        y = control.Y + control.Height / 2;
    };
    auto openBoth = [&] {
        CurrentItemPanels()->SetInventoryOpen(true);
        CurrentItemPanels()->SetGroundOpen(true);
        game.RunFrames(2);
        ASSERT_NE(CurrentItemPanels()->Ground(), nullptr);
        ASSERT_NE(InventoryPocketView(PocketKind::Bag), nullptr);
    };
    // The screen point of the first item row of the ground window, the body opened first.
    auto itemRowPoint = [&](int& x, int& y) {
        GroundWindow* ground = CurrentItemPanels()->Ground();
        if (!ground->OpenedBody()) ground->OpenBody(enemy->Id());
        x = ground->X + ground->Width / 2;
        for (y = ground->Y; y < ground->Y + ground->Height; ++y) {
            int entry = ground->EntryAt(x, y);
            if (entry >= 0 &&
                ground->Entries()[static_cast<std::size_t>(entry)].What == GroundEntry::Kind::Item)
                return;
        }
        ADD_FAILURE() << "no item row";
    };
    auto drag = [&](int fromX, int fromY, int toX, int toY) {
        game.Events().Push(MouseEvent{MouseMessage::Move, fromX, fromY});
        game.RunFrames(1);
        game.Events().Push(MouseEvent{MouseMessage::LeftDown, fromX, fromY});
        game.RunFrames(1);
        for (int step = 1; step <= 4; ++step)
            game.Events().Push(MouseEvent{MouseMessage::Move, fromX + (toX - fromX) * step / 4,
                                          fromY + (toY - fromY) * step / 4});
        game.RunFrames(1);
        game.Events().Push(MouseEvent{MouseMessage::LeftUp, toX, toY});
        game.RunFrames(1);
    };
    // The pointer comes to rest over the point before the click, as a player's does.
    auto click = [&](int cx, int cy, MouseMessage down = MouseMessage::LeftDown) {
        game.Events().Push(MouseEvent{MouseMessage::Move, cx, cy});
        game.RunFrames(1);
        game.Click(cx, cy, down);
        game.RunFrames(2);
    };
    int x = 0, y = 0, bagX = 0, bagY = 0;

    // A row clicked onto the pointer, then Escape closes the inventory and the ground window.
    ASSERT_NO_FATAL_FAILURE(openBoth());
    itemRowPoint(x, y);
    click(x, y);
    ASSERT_NE(ItemOnCursor(), nullptr);
    game.Press(VirtualKey::Escape);
    game.RunFrames(2);
    game.Press(VirtualKey::Escape);
    pointerFree("Escape while carrying");
    EXPECT_FALSE(IsInventoryOpen());
    EXPECT_FALSE(IsGroundWindowOpen());

    // A row dragged into the backpack, then both windows closed by their buttons.
    ASSERT_NO_FATAL_FAILURE(openBoth());
    itemRowPoint(x, y);
    {
        // The middle of a free place of the backpack for the item, which the pointer holds by
        // its middle.
        GroundWindow* ground = CurrentItemPanels()->Ground();
        const ItemType& type =
            ground->Entries()[static_cast<std::size_t>(ground->EntryAt(x, y))].Shown->Type();
        PocketView& bag = *InventoryPocketView(PocketKind::Bag);
        int cellX = 0, cellY = 0, endX = 0, endY = 0;
        ASSERT_TRUE(bag.GetPocket()->FindPlace(type, cellX, cellY));
        PocketCellPoint(bag, cellX, cellY, bagX, bagY);
        PocketCellPoint(bag, cellX + type.CellsWide - 1, cellY + type.CellsHigh - 1, endX, endY);
        bagX = (bagX + endX) / 2;
        bagY = (bagY + endY) / 2;
    }
    drag(x, y, bagX, bagY);
    pointerFree("dragged into the backpack");
    centre(*CurrentItemPanels()->Ground()->CloseButton(), x, y);
    click(x, y);
    centre(*CurrentItemPanels()->Inventory()->CloseButton(), x, y);
    click(x, y);
    pointerFree("closed by the buttons");
    EXPECT_FALSE(IsInventoryOpen());
    EXPECT_FALSE(IsGroundWindowOpen());

    // Taken from the backpack by a click, a right click, then the inventory key.
    ASSERT_NO_FATAL_FAILURE(openBoth());
    PocketCellPoint(*InventoryPocketView(PocketKind::Bag), 0, 0, bagX, bagY);
    click(bagX, bagY);
    ASSERT_NE(ItemOnCursor(), nullptr);
    click(bagX, bagY, MouseMessage::RightDown);
    CloseGroundWindow();
    game.RunFrames(1);
    ClickControl(*MainHudWindow()->Slot(HudSlot::Inventory));
    pointerFree("the inventory button while carrying");
    EXPECT_FALSE(IsInventoryOpen());

    // Taken from a pocket and let go on the ground window, closed by Escape.
    ASSERT_NO_FATAL_FAILURE(openBoth());
    PocketCellPoint(*InventoryPocketView(PocketKind::Bag), 0, 0, bagX, bagY);
    click(bagX, bagY);
    ASSERT_NE(ItemOnCursor(), nullptr);
    itemRowPoint(x, y);
    click(x, y);
    pointerFree("let go on the ground window");
    game.Press(VirtualKey::Escape);
    game.RunFrames(2);
    game.Press(VirtualKey::Escape);
    pointerFree("closed by Escape");

    // Nothing was lost on the way: what the body gave lies on the ground or in the pockets.
    game.RunFrames(30);
    EXPECT_EQ(Count(*hero).Items + Count(*enemy).Items +
                  static_cast<int>(CollectGroundEntries(*hero, {}).size()),
              heroItems + bodyItems);

    game.Press(VirtualKey::Escape);
    game.RunFrames(3);
    EXPECT_EQ(FindGameMode()->Screen(), ScreenId::MainMenu);
}

TEST_F(InventoryPanelsTest, TheShopRefusesADealThePartyCannotPayAndMakesOneItCan) {
    OpenShop("Ashgrove Store", "");
    game.RunFrames(1);
    auto* shop = dynamic_cast<ShopWindow*>(CurrentScreen());
    ASSERT_NE(shop, nullptr);
    ShopEconomy& economy = GameEconomy();
    Shop* stock = economy.FindShop("Ashgrove Store");
    ASSERT_NE(stock, nullptr);
    ASSERT_EQ(stock->Rows[0].Type->Name, "AR-7 Rifle");
    const int rifles = stock->Rows[0].Stock;
    const Tally carried = Count(*hero);

    economy.Money = 1000;
    shop->AddToBasket(0, 1);
    EXPECT_EQ(shop->Balance(), -1400);
    EXPECT_FALSE(shop->Deal());
    EXPECT_EQ(economy.Money, 1000);
    EXPECT_EQ(stock->Rows[0].Stock, rifles);
    EXPECT_EQ(Count(*hero).Items, carried.Items);

    // Selling a full magazine (25, and 30 rounds of a 120-round box of 60, x 0.5) does not make
    // up for it; more money does.
    Pocket& vest = *hero->Inventory()->FindPocket(PocketKind::Vest);
    ASSERT_EQ(vest.Items().front().Held->GetRounds(), 30);
    shop->AddToSale(vest.Remove(vest.Items().front().Held.get()));
    EXPECT_EQ(shop->Balance(), -1400 + 20);
    EXPECT_FALSE(shop->Deal());
    economy.Money = 2000;
    EXPECT_TRUE(shop->Deal());
    EXPECT_EQ(economy.Money, 2000 - 1400 + 20);
    EXPECT_EQ(stock->Rows[0].Stock, rifles - 1);
    // One rifle in, one magazine out.
    EXPECT_EQ(Count(*hero).Items, carried.Items);

    // The magazine heads the offers now, as it was sold, and can be bought back as it is.
    ASSERT_EQ(stock->Items.size(), 1u);
    const Item* sold = stock->Items.front().get();
    EXPECT_EQ(shop->OfferCount(), static_cast<int>(stock->Rows.size()) + 1);
    shop->ClickOffer(0, true);
    EXPECT_EQ(shop->Balance(), -40);
    ASSERT_EQ(shop->Offer().BuyingItems.size(), 1u);
    EXPECT_EQ(shop->Offer().BuyingItems.front(), sold);
    shop->ClickOffer(0, false);
    EXPECT_TRUE(shop->Offer().BuyingItems.empty());

    // The list scrolls to its last offer, and no further.
    EXPECT_GT(shop->OfferCount(), ShopWindow::OfferRows);
    EXPECT_FALSE(shop->ScrollOffers(-1));
    EXPECT_TRUE(shop->ScrollOffers(100));
    EXPECT_EQ(shop->FirstShownOffer(), shop->OfferCount() - ShopWindow::OfferRows);
    game.RunFrames(1);
    EXPECT_EQ(shop->FirstShownOffer(), shop->OfferCount() - ShopWindow::OfferRows);
    shop->ClickOffer(ShopWindow::OfferRows - 1, true);
    ASSERT_EQ(shop->Offer().Buying.size(), 1u);
    EXPECT_EQ(stock->Rows[static_cast<std::size_t>(shop->Offer().Buying.front().Row)].Type,
              stock->Rows.back().Type);

    shop->Leave();
    game.RunFrames(1);
    EXPECT_EQ(FindGameMode()->Screen(), ScreenId::MainHud);
}

TEST_F(InventoryPanelsTest, APocketItemTellsOfItselfOnceThePointerRestsOnIt) {
    CurrentItemPanels()->SetInventoryOpen(true);
    game.RunFrames(1);
    PocketView* vest = InventoryPocketView(PocketKind::Vest);
    PocketView* bag = InventoryPocketView(PocketKind::Bag);
    ASSERT_TRUE(vest && bag);
    ASSERT_FALSE(vest->GetPocket()->Items().empty());
    const PlacedItem& magazine = vest->GetPocket()->Items().front();
    MainHud* hud = MainHudWindow();
    ASSERT_NE(hud, nullptr);

    // A pointer passing over pockets shows nothing until it rests 0.1 s on one item.
    EXPECT_FALSE(hud->SetHoverItem(nullptr, *bag, 0.05f, false));
    EXPECT_FALSE(hud->SetHoverItem(magazine.Held.get(), *vest, 0.05f, false));
    EXPECT_FALSE(hud->SetHoverItem(magazine.Held.get(), *vest, 0.05f, false));
    EXPECT_EQ(vest->Control().Hint, nullptr);
    EXPECT_TRUE(hud->SetHoverItem(magazine.Held.get(), *vest, 0.05f, false));
    ASSERT_NE(vest->Control().Hint, nullptr);
    EXPECT_EQ(vest->Control().Hint->Text, DescribeItem(*magazine.Held));
    // Forced, an empty place of the bag tells nothing at once.
    EXPECT_TRUE(hud->SetHoverItem(nullptr, *bag, 0, true));
    EXPECT_EQ(bag->Control().Hint, nullptr);

    // The pointer itself, resting on the magazine for a few frames, gives the same hint.
    vest->Control().SetHint("");
    int x = 0, y = 0;
    PocketCellPoint(*vest, magazine.X, magazine.Y, x, y);
    game.Events().Push(MouseEvent{MouseMessage::Move, x, y});
    game.RunFrames(15);
    ASSERT_NE(vest->Control().Hint, nullptr);
    EXPECT_EQ(vest->Control().Hint->Text, DescribeItem(*magazine.Held));
}

TEST_F(InventoryPanelsTest, TheInformationPanelOpensBesideAnOpenGroundWindow) {
    CurrentItemPanels()->SetGroundOpen(true);
    game.RunFrames(2);
    GroundWindow* ground = CurrentItemPanels()->Ground();
    ASSERT_NE(ground, nullptr);
    ASSERT_TRUE(PassItemToActiveScreen(*hero->ItemInHand()));
    ItemInfoScreen* info = CurrentItemPanels()->Info();
    ASSERT_NE(info, nullptr);
    const int right = ground->X + ground->Width;
    EXPECT_EQ(info->X, right + info->Width <= ScreenWidth() ? right : ground->X - info->Width);
    EXPECT_EQ(info->Y, std::max(0, ground->Y));
}

TEST_F(InventoryPanelsTest, TheInformationPanelShowsTheRifleItsPlacesAndARoundStackAtATime) {
    const Item* rifle = hero->ItemInHand();
    ASSERT_NE(rifle, nullptr);
    ASSERT_EQ(rifle->Type().Name, "AR-7 Rifle");
    ItemInfoScreen* info = OpenInformationOn(*rifle);
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(info->Hidden);
    ASSERT_NE(info->ShownItem(), nullptr);
    EXPECT_EQ(info->ShownItem()->Type().Name, "AR-7 Rifle");
    EXPECT_GE(info->X, 0);
    EXPECT_LE(info->X + info->Width, ScreenWidth());
    EXPECT_LE(info->Y + info->Height, ScreenHeight());
    // The rifle takes a silencer (place 1) and a scope (place 3); without a scope fitted it has
    // no curve for the optical sight.
    for (int place = 1; place < InfoPlaceCount; ++place)
        EXPECT_EQ(info->PlaceShown(place), place == 1 || place == 3) << place;
    bool scoped = rifle->FindAttachment(AttachmentKind::Scope) != nullptr;
    EXPECT_EQ(info->Curves().size(), scoped ? 5u : 4u);
    EXPECT_FALSE(info->GraphButton()->Hidden);
    EXPECT_FALSE(info->DescriptionLines().empty());
    // All seven lines of the rifle's figures, down to its burst, stand inside their well.
    EXPECT_GT(info->FiguresBottom(), static_cast<float>(info->Y));
    EXPECT_LE(info->FiguresBottom(), info->FiguresWellFoot());
    // Four figures carry the rating words of their hints, over the figures and in the panel:
    // balance, readiness, wear and dirt, and the two fire times (a rifle fires both ways).
    std::vector<std::string> words;
    for (int id = 373; id <= 378; ++id) words.emplace_back(GetLocalString(id));
    auto isWord = [&](std::string_view text) {
        return std::find(words.begin(), words.end(), text) != words.end();
    };
    for (int holder = 1; holder <= 4; ++holder) {
        const GuiControl& hint = info->RatingHint(holder);
        ASSERT_FALSE(hint.Hidden) << holder;
        ASSERT_NE(hint.Hint, nullptr) << holder;
        EXPECT_GE(hint.X, info->X);
        EXPECT_LE(hint.X + hint.Width, info->X + info->Width);
        EXPECT_GE(hint.Y, info->Y);
        EXPECT_LE(hint.Y + hint.Height, static_cast<int>(info->FiguresWellFoot()) + 1);
        const std::string& text = hint.Hint->Text;
        std::size_t slash = text.find(" / ");
        if (holder == 3) {
            ASSERT_NE(slash, std::string::npos);
            EXPECT_TRUE(isWord(text.substr(0, slash))) << text;
            EXPECT_TRUE(isWord(text.substr(slash + 3))) << text;
        } else if (holder == 4) {
            ASSERT_EQ(text.back(), ' ');
            slash = text.find("/ ");
            ASSERT_NE(slash, std::string::npos) << text;
            EXPECT_TRUE(isWord(text.substr(0, slash - 1))) << text;
            EXPECT_TRUE(isWord(text.substr(slash + 2, text.size() - slash - 3))) << text;
        } else {
            EXPECT_TRUE(isWord(text)) << text;
        }
    }
    // The point over the balance figure tells its rating.
    const GuiControl& balance = info->RatingHint(1);
    const HintText* told = GetHintAtPoint(balance.X + balance.Width / 2, balance.Y + 1);
    ASSERT_NE(told, nullptr);
    EXPECT_EQ(told->Text, balance.Hint->Text);

    // The panel lies over the pose slider's column; the slider's marker stays beneath it.
    MainHud* hud = MainHudWindow();
    SpriteRect marker = hud->PoseMarkerRect(*hero);
    EXPECT_FALSE(hud->ItemPanelsCover(
        {marker.Left, marker.Right, marker.Top - 10000, marker.Top - 9000}));  // off the screen
    int restX = info->X, restY = info->Y;
    info->X = static_cast<int>(marker.Left) - 20;
    info->Y = static_cast<int>(marker.Top) - 20;
    EXPECT_TRUE(hud->ItemPanelsCover(marker));
    info->X = restX;
    info->Y = restY;

    // A magazine of three stacks is stepped through one stack at a time.
    auto clip = std::make_unique<Item>(*FindItemTypeByName("AR-7 Magazine"));
    const ItemType* rounds = FindItemTypeByName("5.6mm Rounds");
    clip->SetStacks({{rounds, 5}, {rounds, 6}, {rounds, 7}});
    ASSERT_EQ(clip->Stacks().size(), 3u);
    info->SetItem(clip.get(), true);
    struct Step {
        bool Forward;
        int Stack;
        bool BackDisabled;
        bool ForwardDisabled;
    };
    EXPECT_EQ(info->ShownStack(), 0);
    EXPECT_TRUE(info->BackButton()->Disabled);
    EXPECT_FALSE(info->ForwardButton()->Disabled);
    for (Step step :
         {Step{true, 1, false, false}, Step{true, 2, false, true}, Step{true, 2, false, true},
          Step{false, 1, false, false}, Step{false, 0, true, false}, Step{false, 0, true, false}}) {
        if (step.Forward)
            ClickControl(*info->ForwardButton());
        else
            ClickControl(*info->BackButton());
        EXPECT_EQ(info->ShownStack(), step.Stack);
        EXPECT_EQ(info->BackButton()->Disabled, step.BackDisabled);
        EXPECT_EQ(info->ForwardButton()->Disabled, step.ForwardDisabled);
    }
    // What the panel shows is its own: the magazine may go, the panel draws on.
    clip.reset();
    game.RunFrames(1);

    // Escape closes the panel first, and the inventory after it.
    game.Press(VirtualKey::Escape);
    game.RunFrames(2);
    EXPECT_TRUE(info->Hidden);
    EXPECT_TRUE(IsInventoryOpen());
    game.Press(VirtualKey::Escape);
    game.RunFrames(2);
    EXPECT_FALSE(IsInventoryOpen());
}

// A box of launcher rounds is told of as the grenades they are: the spread of their fragments
// and their blast, each with its rating among the grenades, and their fuse.
TEST_F(InventoryPanelsTest, TheInformationPanelTellsOfLauncherRoundsAsGrenades) {
    Item rockets(*FindItemTypeByName("RL-1 Rocket"));
    rockets.SetRounds(2);
    ASSERT_TRUE(rockets.Type().Grenade.Present);
    ItemInfoScreen* info = OpenInformationOn(rockets);
    ASSERT_NE(info, nullptr);
    game.RunFrames(1);
    std::vector<std::string> words;
    for (int id = 373; id <= 378; ++id) words.emplace_back(GetLocalString(id));
    for (int holder : {1, 2}) {
        const GuiControl& hint = info->RatingHint(holder);
        ASSERT_FALSE(hint.Hidden) << holder;
        ASSERT_NE(hint.Hint, nullptr) << holder;
        EXPECT_NE(std::find(words.begin(), words.end(), hint.Hint->Text), words.end()) << holder;
    }
    EXPECT_TRUE(info->RatingHint(3).Hidden);
    info->Close();
}

// The rifle's model turns on the panel while the pointer rests on it and comes round to face
// the front when the pointer leaves; an item without a model leaves the rifle's turning. A long
// description scrolls with the wheel, its start at the top, and the graph takes its place.
TEST_F(InventoryPanelsTest, TheInformationPanelTurnsTheModelAndTheWheelScrollsTheDescription) {
    const Item* rifle = hero->ItemInHand();
    ASSERT_NE(rifle, nullptr);
    ItemInfoScreen* info = OpenInformationOn(*rifle);
    ASSERT_NE(info, nullptr);
    ItemModelView* view = info->ModelView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->Ok());
    EXPECT_FALSE(view->RenderRequested);  // asked for by the panel, drawn by the frame
    const ViewRect rect = view->Rect();
    EXPECT_GT(view->Framing().OrbitDistance, 0.5f);

    auto pointTo = [&](int x, int y) {
        game.Events().Push(MouseEvent{MouseMessage::Move, x, y});
        game.RunFrames(1);
    };
    pointTo(rect.Right + 40, rect.Bottom + 40);
    game.RunFrames(10);
    EXPECT_EQ(info->ModelView()->Yaw, 0);
    pointTo((rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2);
    game.RunFrames(60);
    EXPECT_GT(info->ModelView()->Yaw, 0.5f);
    EXPECT_GT(info->ModelView()->TurnSpeed, 0);
    pointTo(rect.Right + 40, rect.Bottom + 40);
    game.RunFrames(8 * 60);  // a whole turn at a quarter turn a second
    EXPECT_EQ(info->ModelView()->Yaw, 0);
    EXPECT_EQ(info->ModelView()->TurnSpeed, 0);

    auto clip = std::make_unique<Item>(*FindItemTypeByName("AR-7 Magazine"));
    ASSERT_TRUE(clip->Type().ModelName.empty());
    info->SetItem(clip.get(), true);
    ASSERT_NE(info->ModelView(), nullptr);
    EXPECT_TRUE(info->ModelView()->Ok());

    ItemType told = rifle->Type();
    told.Description.assign(40, "A line of the rifle's long story.");
    Item tall(told);
    info->SetItem(&tall, true);
    game.RunFrames(1);
    ScrollBar* bar = info->Scroller();
    ASSERT_FALSE(bar->Hidden);
    EXPECT_EQ(bar->Position, bar->Maximum);
    auto ClickAt = [&](int x, int y) {
        game.Events().Push(MouseEvent{MouseMessage::Move, x, y});
        game.Events().Push(MouseEvent{MouseMessage::LeftDown, x, y});
        game.Events().Push(MouseEvent{MouseMessage::LeftUp, x, y});
        game.RunFrames(1);
    };
    auto wheel = [&](int notches) {
        int x = info->X + info->Width / 2, y = info->Y + info->Height - 20;
        game.Events().Push(MouseEvent{MouseMessage::Wheel, x, y, 0, 0, notches * WheelStep});
        game.RunFrames(1);
    };
    wheel(-2);
    EXPECT_EQ(bar->Position, bar->Maximum - 24);
    wheel(1);
    EXPECT_EQ(bar->Position, bar->Maximum - 12);
    wheel(3);
    EXPECT_EQ(bar->Position, bar->Maximum);
    wheel(-100);
    EXPECT_EQ(bar->Position, 0);
    // At its end a click on the lower half starts nothing; one on the upper half rolls it back
    // towards its start, and a second click stops it where it is.
    const ViewRect text = info->DescriptionRect();
    ASSERT_LT(text.Top, text.Bottom);
    const int midX = (text.Left + text.Right) / 2;
    ClickAt(midX, text.Bottom - 3);
    EXPECT_EQ(info->DescriptionSpeed(), 0);
    ClickAt(midX, text.Top + 3);
    EXPECT_GT(info->DescriptionSpeed(), 0);
    game.RunFrames(60);
    const float rolled = bar->Position;
    EXPECT_GT(rolled, 20);
    ClickAt(midX, text.Top + 3);
    EXPECT_EQ(info->DescriptionSpeed(), 0);
    game.RunFrames(30);
    EXPECT_NEAR(bar->Position, rolled, 0.01f);
    // Rolled down from the lower half, it stops by itself at the end.
    ClickAt(midX, text.Bottom - 3);
    EXPECT_LT(info->DescriptionSpeed(), 0);
    game.RunFrames(5 * 60);
    EXPECT_EQ(bar->Position, 0);
    EXPECT_EQ(info->DescriptionSpeed(), 0);
    // With the graph shown there is no description, and nothing for the wheel.
    ClickControl(*info->GraphButton());
    game.RunFrames(1);
    ASSERT_TRUE(info->ShowsGraph());
    EXPECT_TRUE(bar->Hidden);
    EXPECT_FALSE(ScrollHudPanel(10));
    // The panel keeps the item it showed before; that must not be the one made here.
    info->SetItem(rifle, true);
    info->Close();
    game.RunFrames(1);
}

// A carbine with a scope, a suppressor and a laser shows the three on its model, the laser with
// its beam; the parts' boxes widen the framing, and the rifle's own model keeps its box. A laser
// alone shows its own beam. The grid button shows the graph's grid without its curves, and the
// graph and the grid take each other's place.
TEST_F(InventoryPanelsTest, TheModelShowsTheFittedPartsAndTheGridButtonShowsTheBareGrid) {
    ItemInfoScreen* info = OpenInformationOn(*hero->ItemInHand());
    ASSERT_NE(info, nullptr);
    auto bare = std::make_unique<Item>(*FindItemTypeByName("AR-7 Carbine"));
    info->SetItem(bare.get(), true);
    ASSERT_NE(info->ModelView(), nullptr);
    EXPECT_EQ(info->ModelView()->PartCount(), 0u);
    const float bareOrbit = info->ModelView()->Framing().OrbitDistance;

    auto fitted = std::make_unique<Item>(*FindItemTypeByName("AR-7 Carbine"));
    for (const char* name : {"Scope x4", "Suppressor", "LS-3 Laser"}) {
        auto part = std::make_unique<Item>(*FindItemTypeByName(name));
        ASSERT_TRUE(AttachItem(*fitted, part)) << name;
    }
    info->SetItem(fitted.get(), true);
    ItemModelView* view = info->ModelView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->PartCount(), 3u);
    EXPECT_EQ(view->BeamCount(), 1u);
    // The suppressor lengthens the carbine by most of its 18 cm.
    EXPECT_GT(view->Framing().OrbitDistance, bareOrbit * 1.1f);
    info->SetItem(bare.get(), true);
    EXPECT_FLOAT_EQ(info->ModelView()->Framing().OrbitDistance, bareOrbit);

    auto laser = std::make_unique<Item>(*FindItemTypeByName("LS-3 Laser"));
    info->SetItem(laser.get(), true);
    ASSERT_NE(info->ModelView(), nullptr);
    EXPECT_EQ(info->ModelView()->PartCount(), 0u);
    EXPECT_EQ(info->ModelView()->BeamCount(), 1u);

    info->SetItem(fitted.get(), true);
    game.RunFrames(2);  // the parts and the beam are drawn, over the frame
    ASSERT_FALSE(info->GridButton()->Hidden);
    ClickControl(*info->GridButton());
    game.RunFrames(1);
    EXPECT_TRUE(info->ShowsGridOnly());
    EXPECT_FALSE(info->ShowsGraph());
    EXPECT_TRUE(info->Scroller()->Hidden);
    ClickControl(*info->GraphButton());
    game.RunFrames(1);
    EXPECT_TRUE(info->ShowsGraph());
    EXPECT_FALSE(info->ShowsGridOnly());
    ClickControl(*info->GraphButton());
    game.RunFrames(1);
    EXPECT_FALSE(info->ShowsGraph());
    EXPECT_FALSE(info->ShowsGridOnly());
    // Items with no graph have neither button.
    info->SetItem(laser.get(), true);
    EXPECT_TRUE(info->GridButton()->Hidden);
    EXPECT_TRUE(info->GraphButton()->Hidden);
    info->Close();
    game.RunFrames(1);
}

TEST_F(InventoryPanelsTest, AQuestOpensTheShopForThePartyMemberWhoSpeaksWithTheTrader) {
    std::vector<Monster*> party = PlayerParty();
    ASSERT_GE(party.size(), 2u);
    Monster* speaker = party[0] == hero ? party[1] : party[0];
    ShopEconomy& economy = GameEconomy();
    CallGameFunction(Quests(), 98, "Ashgrove Store", speaker->Name().c_str(), "Welcome", 120, 40,
                     0);
    game.RunFrames(1);
    auto* shop = dynamic_cast<ShopWindow*>(CurrentScreen());
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(MainSelectedCharacter(), speaker);
    EXPECT_FLOAT_EQ(economy.BuyFactor, 1.2f);
    EXPECT_FLOAT_EQ(economy.SellFactor, 0.4f);

    // What the party buys goes to the one who trades.
    const Tally heroBefore = Count(*hero);
    const Tally speakerBefore = Count(*speaker);
    economy.Money = 100000;
    shop->AddToBasket(0, 1);
    ASSERT_TRUE(shop->Deal());
    EXPECT_EQ(Count(*hero).Items, heroBefore.Items);
    EXPECT_GT(Count(*speaker).Items, speakerBefore.Items);
    shop->Leave();
    game.RunFrames(1);

    // A name nobody of the party bears leaves the main character as he is.
    CallGameFunction(Quests(), 102, "Ashgrove Store", "Nobody", "", 100, 50);
    game.RunFrames(1);
    ASSERT_NE(dynamic_cast<ShopWindow*>(CurrentScreen()), nullptr);
    EXPECT_EQ(MainSelectedCharacter(), speaker);
}

// A quest that lets the cars take part opens the trunk of the squad's car beside the sale list:
// what it holds sells, and what stays unsold is back in the trunk when the shop closes.
TEST_F(InventoryPanelsTest, TheShopTradesWhatTheSquadsCarHoldsWhenTheQuestLetsIt) {
    ASSERT_FALSE(StratSquads().empty());
    StratCar& car = StratSquads().front()->SetCarByName("Field Car");
    const ItemType* boxType = FindItemTypeByName("5.6mm Rounds");
    ASSERT_NE(boxType, nullptr);
    for (int i = 0; i < 2; ++i) {
        std::unique_ptr<Item> box = std::make_unique<Item>(*boxType);
        box->SetRounds(boxType->Capacity);
        ASSERT_TRUE(car.AddToTrunk(box, 0));
    }
    ShopEconomy& economy = GameEconomy();
    economy.Money = 100000;

    // Without the cars' flag, and in the other form, the trunk stays shut.
    CallGameFunction(Quests(), 98, "Ashgrove Store", hero->Name().c_str(), "", 100, 50, 0);
    game.RunFrames(1);
    auto* shop = dynamic_cast<ShopWindow*>(CurrentScreen());
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(shop->TrunkRows().empty());
    shop->Leave();
    game.RunFrames(1);
    CallGameFunction(Quests(), 102, "Ashgrove Store", hero->Name().c_str(), "", 100, 50);
    game.RunFrames(1);
    shop = dynamic_cast<ShopWindow*>(CurrentScreen());
    ASSERT_NE(shop, nullptr) << "each opening makes a new shop window";
    EXPECT_TRUE(shop->TrunkRows().empty());
    EXPECT_EQ(economy.ShopMode, 1);
    shop->Leave();
    game.RunFrames(1);

    CallGameFunction(Quests(), 98, "Ashgrove Store", hero->Name().c_str(), "", 100, 50, 1);
    game.RunFrames(1);
    shop = dynamic_cast<ShopWindow*>(CurrentScreen());
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(shop->TrunkRows().size(), 2u);
    ASSERT_TRUE(shop->SellFromTrunk(0));
    EXPECT_EQ(shop->TrunkRows().size(), 1u);
    EXPECT_GT(shop->Balance(), 0) << "the trunk's box of rounds sells";
    const int before = economy.Money;
    const int gain = shop->Balance();
    ASSERT_TRUE(shop->Deal());
    EXPECT_EQ(economy.Money, before + gain);

    // The other box goes up for sale and is taken back unsold.
    ASSERT_TRUE(shop->SellFromTrunk(0));
    EXPECT_TRUE(shop->TrunkRows().empty());
    shop->Leave();
    game.RunFrames(1);
    ASSERT_EQ(car.Trunk().size(), 1u) << "the sold one is gone, the unsold one back";
    EXPECT_EQ(&car.Trunk()[0].Stored->Type(), boxType);
    EXPECT_FALSE(car.Trading());
}

}  // namespace
}  // namespace w9
