#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "items/pocket_layouts.h"

namespace w9 {
namespace {

TEST(PocketLayouts, StarterLayoutsLoadAndTakeTheirKinds) {
    std::ifstream file(std::filesystem::path(W9_SOURCE_DIR) / "assets" / "items" / "Pockets.ini");
    std::stringstream text;
    text << file.rdbuf();
    PocketLayouts layouts;
    TextReader reader = TextReader::OverMemory(text.str(), "Pockets.ini");
    layouts.Load(reader);
    EXPECT_TRUE(layouts.Errors().empty());
    for (int slot : {1, 2, 6, 7, 12, 14}) EXPECT_NE(layouts.Find(slot), nullptr) << slot;
    const PocketLayout* doll = layouts.Find(1);
    ASSERT_NE(doll, nullptr);
    // The doll carries its vest, belt and backpack as grids of its own.
    EXPECT_TRUE(doll->Pins.empty());
    ItemContainer grids = MakeContainer(*doll);
    ASSERT_NE(grids.FindPocket(PocketKind::Vest), nullptr);
    EXPECT_EQ(grids.FindPocket(PocketKind::Vest)->Rules().Width, 8);
    EXPECT_EQ(grids.FindPocket(PocketKind::Bag)->Rules().Height, 5);

    ItemContainer body = MakeContainer(*doll);
    ItemType rifle{.Name = "Rifle", .Kind = ItemKind::Weapon, .CellsWide = 4, .CellsHigh = 2};
    ItemType vest{.Name = "Vest", .Kind = ItemKind::BodyArmour, .CellsWide = 3, .CellsHigh = 3};
    auto gun = std::make_unique<Item>(rifle);
    ASSERT_TRUE(body.FindPocket(PocketKind::Hands)->PutAnywhere(gun));
    auto armour = std::make_unique<Item>(vest);
    EXPECT_FALSE(body.FindPocket(PocketKind::Hands)->PutAnywhere(armour));
    EXPECT_TRUE(body.Put(armour));
    EXPECT_EQ(body.FindPocket(PocketKind::BodyPic)->Items().size(), 1u)
        << "armour goes on the body picture";
}

TEST(PocketLayouts, DamagedLayoutIsReportedAndOthersLoad) {
    PocketLayouts layouts;
    TextReader reader =
        TextReader::OverMemory(R"(Layout Vest Pocket VestPocketMain 0 0 1 1 Grid 40 3 End
Layout Nowhere End
Layout Bag Pocket Pocket17 0 0 1 1 Single End
Layout Bag2 Pocket Bag2PocketMain 0 0 1 1 Grid 2 2 Allow Gadget End)",
                               "Pockets.ini");
    layouts.Load(reader);
    EXPECT_EQ(layouts.Find(2), nullptr);
    EXPECT_EQ(layouts.Find(12), nullptr);
    ASSERT_NE(layouts.Find(13), nullptr);
    EXPECT_EQ(layouts.Errors().size(), 4u);
}

}  // namespace
}  // namespace w9
