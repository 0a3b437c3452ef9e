// Items and containers in saves: a filled inventory that comes back whole and writes the same
// text again, what a reader refuses, and cut-off and damaged copies.
#include "items/item_record.h"

#include <gtest/gtest.h>

#include <string>

#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "support/damaged_files.h"

namespace w9 {
namespace {

struct Types {
    Types() {
        Rifle.Attachments = {AttachmentKind::Scope, AttachmentKind::Light};
        Vest.Zones.resize(2);
        Grenade.Grenade.Present = true;
    }
    ItemTypeByName Lookup() {
        return [this](std::string_view name) -> const ItemType* {
            for (ItemType* type : {&Rifle, &Clip, &Mag9, &Ball, &Tracer, &Scope, &Torch, &Vest,
                                   &Plate, &Kit, &Grenade, &Pouch})
                if (type->Name == name) return type;
            return nullptr;
        };
    }

    ItemType Rifle{.Name = "Rifle",
                   .Kind = ItemKind::Weapon,
                   .CellsWide = 4,
                   .CellsHigh = 2,
                   .Calibre = "7.62",
                   .Resource = 1000};
    ItemType Clip{.Name = "Clip", .Kind = ItemKind::Clip, .Calibre = "7.62", .Capacity = 30};
    ItemType Mag9{.Name = "Mag9", .Kind = ItemKind::Clip, .Calibre = "9", .Capacity = 30};
    ItemType Ball{.Name = "Ball", .Kind = ItemKind::Ammunition, .Calibre = "7.62", .Capacity = 100};
    ItemType Tracer{.Name = "Tracer", .Kind = ItemKind::Ammunition, .Calibre = "7.62"};
    ItemType Scope{
        .Name = "Scope", .Kind = ItemKind::Attachment, .AttachmentKindOf = AttachmentKind::Scope};
    ItemType Torch{
        .Name = "Torch", .Kind = ItemKind::Attachment, .AttachmentKindOf = AttachmentKind::Light};
    ItemType Vest{.Name = "Vest", .Kind = ItemKind::BodyArmour, .CellsWide = 3, .CellsHigh = 3};
    ItemType Plate{.Name = "Plate", .Kind = ItemKind::SlotArmour};
    ItemType Kit{.Name = "Kit", .Kind = ItemKind::Other};
    ItemType Grenade{.Name = "Grenade", .Kind = ItemKind::Weapon};
    ItemType Pouch{.Name = "Pouch", .Kind = ItemKind::Other};
};

// A pouch of the belt's left layout with a pocket of 2 x 2 cells.
constexpr int PouchLayout = 6;
std::unique_ptr<ItemContainer> PouchPockets() {
    auto pockets = std::make_unique<ItemContainer>();
    pockets->AddPocket({.Kind = PocketKind::None, .Width = 2, .Height = 2});
    return pockets;
}

std::string Write(const ItemContainer& container) {
    TextStream out = TextStream::Deferred();
    WriteContainerRecord(container, 5, out);
    return std::string(out.Text());
}

std::unique_ptr<ItemContainer> Read(std::string_view text, const ItemTypeByName& types) {
    TextReader in = TextReader::OverMemory(text, "Saves\\Test.nsv");
    return ReadContainerRecord(in, types);
}

class ItemRecordTest : public ::testing::Test {
protected:
    // A bag of 8 x 4 cells and a single pocket for the vest.
    ItemContainer Filled() {
        ItemContainer container;
        container.AddPocket({.Kind = PocketKind::Bag, .Width = 8, .Height = 4});
        container.AddPocket({.Kind = PocketKind::Vest, .Single = true});
        Pocket& bag = container.Pockets()[0];
        Pocket& vest = container.Pockets()[1];

        auto rifle = std::make_unique<Item>(m_Types.Rifle);
        rifle->Durability = 612.5f;
        rifle->Heat = 3.25f;
        rifle->Jammed = true;
        auto clip = std::make_unique<Item>(m_Types.Clip);
        clip->SetStacks({{&m_Types.Tracer, 5}, {&m_Types.Ball, 20}});
        LoadClipIntoWeapon(*rifle, clip);
        auto torch = std::make_unique<Item>(m_Types.Torch);
        AttachItem(*rifle, torch);
        rifle->SwitchLight(true);
        Put(bag, std::move(rifle), 0, 0);

        auto box = std::make_unique<Item>(m_Types.Ball);
        box->SetRounds(77);
        Put(bag, std::move(box), 4, 0);
        auto kit = std::make_unique<Item>(m_Types.Kit);
        kit->UseCount = 3;
        kit->CardCounts = {1, 2, 3};
        Put(bag, std::move(kit), 5, 0);
        auto grenade = std::make_unique<Item>(m_Types.Grenade);
        grenade->Explosive->Armed = true;
        grenade->Explosive->GroundObjectId = 17;
        grenade->Explosive->LandingPoint = {1.5f, 0, -2};
        Put(bag, std::move(grenade), 0, 3);
        auto pouch = std::make_unique<Item>(m_Types.Pouch);
        pouch->SetContents(PouchPockets(), PouchLayout);
        auto spare = std::make_unique<Item>(m_Types.Clip);
        spare->SetStacks({{&m_Types.Ball, 12}});
        Put(pouch->Contents()->Pockets()[0], std::move(spare), 1, 0);
        Put(bag, std::move(pouch), 7, 0);

        auto armour = std::make_unique<Item>(m_Types.Vest);
        armour->SetZoneCondition(1, 0.5f);
        auto plate = std::make_unique<Item>(m_Types.Plate);
        armour->FitPlate(3, plate);
        Put(vest, std::move(armour), 0, 0);
        return container;
    }
    static void Put(Pocket& pocket, std::unique_ptr<Item> item, int x, int y) {
        ASSERT_TRUE(pocket.Put(item, x, y));
    }

