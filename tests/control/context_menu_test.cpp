// The context menu over an item of a pocket: its layout, the entry under the cursor, and the
// commands that take the item's parts off.
#include <algorithm>
#include <memory>
#include <vector>

#include "control/controller/context_menu.h"
#include "control/controller/player_controller.h"
#include "control/inventory/carried_item.h"
#include "control/orders/menu_replay.h"
#include "control/orders/player_orders.h"
#include "control/orders/shop_commands.h"
#include "core/base/installed.h"
#include "core/files/text_reader.h"
#include "gui/gui_window.h"
#include "items/container.h"
#include "items/item.h"
#include "items/item_database.h"
#include "monster/character_fixture.h"
#include "monster/character_passes.h"
#include "monster/selection.h"
#include "multiplayer/side_manager.h"
#include "platform/system/virtual_keys.h"

namespace w9 {
namespace {

TEST(ContextMenuLayout, SizesFollowTheInterfaceScale) {
    // 1024 x 768: both factors 1.28; sizes are cut to whole pixels.
    MenuMetrics m = MenuMetricsFor(1.28f, 1.28f);
    EXPECT_EQ(m.Width, 125);       // 98 x 1.28 = 125.44
    EXPECT_EQ(m.EntryHeight, 23);  // 18 x 1.28 = 23.04
    EXPECT_EQ(m.TextBand, 11);
    EXPECT_EQ(m.Widening, 10);
    EXPECT_EQ(m.TextOffset, -5);
    EXPECT_EQ(m.Margin, 8);
    EXPECT_EQ(MenuHeightFor(m, 3), 3 * 23 + 2 * 8);
}

TEST(ContextMenuLayout, AMenuAtTheScreenEdgeIsMovedInside) {
    struct Case {
        int X, Y, WantX, WantY;
    };
    for (const Case& c : {
             Case{100, 100, 100, 100}, Case{1000, 700, 1024 - 125, 768 - 85},
             Case{899, 683, 899, 683},  // ends just inside
             Case{900, 684, 899, 683},  // would end on the edge
         }) {
        int x = c.X, y = c.Y;
        PlaceMenu(x, y, 125, 85, 1024, 768);
        EXPECT_EQ(x, c.WantX) << c.X;
        EXPECT_EQ(y, c.WantY) << c.Y;
    }
}

TEST(ContextMenuLayout, TheEntryUnderTheCursorCountsFromBelowTheTopMargin) {
    MenuMetrics m = MenuMetricsFor(1, 1);  // width 98, entries 18, margin 7, widening 8
    struct Case {
        int X, Y, Widest, Entry;
    };
    for (const Case& c : {
             Case{120, 107, 50, 0},
             Case{120, 124, 50, 0},
             Case{120, 125, 50, 1},
             Case{120, 160, 50, 2},
             Case{120, 161, 50, -1},  // below the last
             Case{120, 105, 50, -1},  // in the top margin
             Case{99, 110, 50, -1},
             Case{198, 110, 50, 0},
             Case{199, 110, 50, -1},
             Case{220, 110, 120, 0},  // a long text widens the menu to 100 + 128
             Case{229, 110, 120, -1},
         })
        EXPECT_EQ(MenuEntryAt(m, 100, 100, 3, c.Widest, 98, c.X, c.Y), c.Entry)
            << c.X << "," << c.Y;
}

TEST(ContextMenuLayout, CommandsNameTheirTexts) {
    struct Case {
        int Command, Text;
    };
    for (const Case& c :
         {Case{0, 704}, Case{27, 731}, Case{28, 907}, Case{29, 908}, Case{30, 732}, Case{52, 754},
          Case{53, 927}, Case{56, 1008}, Case{59, 1055}, Case{60, -1}, Case{-1, -1}})
        EXPECT_EQ(MenuCommandText(c.Command), c.Text) << c.Command;
}

// A body's row of the ground window: opened, it offers to close; a dead character's kit can be
// laid out, after the closing entry or before the searching one.
TEST(ContextMenuLayout, ABodyRowOffersToSearchCloseAndLayOut) {
    using C = MenuCommand;
    struct Case {
        bool Opened, Dead;
        std::vector<C> Commands;
    };
    for (const Case& c : {
             Case{false, true, {C::DropEverything, C::SearchBody}},
             Case{false, false, {C::SearchBody}},
             Case{true, true, {C::CloseBody, C::DropEverything}},
             Case{true, false, {C::CloseBody}},
         }) {
        std::vector<C> commands;
        for (const MenuEntry& entry : BuildBodyRowMenu(c.Opened, c.Dead))
            commands.push_back(entry.Command);
        EXPECT_EQ(commands, c.Commands) << c.Opened << c.Dead;
    }
}

// A pocket panel that shows one item over its whole control.
class OnePocket : public ControlAttachment, public MenuItemSource {
public:
    void Draw(GuiControl&, float) override {}
    Item* MenuItemAt(int, int) override { return Shown; }
    Monster* MenuItemOwner() override { return Owner; }
    Item* Shown = nullptr;
    Monster* Owner = nullptr;
};

class PocketHost : public ControllerHost {
public:
    int X = 0, Y = 0;
    GuiWindow* Window = nullptr;
    int PointerX() override { return X; }
    int PointerY() override { return Y; }
    void SetPointer(int x, int y) override {
        X = x;
        Y = y;
    }
    bool KeyDown(int) override { return false; }
    GuiWindow* Screen() override { return Window; }
    bool InMainScreen() override { return Main; }
    bool Main = false;
};

class ContextMenuTest : public CharacterTest {
protected:
    void SetUp() override {
        m_Rifle.Kind = ItemKind::Weapon;
        m_Rifle.Name = "Rifle";
        m_Rifle.Attachments = {AttachmentKind::Scope, AttachmentKind::Silencer};
        m_Scope.Kind = ItemKind::Attachment;
        m_Scope.Name = "Scope";
        m_Scope.AttachmentKindOf = AttachmentKind::Scope;

        Monster& main = Make({0, 0, 0});
        main.SetSideIndex(m_Sides->LocalSide());
        auto inventory = std::make_unique<ItemContainer>();
        inventory->AddPocket({PocketKind::Hands, 1, 1, true, {}});
        inventory->AddPocket({PocketKind::Bag, 4, 4, false, {}});
        main.SetInventory(std::move(inventory));
        auto rifle = std::make_unique<Item>(m_Rifle);
        auto scope = std::make_unique<Item>(m_Scope);
        ASSERT_TRUE(AttachItem(*rifle, scope));
        m_Held = rifle.get();
        ASSERT_TRUE(main.Inventory()->FindPocket(PocketKind::Hands)->Put(rifle, 0, 0));
        SelectMainCharacter(&main);
        m_Main = &main;

        m_Panel.Width = m_Panel.Height = 100;
        m_Panel.Pocket = &m_Pocket;
        m_Pocket.Shown = m_Held;
        m_Pocket.Owner = &main;
        m_Window.AddControl(&m_Panel);
        m_Window.SetHidden(false);
        m_Host.Window = &m_Window;
    }
    ~ContextMenuTest() override { ClearMainSelection(); }

