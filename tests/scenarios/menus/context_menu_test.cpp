// The context menu and the magazine's refill window on a campaign of the baked starter data: a
// right click on a panel of the character screen offers that mercenary, and a magazine is
// refilled by clicks in its window, which costs the hero the handling time when it closes; a
// stimulant in the pockets is taken with Use.
#include <gtest/gtest.h>

#include <algorithm>

#include "control/controller/context_menu.h"
#include "control/controller/player_controller.h"
#include "control/inventory/carried_item.h"
#include "control/inventory/ground_window.h"
#include "control/inventory/inventory_panel.h"
#include "control/inventory/item_panels.h"
#include "control/inventory/pocket_view.h"
#include "gui/gui_context.h"
#include "gui/gui_window.h"
#include "gui/hint_popup.h"
#include "items/item.h"
#include "items/item_database.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "level/objects/scene_object.h"
#include "menus/ingame/clip_exchange_panel.h"
#include "menus/ingame/clip_exchange_window.h"
#include "monster/monster.h"
#include "monster/selection.h"
#include "multiplayer/item_messages.h"
#include "platform/system/events.h"
#include "strategy/screens/character_info_screen.h"
#include "strategy/squads/strat_car.h"
#include "strategy/strat_squad.h"
#include "support/harness.h"
#include "support/pocket_points.h"
#include "support/village_campaign.h"
#include "world/game_requests.h"

namespace w9 {
namespace {

class ContextMenuScenario : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game));
        hero = MainSelectedCharacter();
        ASSERT_NE(hero, nullptr);
    }
    // A right click as a player makes it: the pointer rests first.
    void RightClick(int x, int y) {
        game.Events().Push(MouseEvent{MouseMessage::Move, x, y});
        game.RunFrames(2);
        game.Click(x, y, MouseMessage::RightDown);
        game.RunFrames(3);
    }
    void LeftClick(int x, int y) {
        game.Events().Push(MouseEvent{MouseMessage::Move, x, y});
        game.RunFrames(2);
        game.Click(x, y);
        game.RunFrames(3);
    }

    // The entries of the menu that a right click at the point opened.
    std::vector<MenuCommand> MenuAt(int x, int y) {
        RightClick(x, y);
        std::vector<MenuCommand> commands;
        PlayerController* controller = FindPlayerController();
        if (controller->Mode() != ControllerMode::ContextMenu) return commands;
        for (const MenuEntry& entry : controller->Params().Menu.Entries)
            commands.push_back(entry.Command);
        return commands;
    }
    void ChooseEntry(int index) {
        const ModeMenu& menu = FindPlayerController()->Params().Menu;
        LeftClick(menu.MenuX + 10, menu.MenuY + static_cast<int>(7 * ScreenScaleY()) +
                                       static_cast<int>(18 * ScreenScaleY()) * index + 4);
    }
    // A point on the ground window's row.
    static void RowPoint(const GroundWindow& ground, int row, int& x, int& y) {
        x = ground.X + ground.Width / 2;
        y = ground.Y;
        while (y < ground.Y + ground.Height && ground.EntryAt(x, y) != row) ++y;
        y += 2;
    }

    GameHarness game{BakedGameOptions()};
    Monster* hero = nullptr;
};

TEST_F(ContextMenuScenario, APanelOfTheCharacterScreenOffersItsMercenary) {
    OpenCharacterInfo(hero);
    game.RunFrames(3);
    GuiWindow* screen = CurrentScreen();
    ASSERT_NE(dynamic_cast<CharacterInfoScreen*>(screen), nullptr);
    int x = 0, y = 0;
    bool found = false;
    for (y = 0; y < ScreenHeight() && !found; y += 8)
        for (x = ScreenWidth() / 2; x < ScreenWidth() && !found; x += 8) {
            GuiControl* control = screen->HitTest(x, y, true, true);
            auto* rows = control ? dynamic_cast<MenuCharacterSource*>(control->Pocket) : nullptr;
            found = rows && rows->MenuCharacterAt(x, y) == hero;
        }
    ASSERT_TRUE(found);
    RightClick(x - 8, y - 8);
    PlayerController* controller = FindPlayerController();
    ASSERT_EQ(controller->Mode(), ControllerMode::ContextMenu);
    const std::vector<MenuEntry>& entries = controller->Params().Menu.Entries;
    // The screen has its own talk button; the quest names no contract for the hero.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Command, MenuCommand::MercenaryInfo);
}

