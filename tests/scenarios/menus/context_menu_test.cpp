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
#include "control/inventory/item_panels.h"
#include "gui/gui_context.h"
#include "gui/gui_window.h"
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

}  // namespace
}  // namespace w9