    void CursorAt(int x, int y) {
        m_Host.X = x;
        m_Host.Y = y;
        m_Controller.ReadCursor();
    }
    // A clean right click over the panel, as the interface mode takes it.
    void OpenMenu() {
        CursorAt(40, 40);
        m_Controller.ChangeMode(ControllerMode::Interface);
        m_Controller.OnRightButton(true);
        m_Controller.OnRightButton(false);
        m_Controller.HandleInput(RecheckInput{});
    }

    ItemType m_Rifle, m_Scope;
    Installed<SideManager> m_Sides;
    Installed<CursorItem> m_Carried;
    Monster* m_Main = nullptr;
    Item* m_Held = nullptr;
    OnePocket m_Pocket;
    GuiControl m_Panel;
    GuiWindow m_Window{0};
    PocketHost m_Host;
    PlayerController m_Controller{m_Host};
};

TEST_F(ContextMenuTest, AGrenadeLauncherIsRaisedFromTheMenuOnTheMainScreenOnly) {
    m_Rifle.HandType = HandsClass::GrenadeLauncher;
    for (bool main : {true, false}) {
        m_Host.Main = main;
        OpenMenu();
        ASSERT_EQ(m_Controller.Mode(), ControllerMode::ContextMenu);
        const std::vector<MenuEntry>& entries = m_Controller.Params().Menu.Entries;
        ASSERT_FALSE(entries.empty());
        EXPECT_EQ(entries[0].Command == MenuCommand::RaiseLauncher, main) << main;
        m_Controller.HandleInput(KeyInput{VirtualKey::Escape});
    }
}

TEST_F(ContextMenuTest, AnItemInHandOffersItsPartsAndTheDrop) {
    OpenMenu();
    ASSERT_EQ(m_Controller.Mode(), ControllerMode::ContextMenu);
    const std::vector<MenuEntry>& entries = m_Controller.Params().Menu.Entries;
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].Command, MenuCommand::DetachScope);
    EXPECT_EQ(entries[1].Command, MenuCommand::DropInHand);
    EXPECT_EQ(entries[2].Command, MenuCommand::Information);  // every item offers it, last
    EXPECT_EQ(m_Controller.Params().Menu.MenuX, 40);