TEST_F(ContextMenuScenario, AMagazineIsRefilledRoundByRoundAndByItsPattern) {
    const ItemType* ball = FindItemTypeByName("5.6mm Rounds");
    ASSERT_NE(ball, nullptr);
    Item* clip = hero->GiveItemByName("AR-7 Magazine");
    Item* box = hero->GiveItemByName("5.6mm Rounds");
    ASSERT_TRUE(clip && box);
    clip->SetRounds(10, ball);
    box->SetRounds(30);
    hero->Actions().clear();

    OpenClipExchange(*clip);
    game.RunFrames(2);
    ClipExchangeWindow* window = FindClipExchange(CurrentScreen());
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->SourceRow().Tiles().size(), 1u);

    LeftClick(window->SourceRow().X + 6, window->SourceRow().Y + window->SourceRow().Height / 2);
    EXPECT_EQ(clip->GetRounds(), 11);
    EXPECT_EQ(box->GetRounds(), 29);
    window->Repeat();  // one more copy of the 11: the magazine holds 30
    EXPECT_EQ(clip->GetRounds(), 22);
    EXPECT_EQ(box->GetRounds(), 18);

    window->RequestClose();
    game.RunFrames(2);
    EXPECT_EQ(FindClipExchange(CurrentScreen()), nullptr);
    EXPECT_TRUE(hero->HasActions());  // handling the rounds
}

// A stimulant in the hero's pockets is taken with Use in its menu: the game without a network
// gives it at once.
TEST_F(ContextMenuScenario, AStimulantInThePocketsIsTakenWithUseInItsMenu) {
    Item* stim = hero->GiveItemByName("Stim Injector");
    ASSERT_NE(stim, nullptr);
    hero->Actions().clear();
    MonsterBody& body = hero->Body();
    body.ChangeEnergy(0.2f * body.MaxEnergy);
    CurrentItemPanels()->SetInventoryOpen(true);
    game.RunFrames(2);
    ItemLocation where = DescribeItemLocation(*stim, *hero);
    PocketView* view = InventoryPocketView(PocketKind(where.PocketKind));
    ASSERT_NE(view, nullptr);
    int x = 0, y = 0;
    PocketCellPoint(*view, where.X, where.Y, x, y);

    RightClick(x, y);
    PlayerController* controller = FindPlayerController();
    ASSERT_EQ(controller->Mode(), ControllerMode::ContextMenu);
    const ModeMenu& menu = controller->Params().Menu;
    auto use = std::find_if(menu.Entries.begin(), menu.Entries.end(), [](const MenuEntry& entry) {
        return entry.Command == MenuCommand::Use;
    });
    ASSERT_NE(use, menu.Entries.end());
    MenuMetrics metrics = MenuMetricsFor(ScreenScaleX(), ScreenScaleY());
    int row = int(use - menu.Entries.begin());
    LeftClick(menu.MenuX + 10,
              menu.MenuY + metrics.Margin + row * metrics.EntryHeight + metrics.EntryHeight / 2);
    EXPECT_NE(controller->Mode(), ControllerMode::ContextMenu);
    EXPECT_EQ(stim->UseCount, 1);
    EXPECT_GT(body.Energy, 0.6f * body.MaxEnergy) << "half his energy back";
}

TEST_F(ContextMenuScenario, AMagazineOnTheGroundIsUnloadedFromItsRow) {
    auto magazine = std::make_unique<Item>(*FindItemTypeByName("AR-7 Magazine"));
    magazine->SetRounds(12, FindItemTypeByName("5.6mm Rounds"));
    hero->DropItemAtFeet(std::move(magazine));
    game.RunFrames(30);
    CurrentItemPanels()->SetGroundOpen(true);
    game.RunFrames(2);
    GroundWindow* ground = CurrentItemPanels()->Ground();
    ASSERT_NE(ground, nullptr);
    ASSERT_EQ(ground->Entries().size(), 1u);
    const int x = ground->X + ground->Width / 2;
    int y = ground->Y;
    while (y < ground->Y + ground->Height && ground->EntryAt(x, y) != 0) ++y;
    ASSERT_EQ(ground->EntryAt(x, y), 0);

    RightClick(x, y + 2);
    PlayerController* controller = FindPlayerController();
    ASSERT_EQ(controller->Mode(), ControllerMode::ContextMenu);
    std::vector<MenuCommand> commands;
    for (const MenuEntry& entry : controller->Params().Menu.Entries)
        commands.push_back(entry.Command);
    // Not in a pocket of the hero: no refill by hand.
    ASSERT_EQ(commands, (std::vector<MenuCommand>{MenuCommand::Unload, MenuCommand::Information}));

    const ModeMenu& menu = controller->Params().Menu;
    LeftClick(menu.MenuX + 10, menu.MenuY + static_cast<int>(7 * ScreenScaleY()) + 4);
    ASSERT_NE(ItemOnCursor(), nullptr);
    EXPECT_EQ(ItemOnCursor()->Kind(), ItemKind::Ammunition);
    EXPECT_EQ(ItemOnCursor()->GetRounds(), 12);
    EXPECT_EQ(ground->Entries().front().Shown->GetRounds(), 0);
    AbandonCarrying();
}

