// Items that hold items: a pouch made with its pockets from its type's layout, an inventory that
// finds, collects and removes what a pouch holds, a copy and a weight with the contents, and an
// item dropped onto a pouch going into it.
#include <gtest/gtest.h>

#include "core/base/installed.h"
#include "core/files/text_reader.h"
#include "items/carrier_slots.h"
#include "items/container.h"
#include "items/pocket_layouts.h"

namespace w9 {
namespace {

class ItemContentsTest : public ::testing::Test {
protected:
    ItemContentsTest() {
        TextReader text = TextReader::OverMemory(
            "Layout CartoucheLeft\n Pocket CartridgeLeft 0 0 40 40 Grid 2 2 Allow Clip\nEnd\n");
        m_Layouts->Load(text);
        m_Inventory.AddPocket({.Kind = PocketKind::Hands, .Single = true});
        m_Inventory.AddPocket({.Kind = PocketKind::Bag, .Width = 4, .Height = 2});
    }
    // A pouch in the bag with one clip of 10 rounds at (1, 1).
    Item& PutPouch() {
        auto pouch = std::make_unique<Item>(Pouch);
        Item& placed = *pouch;
        auto clip = std::make_unique<Item>(Clip);
        clip->SetRounds(10, &Ball);
        EXPECT_TRUE(pouch->Contents()->Pockets()[0].Put(clip, 1, 1));
        EXPECT_TRUE(m_Inventory.Pockets()[1].Put(pouch, 2, 0));
        return placed;
    }
    Item& Held(Item& pouch) { return *pouch.Contents()->Pockets()[0].Items()[0].Held; }

    Installed<PocketLayouts> m_Layouts;
    ItemType Pouch{.Name = "Pouch", .Kind = ItemKind::Other, .Weight = 200, .ContainerLayout = 6};
    ItemType Clip{.Name = "Clip", .Kind = ItemKind::Clip, .Weight = 100, .Capacity = 30};
    ItemType Ball{.Name = "Ball", .Kind = ItemKind::Ammunition, .Capacity = 30};
    ItemType Pistol{.Name = "Pistol", .Kind = ItemKind::Weapon, .Weight = 900};
    ItemContainer m_Inventory;
};

TEST_F(ItemContentsTest, APouchIsMadeWithThePocketsOfItsLayout) {
    Item pouch(Pouch);
    ASSERT_NE(pouch.Contents(), nullptr);
    EXPECT_EQ(pouch.ContentsLayout(), 6);
    ASSERT_EQ(pouch.Contents()->Pockets().size(), 1u);
    EXPECT_EQ(pouch.Contents()->Pockets()[0].Rules().Kind, static_cast<PocketKind>(41));
    // A type whose layout is unknown holds nothing.
    ItemType lost = Pouch;
    lost.ContainerLayout = 9;
    EXPECT_EQ(Item(lost).Contents(), nullptr);
    EXPECT_EQ(Item(Clip).Contents(), nullptr);
}

TEST_F(ItemContentsTest, AnInventoryReachesWhatItsPouchHolds) {
    auto pistol = std::make_unique<Item>(Pistol);
    ASSERT_TRUE(m_Inventory.Pockets()[0].Put(pistol, 0, 0));
    Item& pouch = PutPouch();
    Item& clip = Held(pouch);
    EXPECT_TRUE(m_Inventory.HasNested());

    EXPECT_EQ(m_Inventory.FindPocket(static_cast<PocketKind>(41)), &pouch.Contents()->Pockets()[0]);
    Item* parent = nullptr;
    EXPECT_EQ(m_Inventory.FindPocketOfItem(clip, &parent), &pouch.Contents()->Pockets()[0]);
    EXPECT_EQ(parent, &pouch);
    EXPECT_EQ(m_Inventory.FindPocketOfItem(pouch, &parent), &m_Inventory.Pockets()[1]);
    EXPECT_EQ(parent, nullptr);

    // The pockets' items first, then what the pouch holds; without the hands; at most so many.
    struct Case {
        std::size_t Limit;
        bool SkipHands, Nested;
        std::vector<const Item*> Expected;
    };
    const Item* gun = m_Inventory.Pockets()[0].Items()[0].Held.get();
    const Case cases[] = {{10, false, true, {gun, &pouch, &clip}},
                          {10, true, true, {&pouch, &clip}},
                          {10, false, false, {gun, &pouch}},
                          {2, false, true, {gun, &pouch}}};
    for (const Case& c : cases) {
        std::vector<Item*> got = m_Inventory.CollectItems(c.Limit, c.SkipHands, c.Nested);
        EXPECT_EQ(std::vector<const Item*>(got.begin(), got.end()), c.Expected);
    }

    EXPECT_EQ(m_Inventory.GetWeight(), 900 + 200 + 100);
    std::unique_ptr<Item> out = m_Inventory.Remove(&clip);
    EXPECT_EQ(out.get(), &clip);
    EXPECT_TRUE(pouch.Contents()->Pockets()[0].Empty());
    EXPECT_EQ(m_Inventory.GetWeight(), 900 + 200);
}

TEST_F(ItemContentsTest, ACopyOfAPouchHoldsCopiesOfItsItems) {
    Item& pouch = PutPouch();
    std::unique_ptr<Item> copy = pouch.Clone(true);
    ASSERT_NE(copy->Contents(), nullptr);
    const Pocket& held = copy->Contents()->Pockets()[0];
    ASSERT_EQ(held.Items().size(), 1u);
    EXPECT_NE(held.Items()[0].Held.get(), &Held(pouch));
    EXPECT_EQ(held.Items()[0].Held->GetRounds(), 10);
    EXPECT_EQ(held.Items()[0].X, 1);
    EXPECT_EQ(copy->GetWeight(), 300);
    EXPECT_TRUE(pouch.Clone(false)->Contents()->Pockets()[0].Empty());
}

TEST_F(ItemContentsTest, AnItemDroppedOnAPouchGoesIntoItWhereItHasRoom) {
    Item pouch(Pouch);
    for (int i = 0; i < 4; ++i) {
        auto clip = std::make_unique<Item>(Clip);
        EXPECT_TRUE(DropItemOnto(pouch, clip));
        EXPECT_EQ(clip, nullptr);
    }
    // Full, or not let in, or itself a pouch: it stays with the one who dropped it.
    auto fifth = std::make_unique<Item>(Clip);
    EXPECT_FALSE(DropItemOnto(pouch, fifth));
    auto pistol = std::make_unique<Item>(Pistol);
    Item empty(Pouch);
    EXPECT_FALSE(DropItemOnto(empty, pistol));
    auto other = std::make_unique<Item>(Pouch);
    EXPECT_FALSE(DropItemOnto(empty, other));
    EXPECT_NE(fifth, nullptr);
    EXPECT_NE(pistol, nullptr);
    EXPECT_NE(other, nullptr);
}

}  // namespace
}  // namespace w9