    // Escape closes it with nothing done.
    m_Controller.HandleInput(KeyInput{VirtualKey::Escape});
    EXPECT_EQ(m_Controller.Mode(), ControllerMode::Interface);
    EXPECT_NE(m_Held->FindAttachment(AttachmentKind::Scope), nullptr);
}

TEST_F(ContextMenuTest, AChosenEntryTakesThePartOffAndClosesTheMenu) {
    OpenMenu();
    // The first entry lies below the top margin of 7.
    CursorAt(50, 40 + 7 + 5);
    m_Controller.HandleInput(ClickInput{ClickKind::Left});
    EXPECT_EQ(m_Held->FindAttachment(AttachmentKind::Scope), nullptr);
    // The scope is on the cursor, held by its middle, with the cursor in the panel's middle.
    EXPECT_EQ(m_Controller.Mode(), ControllerMode::CarryingItem);
    ASSERT_NE(ItemOnCursor(), nullptr);
    EXPECT_EQ(ItemOnCursor()->Type().Name, "Scope");
    EXPECT_EQ(m_Controller.CursorX(), 50);
    EXPECT_EQ(m_Controller.CursorY(), 50);
    EXPECT_EQ(m_Controller.Params().Carry.GrabOffsetX, -10);  // one cell of 20 at scale 1
    // Nothing is lost: let go nowhere, it goes back to its owner's pockets.
    ReturnCarriedItem();
    const Pocket* bag = m_Main->Inventory()->FindPocket(PocketKind::Bag);
    ASSERT_EQ(bag->Items().size(), 1u);
    EXPECT_EQ(bag->Items().front().Held->Type().Name, "Scope");
}

TEST_F(ContextMenuTest, AClickBesideTheMenuOrOnAGoneItemDoesNothing) {
    OpenMenu();
    CursorAt(300, 300);
    m_Controller.HandleInput(ClickInput{ClickKind::Left});
    EXPECT_EQ(m_Controller.Mode(), ControllerMode::Interface);
    EXPECT_NE(m_Held->FindAttachment(AttachmentKind::Scope), nullptr);

    // The item left the pocket while the menu was open: the entry does nothing.
    OpenMenu();
    ASSERT_EQ(m_Controller.Mode(), ControllerMode::ContextMenu);
    std::unique_ptr<Item> gone = m_Main->Inventory()->FindPocket(PocketKind::Hands)->Remove(m_Held);
    CursorAt(50, 40 + 7 + 5);
    m_Controller.HandleInput(ClickInput{ClickKind::Left});
    EXPECT_NE(gone->FindAttachment(AttachmentKind::Scope), nullptr);
}

TEST_F(ContextMenuTest, AClipIsUnloadedIntoABoxOfItsRounds) {
    ItemType ammo{.Name = "Rounds", .Kind = ItemKind::Ammunition};
    ammo.Capacity = 50;
    ItemType clipType{.Name = "Magazine", .Kind = ItemKind::Clip};
    clipType.Capacity = 30;
    auto clip = std::make_unique<Item>(clipType);
    clip->SetRounds(30, &ammo);
    Item* shown = clip.get();
    ASSERT_TRUE(m_Main->Inventory()->FindPocket(PocketKind::Bag)->Put(clip, 0, 0));
    m_Pocket.Shown = shown;
    OpenMenu();
    // The clip can also be refilled by hand in the exchange window.
    ASSERT_EQ(m_Controller.Params().Menu.Entries.size(), 3u);
    EXPECT_EQ(m_Controller.Params().Menu.Entries[0].Command, MenuCommand::Unload);
    EXPECT_EQ(m_Controller.Params().Menu.Entries[1].Command, MenuCommand::ExchangeRounds);
    CursorAt(50, 40 + 7 + 5);
    m_Controller.HandleInput(ClickInput{ClickKind::Left});
    EXPECT_EQ(shown->GetRounds(), 0);
    ASSERT_NE(ItemOnCursor(), nullptr);
    EXPECT_EQ(ItemOnCursor()->Type().Name, "Rounds");
    EXPECT_EQ(ItemOnCursor()->GetRounds(), 30);
    ReturnCarriedItem();
}