TEST_F(ContextMenuScenario, ACarsRowOpensAndClosesItsTrunkFromItsMenu) {
    ASSERT_FALSE(StratSquads().empty());
    StratSquad& squad = *StratSquads().front();
    squad.SetCarByName("Field Car");
    squad.CreateCarObject();
    const SceneObject* car = CurrentLevel()->FindSceneObject(squad.Id() + CarObjectIdBase);
    ASSERT_NE(car, nullptr);
    auto stored = std::make_unique<Item>(*FindItemTypeByName("AR-7 Magazine"));
    ASSERT_TRUE(squad.Car()->AddToTrunk(stored, 0));
    hero->SetPosition(car->Position + Vector3{2, 0, 0});
    CurrentItemPanels()->SetGroundOpen(true);
    game.RunFrames(2);
    GroundWindow* ground = CurrentItemPanels()->Ground();
    ASSERT_NE(ground, nullptr);
    int row = -1;
    for (std::size_t i = 0; i < ground->Entries().size(); ++i)
        if (ground->Entries()[i].What == GroundEntry::Kind::Car) row = static_cast<int>(i);
    ASSERT_GE(row, 0);
    const int x = ground->X + ground->Width / 2;
    int y = ground->Y;
    while (y < ground->Y + ground->Height && ground->EntryAt(x, y) != row) ++y;
    ASSERT_EQ(ground->EntryAt(x, y), row);

    PlayerController* controller = FindPlayerController();
    for (MenuCommand offered : {MenuCommand::OpenTrunk, MenuCommand::CloseBody}) {
        RightClick(x, y + 2);
        ASSERT_EQ(controller->Mode(), ControllerMode::ContextMenu);
        const ModeMenu& menu = controller->Params().Menu;
        ASSERT_EQ(menu.Entries.size(), 1u);
        EXPECT_EQ(menu.Entries[0].Command, offered);
        LeftClick(menu.MenuX + 10, menu.MenuY + static_cast<int>(7 * ScreenScaleY()) + 4);
        bool open = offered == MenuCommand::OpenTrunk;
        EXPECT_EQ(ground->OpenedCar(), open ? squad.Id() : -1);
        // The open trunk lists the magazine below the car's row.
        EXPECT_EQ(ground->Entries().size(), static_cast<std::size_t>(row) + (open ? 2 : 1));
    }
}