    Types m_Types;
};

TEST_F(ItemRecordTest, AFilledContainerComesBackWholeAndWritesTheSameText) {
    const std::string text = Write(Filled());
    std::unique_ptr<ItemContainer> read = Read(text, m_Types.Lookup());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(Write(*read), text);

    ASSERT_EQ(read->Pockets().size(), 2u);
    const Pocket& bag = read->Pockets()[0];
    EXPECT_EQ(bag.Rules().Kind, PocketKind::Bag);
    ASSERT_EQ(bag.Items().size(), 5u);
    const Item& rifle = *bag.Items()[0].Held;
    EXPECT_FLOAT_EQ(rifle.Durability, 612.5f);
    EXPECT_TRUE(rifle.Jammed);
    EXPECT_TRUE(rifle.IsLightOn());
    EXPECT_EQ(rifle.GetRounds(), 25);
    EXPECT_EQ(rifle.GetAmmoType(), &m_Types.Tracer);  // the top stack fires first
    EXPECT_EQ(bag.Items()[1].Held->GetRounds(), 77);
    EXPECT_EQ(bag.Items()[1].X, 4);
    EXPECT_EQ(bag.Items()[2].Held->CardCounts[2], 3);
    const Item& grenade = *bag.Items()[3].Held;
    ASSERT_TRUE(grenade.Explosive);
    EXPECT_TRUE(grenade.Explosive->Armed);
    EXPECT_EQ(grenade.Explosive->GroundObjectId, 17);
    const Item& armour = *read->Pockets()[1].Items()[0].Held;
    EXPECT_FLOAT_EQ(armour.ZoneCondition(1), 0.5f);
    EXPECT_NE(armour.Plate(3), nullptr);
    // The pouch holds its magazine at its cell, and weighs with it.
    const Item& pouch = *bag.Items()[4].Held;
    ASSERT_NE(pouch.Contents(), nullptr);
    EXPECT_EQ(pouch.ContentsLayout(), PouchLayout);
    const Pocket& held = pouch.Contents()->Pockets()[0];
    ASSERT_EQ(held.Items().size(), 1u);
    EXPECT_EQ(held.Items()[0].X, 1);
    EXPECT_EQ(held.Items()[0].Held->GetRounds(), 12);
}

TEST_F(ItemRecordTest, RecordsThatCannotBeTrueAreRefused) {
    const std::string good = Write(Filled());
    struct Case {
        const char* What;
        std::string From, To;
    };
    const Case cases[] = {
        {"an unknown type", "\"Kit\"", "\"Crate\""},
        {"a clip that the weapon does not take", "\"Clip\"", "\"Mag9\""},
        {"an item outside its pocket", "At  4 0", "At  8 0"},
        {"an item at the largest cell number", "At  5 0", "At  2147483647 0"},
        {"an item at the largest row number", "At  5 0", "At  5 2147483647"},
        {"items on one another", "At  5 0", "At  4 0"},
        {"a stack of something that is no round", "\"Tracer\"", "\"Scope\""},
        {"a count below zero", "Rounds  77", "Rounds  -1"},
        {"a record without its end", "EndOfItem  \nAt  4 0", "At  4 0"},
        {"a held item outside the pouch's pocket", "At  1 0", "At  2 0"},
        {"a pouch of the character's own layout", "Contents  6", "Contents  1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::string text = good;
        std::size_t at = text.find(c.From);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, c.From.size(), c.To);
        EXPECT_EQ(Read(text, m_Types.Lookup()), nullptr);
    }
}

TEST_F(ItemRecordTest, ItemsNestedWithoutEndAreRefused) {
    std::string text = "5 Pockets 1 Pocket 62 8 4 0 Items 1 At 0 0 ";
    for (int i = 0; i <= MaxSavedItemDepth + 1; ++i)
        text += "Item \"Rifle\" Condition 1 0 Weapon 0 0 0 Clip ";
    EXPECT_EQ(Read(text, m_Types.Lookup()), nullptr);
    // Pouches in pouches in pouches.
    text = "5 Pockets 1 Pocket 62 8 4 0 Items 1 At 0 0 ";
    for (int i = 0; i <= MaxSavedItemDepth + 1; ++i)
        text +=
            "Item \"Pouch\" Condition 0 0 Uses 0 Cards 0 0 0 0 Contents 6 Pockets 1 Pocket 0 "
            "2 2 0 Items 1 At 0 0 ";
    EXPECT_EQ(Read(text, m_Types.Lookup()), nullptr);
}

TEST_F(ItemRecordTest, DamagedCopiesAreRefusedOrRead) {
    const std::string good = Write(Filled());
    test::FeedDamagedCopies(good, [&](std::span<const std::uint8_t> bytes) {
        std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return Read(text, m_Types.Lookup()) != nullptr;
    });
}

}  // namespace
}  // namespace w9