TEST_F(ContextMenuTest, ACamouflageKitWithPaintLeftIsUsedByTheMainCharacter) {
    ItemType kitType{.Name = "Paint", .Kind = ItemKind::Other};
    kitType.Subtype = OtherSubtype::CamouflageKit;
    kitType.Resource = 10;
    auto kit = std::make_unique<Item>(kitType);
    kit->Durability = 4;
    Item* shown = kit.get();
    ASSERT_TRUE(m_Main->Inventory()->FindPocket(PocketKind::Bag)->Put(kit, 0, 0));
    m_Pocket.Shown = shown;
    OpenMenu();
    ASSERT_EQ(m_Controller.Params().Menu.Entries.size(), 2u);
    EXPECT_EQ(m_Controller.Params().Menu.Entries[0].Command, MenuCommand::Use);
    CursorAt(50, 40 + 7 + 5);
    m_Controller.HandleInput(ClickInput{ClickKind::Left});
    EXPECT_EQ(shown->UseCount, 1);
    EXPECT_EQ(m_Controller.Mode(), ControllerMode::Interface);
    bool applies = false;
    for (const ActionNode& node : m_Main->Actions())
        applies = applies || node.Kind() == ActionKind::ApplyItem;
    EXPECT_TRUE(applies);

    // A kit with no paint left offers only the information.
    shown->Durability = 0;
    OpenMenu();
    ASSERT_EQ(m_Controller.Params().Menu.Entries.size(), 1u);
    EXPECT_EQ(m_Controller.Params().Menu.Entries[0].Command, MenuCommand::Information);
    m_Controller.HandleInput(KeyInput{VirtualKey::Escape});
}

TEST_F(ContextMenuTest, AChargeThatAnswersADetonatorIsFreedOfItFromTheMenu) {
    ItemType chargeType{.Name = "Charge", .Kind = ItemKind::Mine};
    chargeType.Mine.Type = MineType::Controlled;
    ItemType landType{.Name = "Land mine", .Kind = ItemKind::Mine};
    for (ItemType* type : {&chargeType, &landType}) {
        auto mine = std::make_unique<Item>(*type);
        mine->MineControllerId = 7;
        Item* shown = mine.get();
        ASSERT_TRUE(m_Main->Inventory()->FindPocket(PocketKind::Bag)->Put(mine, 0, 0));
        m_Pocket.Shown = shown;
        OpenMenu();
        const std::vector<MenuEntry>& entries = m_Controller.Params().Menu.Entries;
        // Only a charge set off from afar answers a detonator.
        ASSERT_EQ(entries.size(), type == &chargeType ? 2u : 1u) << type->Name;
        if (type == &landType) {
            m_Controller.HandleInput(KeyInput{VirtualKey::Escape});
            continue;
        }
        EXPECT_EQ(entries[0].Command, MenuCommand::UnlinkController);
        CursorAt(50, 40 + 7 + 5);
        m_Controller.HandleInput(ClickInput{ClickKind::Left});
        EXPECT_EQ(shown->MineControllerId, -1);
        // Free, it offers nothing more than the information.
        OpenMenu();
        ASSERT_EQ(m_Controller.Params().Menu.Entries.size(), 1u);
        m_Controller.HandleInput(KeyInput{VirtualKey::Escape});
        m_Main->Inventory()->Remove(shown);
    }
}

TEST_F(ContextMenuTest, TheLightAndTheLaserOfTheWeaponInHandAreSwitchedOnTheMainScreen) {
    m_Rifle.Attachments = {AttachmentKind::Scope, AttachmentKind::Light, AttachmentKind::Laser};
    ItemType lightType{.Name = "Light", .Kind = ItemKind::Attachment};
    lightType.AttachmentKindOf = AttachmentKind::Light;
    ItemType laserType{.Name = "Laser", .Kind = ItemKind::Attachment};
    laserType.AttachmentKindOf = AttachmentKind::Laser;
    auto light = std::make_unique<Item>(lightType);
    auto laser = std::make_unique<Item>(laserType);
    ASSERT_TRUE(AttachItem(*m_Held, light));
    ASSERT_TRUE(AttachItem(*m_Held, laser));
    auto commands = [&] {
        std::vector<MenuCommand> list;
        for (const MenuEntry& entry : m_Controller.Params().Menu.Entries)
            list.push_back(entry.Command);
        return list;
    };
    using C = MenuCommand;
    // Beside the main screen the devices are not offered.
    OpenMenu();
    EXPECT_EQ(commands(), (std::vector<C>{C::DetachScope, C::DetachLight, C::DetachLaser,
                                          C::DropInHand, C::Information}));
    m_Controller.HandleInput(KeyInput{VirtualKey::Escape});

    m_Host.Main = true;
    OpenMenu();
    ASSERT_EQ(commands(), (std::vector<C>{C::DetachScope, C::DetachLight, C::DetachLaser,
                                          C::LightOn, C::LaserOn, C::DropInHand, C::Information}));
    CursorAt(50, 40 + 7 + 3 * 18 + 5);
    m_Controller.HandleInput(ClickInput{ClickKind::Left});
    EXPECT_TRUE(m_Held->IsLightOn());
    EXPECT_FALSE(m_Held->IsLaserOn());
    EXPECT_EQ(m_Controller.Mode(), ControllerMode::Interface);

    OpenMenu();
    ASSERT_EQ(commands(), (std::vector<C>{C::DetachScope, C::DetachLight, C::DetachLaser,
                                          C::LightOff, C::LaserOn, C::DropInHand, C::Information}));
    CursorAt(50, 40 + 7 + 4 * 18 + 5);
    m_Controller.HandleInput(ClickInput{ClickKind::Left});
    EXPECT_TRUE(m_Held->IsLightOn());
    EXPECT_TRUE(m_Held->IsLaserOn());
    OpenMenu();
    CursorAt(50, 40 + 7 + 3 * 18 + 5);
    m_Controller.HandleInput(ClickInput{ClickKind::Left});
    EXPECT_FALSE(m_Held->IsLightOn());
}