// A pouch with two magazines lies at the hero's feet: its row opens into their rows and closes
// again, a magazine is taken out of it; carried in the backpack it opens beside the inventory,
// where a magazine is taken out of it and put back.
TEST_F(ContextMenuScenario, APouchOpensFromItsRowAndFromItsPocket) {
    auto pouch = std::make_unique<Item>(*FindItemTypeByName("Ammo Pouch"));
    ASSERT_NE(pouch->Contents(), nullptr);
    const Item* pouchItem = pouch.get();
    for (int i = 0; i < 2; ++i) {
        auto magazine = std::make_unique<Item>(*FindItemTypeByName("AR-7 Magazine"));
        magazine->SetRounds(30 - i, FindItemTypeByName("5.6mm Rounds"));
        ASSERT_TRUE(pouch->Contents()->Put(magazine));
    }
    hero->DropItemAtFeet(std::move(pouch));
    game.RunFrames(30);
    CurrentItemPanels()->SetGroundOpen(true);
    game.RunFrames(2);
    GroundWindow* ground = CurrentItemPanels()->Ground();
    ASSERT_NE(ground, nullptr);
    ASSERT_EQ(ground->Entries().size(), 1u);
    int x = 0, y = 0;
    RowPoint(*ground, 0, x, y);
    ASSERT_EQ(MenuAt(x, y),
              (std::vector<MenuCommand>{MenuCommand::OpenRow, MenuCommand::Information}));
    ChooseEntry(0);
    EXPECT_EQ(ground->OpenedItem(), pouchItem);
    ASSERT_EQ(ground->Entries().size(), 3u);
    EXPECT_EQ(ground->Entries()[1].Holder, pouchItem);
    EXPECT_EQ(ground->RowItem(2)->GetRounds(), 29);

    // The second magazine onto the cursor, then into the hero's pockets.
    ASSERT_TRUE(ground->Take(2));
    ASSERT_NE(ItemOnCursor(), nullptr);
    EXPECT_EQ(ItemOnCursor()->GetRounds(), 29);
    EXPECT_EQ(pouchItem->Contents()->CollectItems(10).size(), 1u);
    AbandonCarrying();
    game.RunFrames(1);
    ASSERT_EQ(MenuAt(x, y), (std::vector<MenuCommand>{MenuCommand::CloseBody}));
    ChooseEntry(0);
    EXPECT_EQ(ground->OpenedItem(), nullptr);
    EXPECT_EQ(ground->Entries().size(), 1u);

    // Into the backpack; its menu there opens it beside the inventory.
    ASSERT_TRUE(ground->Take(0));
    CurrentItemPanels()->SetInventoryOpen(true);
    game.RunFrames(2);
    PocketView* bag = InventoryPocketView(PocketKind::Bag);
    ASSERT_NE(bag, nullptr);
    int cellX = 0, cellY = 0;
    ASSERT_TRUE(bag->GetPocket()->FindPlace(pouchItem->Type(), cellX, cellY));
    std::unique_ptr<Item> carried = TakeCarriedItem();
    ASSERT_TRUE(bag->GetPocket()->Put(carried, cellX, cellY));
    EndCarrying(*FindPlayerController());
    PocketCellPoint(*bag, cellX, cellY, x, y);
    ASSERT_EQ(MenuAt(x, y),
              (std::vector<MenuCommand>{MenuCommand::OpenContents, MenuCommand::Information}));
    // The pouch's hint does not come out over the open menu.
    game.RunFrames(60);
    ASSERT_NE(CurrentScreen()->Popup(), nullptr);
    EXPECT_EQ(CurrentScreen()->Popup()->Shown(), nullptr);
    ChooseEntry(0);
    InventoryPanel* panel = CurrentItemPanels()->Inventory();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->OpenedContents(), pouchItem);
    ASSERT_EQ(panel->ContentsViews().size(), 1u);
    PocketView& held = *panel->ContentsViews()[0];
    ASSERT_NE(held.GetPocket(), nullptr);
    ASSERT_EQ(held.GetPocket()->Items().size(), 1u);
    const int magazineX = held.GetPocket()->Items()[0].X;
    const int magazineY = held.GetPocket()->Items()[0].Y;
    game.RunFrames(1);

    // Out of the pouch by a click on its plate, and back by a click there.
    PocketCellPoint(held, magazineX, magazineY, x, y);
    LeftClick(x, y);
    ASSERT_NE(ItemOnCursor(), nullptr);
    EXPECT_EQ(ItemOnCursor()->GetRounds(), 30);
    EXPECT_TRUE(held.GetPocket()->Empty());
    ASSERT_TRUE(held.DropCarried(*FindPlayerController(), x, y));
    EXPECT_EQ(held.GetPocket()->Items().size(), 1u);
    EXPECT_EQ(ItemOnCursor(), nullptr);

    // Folded up from the panel's own menu; the plate goes when the pouch leaves the pockets.
    EXPECT_TRUE(panel->MenuHasNested());
    panel->MenuShowExpanded(false);
    EXPECT_EQ(panel->OpenedContents(), nullptr);
    panel->MenuShowExpanded(true);
    EXPECT_EQ(panel->OpenedContents(), pouchItem);
    std::unique_ptr<Item> gone = hero->Inventory()->Remove(pouchItem);
    ASSERT_NE(gone, nullptr);
    game.RunFrames(2);
    EXPECT_EQ(panel->OpenedContents(), nullptr);
    hero->DropItemAtFeet(std::move(gone));
}

}  // namespace
}  // namespace w9
