// The information panel on the hero's rifle in the village: its scope is dragged out of its
// place onto the cursor and back into the place, by clicks as a player makes them, and the
// rifle in the hero's hands holds it again.
#include <gtest/gtest.h>

#include "control/controller/context_menu.h"
#include "control/controller/player_controller.h"
#include "control/controller_mode.h"
#include "control/inventory/carried_item.h"
#include "control/inventory/item_info_screen.h"
#include "control/inventory/item_model_view.h"
#include "control/inventory/item_panels.h"
#include "items/item.h"
#include "items/item_database.h"
#include "monster/monster.h"
#include "monster/selection.h"
#include "platform/system/events.h"
#include "support/harness.h"
#include "support/village_campaign.h"

namespace w9 {
namespace {

constexpr int ScopePlace = 3;

// The information panel open on the rifle in the hero's hands, beside the inventory.
class ItemPartsTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game));
        hero = MainSelectedCharacter();
        ASSERT_NE(hero, nullptr);
        rifle = hero->ItemInHand();
        ASSERT_NE(rifle, nullptr);
        ASSERT_EQ(rifle->Type().Name, "AR-7 Rifle");
        if (!rifle->FindAttachment(AttachmentKind::Scope)) {
            auto scope = std::make_unique<Item>(*FindItemTypeByName("Scope x4"));
            ASSERT_TRUE(AttachItem(*rifle, scope));
        }
        CurrentItemPanels()->SetInventoryOpen(true);
        game.RunFrames(1);
        ASSERT_TRUE(PassItemToActiveScreen(*rifle, *hero));
        game.RunFrames(1);
        info = CurrentItemPanels()->Info();
        ASSERT_NE(info, nullptr);
    }

    GameHarness game{BakedGameOptions()};
    Monster* hero = nullptr;
    Item* rifle = nullptr;
    ItemInfoScreen* info = nullptr;
};

TEST_F(ItemPartsTest, AScopeDraggedOutOfItsPlaceGoesBackInByTheSameWay) {
    ASSERT_TRUE(info->PlaceShown(ScopePlace));
    ASSERT_NE(info->PlacePart(ScopePlace), nullptr);
    ViewRect place = info->PlaceRect(ScopePlace);
    int x = (place.Left + place.Right) / 2, y = (place.Top + place.Bottom) / 2;
    auto click = [&] {
        game.Events().Push(MouseEvent{MouseMessage::Move, x, y});
        game.RunFrames(1);
        game.Click(x, y);
        game.RunFrames(2);
    };

    click();
    ASSERT_NE(ItemOnCursor(), nullptr);
    EXPECT_EQ(ItemOnCursor()->Type().Name, "Scope x4");
    EXPECT_EQ(rifle->FindAttachment(AttachmentKind::Scope), nullptr);
    EXPECT_EQ(info->PlacePart(ScopePlace), nullptr);
    // The panel shows the rifle as it is now: without the scope there is no optical curve.
    EXPECT_EQ(info->Curves().size(), 4u);

    click();
    EXPECT_EQ(ItemOnCursor(), nullptr);
    EXPECT_NE(FindPlayerController()->Mode(), ControllerMode::CarryingItem);
    ASSERT_NE(rifle->FindAttachment(AttachmentKind::Scope), nullptr);
    EXPECT_NE(info->PlacePart(ScopePlace), nullptr);
    EXPECT_EQ(info->Curves().size(), 5u);
}

TEST_F(ItemPartsTest, APartThatTheWeaponTakesNoneOfStaysOnTheCursor) {
    // The rifle has no place for a light.
    PickUpItem(*FindPlayerController(), std::make_unique<Item>(*FindItemTypeByName("TL-1 Light")),
               CarriedItemSource{CarriedItemSource::Place::Inventory, hero->Id()}, 0, 0);
    EXPECT_FALSE(info->TakesPart(*ItemOnCursor()));
    EXPECT_FALSE(info->FitCarriedPart());
    ASSERT_NE(ItemOnCursor(), nullptr);
    EXPECT_EQ(rifle->FindAttachment(AttachmentKind::Light), nullptr);
    AbandonCarrying();
}

TEST_F(ItemPartsTest, EveryWeaponButAGrenadeCanBeComparedWithTheRifleUntilAnotherItemIsShown) {
    EXPECT_FALSE(OffersComparison(*rifle));  // not with itself
    int compared = 0;
    const ItemDatabase& types = ItemTypes();
    for (int i = 0; i < types.Count(); ++i) {
        const ItemType* type = types.At(i);
        if (!type || type->Kind != ItemKind::Weapon) continue;
        Item other(*type);
        bool grenade = type->Firing.Class == WeaponClass::Grenade;
        EXPECT_EQ(OffersComparison(other), !grenade) << type->Name;
        // The menu offers the comparison after the item's own information.
        std::vector<MenuEntry> entries = BuildItemMenu(other, nullptr);
        ASSERT_GE(entries.size(), grenade ? 1u : 2u);
        EXPECT_EQ(entries[entries.size() - (grenade ? 1 : 2)].Command, MenuCommand::Information);
        EXPECT_EQ(entries.back().Command == MenuCommand::Compare, !grenade) << type->Name;
        EXPECT_EQ(CompareWithShownItem(other), !grenade) << type->Name;
        if (grenade) continue;
        ++compared;
        ASSERT_NE(info->ComparedItem(), nullptr);
        EXPECT_EQ(info->ComparedItem()->Type().Name, type->Name);
        EXPECT_EQ(info->ComparedFigures().RangeLow, type->Firing.EffectiveRange) << type->Name;
        EXPECT_EQ(info->ComparedFigures().RangeHigh, type->Firing.MaxRange) << type->Name;
        game.RunFrames(1);  // drawn in the lower well
    }
    EXPECT_GT(compared, 1);
    info->SetItem(rifle, true);
    EXPECT_EQ(info->ComparedItem(), nullptr);
    // An armour is nothing to compare a weapon with.
    for (int i = 0; i < types.Count(); ++i)
        if (const ItemType* type = types.At(i); type && type->Kind == ItemKind::BodyArmour) {
            EXPECT_FALSE(CompareWithShownItem(Item(*type)));
            break;
        }
}

}  // namespace
}  // namespace w9