// A jammed weapon in hand offers to clear the jam, on the main screen only; the entry queues
// the re-lock that works the bolt. A weapon that is not jammed offers nothing of the kind.
TEST_F(ContextMenuTest, AJammedWeaponInHandIsWorkedFreeFromTheMenu) {
    auto offers = [&] {
        OpenMenu();
        const std::vector<MenuEntry>& entries = m_Controller.Params().Menu.Entries;
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].Command == MenuCommand::ClearJam) return static_cast<int>(i);
        return -1;
    };
    for (bool main : {false, true}) {
        m_Host.Main = main;
        m_Held->Jammed = false;
        EXPECT_EQ(offers(), -1);
        m_Controller.HandleInput(KeyInput{VirtualKey::Escape});
        m_Held->Jammed = true;
        int entry = offers();
        EXPECT_EQ(entry >= 0, main);
        if (entry < 0) {
            m_Controller.HandleInput(KeyInput{VirtualKey::Escape});
            continue;
        }
        ASSERT_TRUE(m_Main->Actions().empty());
        CursorAt(50, 40 + 7 + entry * 18 + 5);
        m_Controller.HandleInput(ClickInput{ClickKind::Left});
        ASSERT_FALSE(m_Main->Actions().empty());
        EXPECT_TRUE(m_Main->Actions().back().Is(ActionKind::ReLock));
    }
}

TEST_F(ContextMenuTest, APlateComesOutOfTheArmourOntoTheCursor) {
    ItemType vestType{.Name = "Vest", .Kind = ItemKind::BodyArmour};
    ItemType plateType{.Name = "Plate", .Kind = ItemKind::SlotArmour};
    auto vest = std::make_unique<Item>(vestType);
    auto plate = std::make_unique<Item>(plateType);
    ASSERT_TRUE(vest->FitPlate(2, plate));
    Item* shown = vest.get();
    ASSERT_TRUE(m_Main->Inventory()->FindPocket(PocketKind::Bag)->Put(vest, 0, 0));
    m_Pocket.Shown = shown;
    OpenMenu();
    ASSERT_EQ(m_Controller.Params().Menu.Entries.size(), 2u);
    EXPECT_EQ(m_Controller.Params().Menu.Entries[0].Command, MenuCommand::DetachPlate);
    CursorAt(50, 40 + 7 + 5);
    m_Controller.HandleInput(ClickInput{ClickKind::Left});
    EXPECT_EQ(shown->Plate(2), nullptr);
    ASSERT_NE(ItemOnCursor(), nullptr);
    EXPECT_EQ(ItemOnCursor()->Type().Name, "Plate");
    ReturnCarriedItem();
    // An empty armour offers only the information.
    OpenMenu();
    ASSERT_EQ(m_Controller.Params().Menu.Entries.size(), 1u);
    EXPECT_EQ(m_Controller.Params().Menu.Entries[0].Command, MenuCommand::Information);
}

TEST_F(ContextMenuTest, ARepairIsPaidOnlyWhenTheMoneyCoversItAndTheDeal) {
    m_Rifle.Resource = 1000;
    m_Held->Durability = 400;
    ShopEconomy economy;
    economy.Money = 100;
    ShopTerms terms{60, 5};
    // 100 less the 50 the deal on the screen costs does not cover 60: nothing changes.
    EXPECT_EQ(PayForRepair(economy, -50, *m_Main, *m_Held, terms, false), ShopAnswer::TooPoor);
    EXPECT_EQ(economy.Money, 100);
    EXPECT_EQ(m_Main->ItemInHand(), m_Held);
    EXPECT_FLOAT_EQ(m_Held->GetCondition(), 0.4f);

    // Repairs done at once leave the item where it is.
    EXPECT_EQ(PayForRepair(economy, 0, *m_Main, *m_Held, terms, true), ShopAnswer::Done);
    EXPECT_EQ(economy.Money, 40);
    EXPECT_EQ(m_Main->ItemInHand(), m_Held);
    EXPECT_FLOAT_EQ(m_Held->GetCondition(), 1);

    // Otherwise the shop keeps it for its days, whole again.
    m_Held->Durability = 400;
    economy.Money = 200;
    EXPECT_EQ(PayForRepair(economy, -50, *m_Main, *m_Held, terms, false), ShopAnswer::Done);
    EXPECT_EQ(economy.Money, 140);
    EXPECT_EQ(m_Main->ItemInHand(), nullptr);
    ASSERT_EQ(economy.Jobs().size(), 1u);
    EXPECT_EQ(economy.Jobs()[0].Held.get(), m_Held);
    EXPECT_EQ(economy.Jobs()[0].DaysLeft, 5);
    EXPECT_FLOAT_EQ(m_Held->GetCondition(), 1);
}

TEST_F(ContextMenuTest, AnOrderIsMadeOnlyWhenPaidFor) {
    ShopEconomy economy;
    economy.Money = 50;
    EXPECT_EQ(PayForOrder(economy, 0, std::make_unique<Item>(m_Scope), {60, 4}),
              ShopAnswer::TooPoor);
    EXPECT_TRUE(economy.Jobs().empty());
    EXPECT_EQ(economy.Money, 50);
    EXPECT_EQ(PayForOrder(economy, 20, std::make_unique<Item>(m_Scope), {60, 4}), ShopAnswer::Done);
    EXPECT_EQ(economy.Money, -10);
    ASSERT_EQ(economy.Jobs().size(), 1u);
    EXPECT_EQ(economy.Jobs()[0].What, ShopJob::Kind::Order);
    EXPECT_EQ(economy.Jobs()[0].DaysLeft, 4);
}

TEST_F(ContextMenuTest, NothingUnderTheCursorOffersNoMenu) {
    m_Pocket.Shown = nullptr;
    OpenMenu();
    EXPECT_EQ(m_Controller.Mode(), ControllerMode::Interface);
}

// A panel that shows a container, and a row of mercenaries.
class MovablePanel : public GuiControl, public MenuContainerSource {
public:
    int MenuContainerKind() const override { return InventoryContainerKind; }
};
class MercenaryRows : public ControlAttachment, public MenuCharacterSource {
public:
    void Draw(GuiControl&, float) override {}
    Monster* MenuCharacterAt(int, int) override { return Shown; }
    Monster* Shown = nullptr;
};

TEST_F(ContextMenuTest, AContainerPanelFollowsTheCursorUntilTheNextClick) {
    MovablePanel panel;
    panel.X = 200;
    panel.Y = 200;
    panel.Width = panel.Height = 100;
    m_Window.AddControl(&panel);
    CursorAt(250, 250);
    m_Controller.ChangeMode(ControllerMode::Interface);
    m_Controller.OnRightButton(true);
    m_Controller.OnRightButton(false);
    m_Controller.HandleInput(RecheckInput{});
    ASSERT_EQ(m_Controller.Mode(), ControllerMode::ContextMenu);
    const std::vector<MenuEntry>& entries = m_Controller.Params().Menu.Entries;
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Command, MenuCommand::MoveWindow);

    CursorAt(260, 250 + 7 + 5);
    m_Controller.HandleInput(ClickInput{ClickKind::Left});
    ASSERT_EQ(m_Controller.Mode(), ControllerMode::WindowDrag);
    CursorAt(300, 320);
    m_Controller.DrawCursor(0);
    // The panel keeps its place under the cursor: it was grabbed 60 in and 62 down.
    EXPECT_EQ(panel.X, 240);
    EXPECT_EQ(panel.Y, 258);
    m_Controller.HandleInput(ClickInput{ClickKind::Left});
    EXPECT_EQ(m_Controller.Mode(), ControllerMode::Interface);
    m_Window.RemoveChild(&panel);
}

TEST_F(ContextMenuTest, AMercenaryRowOffersInformationAndATalkOnTheMainScreen) {
    Monster& other = Make({3, 0, 0});
    other.SetSideIndex(m_Sides->LocalSide());
    MercenaryRows rows;
    rows.Shown = &other;
    GuiControl row;
    row.X = 200;
    row.Y = 200;
    row.Width = row.Height = 50;
    row.Pocket = &rows;
    m_Window.AddControl(&row);
    using C = MenuCommand;
    for (bool main : {true, false}) {
        m_Host.Main = main;
        CursorAt(210, 210);
        m_Controller.ChangeMode(ControllerMode::Interface);
        m_Controller.OnRightButton(true);
        m_Controller.OnRightButton(false);
        m_Controller.HandleInput(RecheckInput{});
        ASSERT_EQ(m_Controller.Mode(), ControllerMode::ContextMenu);
        std::vector<C> commands;
        for (const MenuEntry& entry : m_Controller.Params().Menu.Entries)
            commands.push_back(entry.Command);
        std::vector<C> want{C::MercenaryInfo};
        if (main) want.push_back(C::TalkTo);
        EXPECT_EQ(commands, want) << main;
        m_Controller.HandleInput(KeyInput{VirtualKey::Escape});
    }
    m_Window.RemoveChild(&row);
}

TEST_F(ContextMenuTest, ACommandGivenWhilePlanningIsTriedAtOnceAndDoneAgainByTheQueue) {
    m_Main->RequestControl();
    ASSERT_TRUE(m_Main->IsControlled());
    OpenMenu();
    CursorAt(50, 40 + 7 + 5);  // Detach the scope
    m_Controller.HandleInput(ClickInput{ClickKind::Left});
    EXPECT_EQ(m_Held->FindAttachment(AttachmentKind::Scope), nullptr);
    ASSERT_NE(ItemOnCursor(), nullptr);
    ReturnCarriedItem();
    m_Main->Update(0, 0);
    m_Main->LeaveControl();

    // The pockets are as they were; the queue keeps the command on the rifle of the hands.
    Item* rifle = m_Main->ItemInHand();
    ASSERT_NE(rifle, nullptr);
    EXPECT_NE(rifle->FindAttachment(AttachmentKind::Scope), nullptr);
    EXPECT_TRUE(m_Main->Inventory()->FindPocket(PocketKind::Bag)->Empty());
    const MenuCommandRecord* record = nullptr;
    for (const ActionNode& node : m_Main->Actions())
        if (const auto* command = node.As<action::WeaponCommand>(); command && command->Menu)
            record = &*command->Menu;
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Command, static_cast<int>(MenuCommand::DetachScope));
    EXPECT_EQ(record->PocketKind, static_cast<int>(PocketKind::Hands));
    EXPECT_EQ(record->ItemSerial, 0);

    for (int i = 0; i < 10 && m_Main->HasActions(); ++i) m_Main->Update(0.05f, 0.05f);
    EXPECT_FALSE(m_Main->HasActions());
    EXPECT_EQ(rifle->FindAttachment(AttachmentKind::Scope), nullptr);
    // No step puts it down: it goes into the pockets rather than waiting in the hands.
    EXPECT_EQ(m_Main->ItemInTransit(), nullptr);
    const Pocket& bag = *m_Main->Inventory()->FindPocket(PocketKind::Bag);
    ASSERT_EQ(bag.Items().size(), 1u);
    EXPECT_EQ(bag.Items().front().Held->Type().Name, "Scope");
}

// A conversion chosen while planning is tried at once and done again by the queue into the type
// chosen, the second of the two that the toolkit offers; one that the toolkit no longer offers
// is not done.
TEST_F(ContextMenuTest, AConversionGivenWhilePlanningIsDoneAgainIntoTheChosenType) {
    Installed<ItemDatabase> types;
    TextReader list = TextReader::OverMemory(
        "\"Pistol\" Weapon 900 2 1 300\n\"Carbine\" Weapon 3000 4 2 500\n", "Items.");
    TextReader info = TextReader::OverMemory(
        "\"Pistol\" Addon Scope END\n\"Carbine\" Addon Scope END\n", "WeaponInfo.");
    types->LoadList(list);
    types->LoadInfo(info);
    ASSERT_NE(FindItemTypeByName("Carbine"), nullptr);
    ItemType kitType{.Name = "Kit", .Kind = ItemKind::Other};
    kitType.Subtype = OtherSubtype::Toolkit;
    kitType.Conversions = {{"Rifle", "Pistol"}, {"Rifle", "Carbine"}};
    auto kit = std::make_unique<Item>(kitType);
    ASSERT_TRUE(m_Main->Inventory()->FindPocket(PocketKind::Bag)->Put(kit, 0, 0));

    m_Host.Main = true;
    m_Main->RequestControl();
    ASSERT_TRUE(m_Main->IsControlled());
    OpenMenu();
    const std::vector<MenuEntry>& entries = m_Controller.Params().Menu.Entries;
    auto carbine = std::find_if(entries.begin(), entries.end(), [](const MenuEntry& entry) {
        return entry.Command == MenuCommand::Convert && entry.Text == "Carbine";
    });
    ASSERT_NE(carbine, entries.end());
    CursorAt(50, 40 + 7 + static_cast<int>(carbine - entries.begin()) * 18 + 5);
    m_Controller.HandleInput(ClickInput{ClickKind::Left});
    EXPECT_EQ(m_Held->Type().Name, "Carbine");
    m_Main->Update(0, 0);
    m_Main->LeaveControl();

    Item* rifle = m_Main->ItemInHand();
    ASSERT_NE(rifle, nullptr);
    EXPECT_EQ(rifle->Type().Name, "Rifle");
    const MenuCommandRecord* record = nullptr;
    for (const ActionNode& node : m_Main->Actions())
        if (const auto* command = node.As<action::WeaponCommand>(); command && command->Menu)
            record = &*command->Menu;
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Command, static_cast<int>(MenuCommand::Convert));
    EXPECT_EQ(record->Conversion, 1);
    MenuCommandRecord kept = *record;
    for (int i = 0; i < 10 && m_Main->HasActions(); ++i) m_Main->Update(0.05f, 0.05f);
    EXPECT_FALSE(m_Main->HasActions());
    EXPECT_EQ(m_Main->ItemInHand()->Type().Name, "Carbine");
    EXPECT_NE(m_Main->ItemInHand()->FindAttachment(AttachmentKind::Scope), nullptr);

    // Without the toolkit's offer nothing is converted.
    std::unique_ptr<Item> another = std::make_unique<Item>(m_Rifle);
    Pocket& hands = *m_Main->Inventory()->FindPocket(PocketKind::Hands);
    std::unique_ptr<Item> converted = hands.Remove(m_Main->ItemInHand());
    ASSERT_TRUE(hands.Put(another, 0, 0));
    kept.Conversion = 2;
    EXPECT_TRUE(ReplayMenuCommand(*m_Main, kept));
    EXPECT_EQ(m_Main->ItemInHand()->Type().Name, "Rifle");
}

TEST_F(ContextMenuTest, AReplayedCommandFindsItsItemByTypeAndPlaceAmongItsLikes) {
    Pocket& bag = *m_Main->Inventory()->FindPocket(PocketKind::Bag);
    ItemType clipType{.Name = "Magazine", .Kind = ItemKind::Clip};
    clipType.Index = 31;
    clipType.Capacity = 30;
    ItemType ammo{.Name = "Rounds", .Kind = ItemKind::Ammunition};
    ammo.Capacity = 50;
    std::vector<Item*> clips;
    for (int x : {0, 1, 2}) {
        auto clip = std::make_unique<Item>(clipType);
        clip->SetRounds(10 + x, &ammo);
        clips.push_back(clip.get());
        ASSERT_TRUE(bag.Put(clip, x, 0));
    }
    auto rifle = std::make_unique<Item>(m_Rifle);  // another type between them counts for none
    ASSERT_TRUE(bag.Put(rifle, 0, 2));

    std::optional<MenuCommandRecord> record =
        RecordMenuCommand(*m_Main, *clips[2], static_cast<int>(MenuCommand::Unload));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->PocketKind, static_cast<int>(PocketKind::Bag));
    EXPECT_EQ(record->ItemId, 31);
    EXPECT_EQ(record->ItemSerial, 2);
    EXPECT_EQ(FindRecordedItem(*m_Main, *record), clips[2]);
    // A placing step waits in the queue: the rounds are handed to it.
    MoveItemRecord put;
    put.PocketKind = static_cast<int>(PocketKind::Bag);
    m_Main->Actions().push_back(ActionNode{action::MoveItem{put}, {}, {}, 0});
    EXPECT_TRUE(ReplayMenuCommand(*m_Main, *record));
    EXPECT_EQ(clips[2]->GetRounds(), 0);
    EXPECT_EQ(clips[1]->GetRounds(), 11);
    ASSERT_NE(m_Main->ItemInTransit(), nullptr);
    EXPECT_EQ(m_Main->ItemInTransit()->GetRounds(), 12);
    m_Main->CancelActions(CancelScope::All);

    // An item that is gone, a pocket the character lacks and a command that is not replayed do
    // nothing.
    std::unique_ptr<Item> gone = bag.Remove(clips[2]);
    EXPECT_FALSE(ReplayMenuCommand(*m_Main, *record));
    MenuCommandRecord elsewhere = *record;
    elsewhere.PocketKind = static_cast<int>(PocketKind::Belt);
    elsewhere.ItemSerial = 0;
    EXPECT_FALSE(ReplayMenuCommand(*m_Main, elsewhere));
    MenuCommandRecord information = *record;
    information.ItemSerial = 0;
    information.Command = static_cast<int>(MenuCommand::Information);
    EXPECT_FALSE(ReplayMenuCommand(*m_Main, information));
    EXPECT_EQ(clips[0]->GetRounds(), 10);
    EXPECT_FALSE(RecordMenuCommand(*m_Main, *gone, static_cast<int>(MenuCommand::Unload)));
}

}  // namespace
}  // namespace w9
