// The packed item: one laid out byte by byte by hand, a loaded weapon and a plated vest that come
// back whole, and what a reader refuses: unknown types, contents that do not fit, nesting
// without end, cut-off and damaged copies.
#include "items/item_packing.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/base/installed.h"
#include "core/files/text_reader.h"
#include "items/pocket_layouts.h"
#include "support/damaged_files.h"

namespace w9 {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Types {
    Types() {
        Rifle.Attachments = {AttachmentKind::Scope, AttachmentKind::Light};
        Vest.Zones.resize(2);
        int index = 0;
        for (ItemType* type : All()) type->Index = index++;
    }
    std::vector<ItemType*> All() {
        return {&Rifle, &Clip, &Ball, &Tracer, &Scope, &Vest, &Plate, &Kit, &Torch, &Pouch};
    }
    ItemTypeLookup Lookup() {
        return [this](int index) -> const ItemType* {
            std::vector<ItemType*> all = All();
            return index >= 0 && index < int(all.size()) ? all[std::size_t(index)] : nullptr;
        };
    }

    ItemType Rifle{.Name = "Rifle", .Kind = ItemKind::Weapon, .Calibre = "7.62", .Resource = 1000};
    ItemType Clip{.Name = "Clip", .Kind = ItemKind::Clip, .Calibre = "7.62", .Capacity = 30};
    ItemType Ball{.Name = "Ball", .Kind = ItemKind::Ammunition, .Calibre = "7.62", .Capacity = 100};
    ItemType Tracer{.Name = "Tracer", .Kind = ItemKind::Ammunition, .Calibre = "7.62"};
    ItemType Scope{
        .Name = "Scope", .Kind = ItemKind::Attachment, .AttachmentKindOf = AttachmentKind::Scope};
    ItemType Vest{.Name = "Vest", .Kind = ItemKind::BodyArmour};
    ItemType Plate{.Name = "Plate", .Kind = ItemKind::SlotArmour};
    ItemType Kit{.Name = "Kit", .Kind = ItemKind::Other};
    ItemType Torch{
        .Name = "Torch", .Kind = ItemKind::Attachment, .AttachmentKindOf = AttachmentKind::Light};
    // Holds clips in the belt's left layout.
    ItemType Pouch{.Name = "Pouch", .Kind = ItemKind::Other, .ContainerLayout = 6};
};

Bytes Pack(const Item& item, int x = 0, int y = 0) {
    ByteWriter out;
    PackItem(out, item, x, y);
    return out.Take();
}

PlacedItem Unpack(std::span<const std::uint8_t> bytes, const ItemTypeLookup& types) {
    ByteReader in(bytes, "item");
    PlacedItem placed = UnpackItem(in, types);
    if (placed.Held) {
        EXPECT_TRUE(in.AtEnd());
    }
    return placed;
}

TEST(ItemPacking, AnOtherItemIsItsTypeCellAndTwoWords) {
    Types types;
    Item kit(types.Kit);
    kit.UseCount = 2;
    kit.CardCounts = {1, 0, 3};
    // Type 7, no flags, cell (2, 5), two uses, the cards, no explosive state.
    Bytes expected{7, 0, 0, 2, 5, 2, 0, 0, 0, 1, 0, 3, 0, 0};
    EXPECT_EQ(Pack(kit, 2, 5), expected);
    PlacedItem back = Unpack(expected, types.Lookup());
    ASSERT_TRUE(back.Held);
    EXPECT_EQ(&back.Held->Type(), &types.Kit);
    EXPECT_EQ(back.X, 2);
    EXPECT_EQ(back.Y, 5);
    EXPECT_EQ(back.Held->UseCount, 2);
    EXPECT_EQ(back.Held->CardCounts, kit.CardCounts);
}

TEST(ItemPacking, ALoadedWeaponAndAPlatedVestComeBackWhole) {
    Types types;
    Item rifle(types.Rifle);
    rifle.Durability = 640;
    rifle.Jammed = true;
    auto clip = std::make_unique<Item>(types.Clip);
    clip->SetStacks({{&types.Tracer, 5}, {&types.Ball, 20}});
    ASSERT_TRUE(LoadClipIntoWeapon(rifle, clip));
    auto scope = std::make_unique<Item>(types.Scope);
    ASSERT_TRUE(AttachItem(rifle, scope));
    auto torch = std::make_unique<Item>(types.Torch);
    ASSERT_TRUE(AttachItem(rifle, torch));
    rifle.SwitchLight(true);
    rifle.Explosive = ItemExplosiveState{};
    rifle.Explosive->Prepared = true;
    rifle.Explosive->GroundObjectId = 41;

    PlacedItem back = Unpack(Pack(rifle), types.Lookup());
    ASSERT_TRUE(back.Held);
    const Item& copy = *back.Held;
    EXPECT_FLOAT_EQ(copy.Durability, 640);
    EXPECT_TRUE(copy.Jammed);
    ASSERT_TRUE(copy.Clip());
    ASSERT_EQ(copy.Clip()->Stacks().size(), 2u);
    EXPECT_EQ(copy.Clip()->Stacks()[0].Ammo, &types.Tracer);
    EXPECT_EQ(copy.Clip()->Stacks()[1].Count, 20);
    EXPECT_TRUE(copy.FindAttachment(AttachmentKind::Scope));
    EXPECT_TRUE(copy.IsLightOn());
    EXPECT_FALSE(copy.IsLaserOn());
    ASSERT_TRUE(copy.Explosive);
    EXPECT_TRUE(copy.Explosive->Prepared);
    EXPECT_FALSE(copy.Explosive->Armed);
    EXPECT_EQ(copy.Explosive->GroundObjectId, 41);

    Item vest(types.Vest);
    vest.SetZoneCondition(1, 0.25f);
    auto plate = std::make_unique<Item>(types.Plate);
    ASSERT_TRUE(vest.FitPlate(3, plate));
    back = Unpack(Pack(vest), types.Lookup());
    ASSERT_TRUE(back.Held);
    EXPECT_FLOAT_EQ(back.Held->ZoneCondition(1), 0.25f);
    ASSERT_TRUE(back.Held->Plate(3));
    EXPECT_EQ(&back.Held->Plate(3)->Type(), &types.Plate);
}

TEST(ItemPacking, AReaderRefusesWhatNoItemHere) {
    Types types;
    Item kit(types.Kit);
    Bytes unknown = Pack(kit);
    unknown[0] = 99;
    EXPECT_FALSE(Unpack(unknown, types.Lookup()).Held);

    // A clip whose rounds are a scope.
    Item clip(types.Clip);
    clip.SetStacks({{&types.Ball, 3}});
    Bytes wrongRounds = Pack(clip);
    wrongRounds[6] = std::uint8_t(types.Scope.Index);
    EXPECT_FALSE(Unpack(wrongRounds, types.Lookup()).Held);

    // Vests plated with vests, five deep.
    auto nested = std::make_unique<Item>(types.Vest);
    for (int i = 0; i < 4; ++i) {
        auto outer = std::make_unique<Item>(types.Vest);
        ASSERT_TRUE(outer->FitPlate(0, nested));
        nested = std::move(outer);
    }
    EXPECT_FALSE(Unpack(Pack(*nested), types.Lookup()).Held);

    Item rifle(types.Rifle);
    auto loaded = std::make_unique<Item>(types.Clip);
    loaded->SetStacks({{&types.Ball, 30}});
    ASSERT_TRUE(LoadClipIntoWeapon(rifle, loaded));
    ItemTypeLookup lookup = types.Lookup();
    test::FeedDamagedCopies(Pack(rifle), [&](std::span<const std::uint8_t> bytes) {
        ByteReader in(bytes, "item");
        return UnpackItem(in, lookup).Held != nullptr;
    });
}

TEST(ItemPacking, APouchBringsWhatItHoldsAtTheirCells) {
    Installed<PocketLayouts> layouts;
    TextReader layoutText = TextReader::OverMemory(
        "Layout CartoucheLeft\n Pocket CartridgeLeft 0 0 60 40 Grid 3 2 Allow Clip\nEnd\n");
    layouts->Load(layoutText);
    Types types;
    Item pouch(types.Pouch);
    ASSERT_TRUE(pouch.Contents());
    auto clip = std::make_unique<Item>(types.Clip);
    clip->SetStacks({{&types.Ball, 17}});
    ASSERT_TRUE(pouch.Contents()->Pockets()[0].Put(clip, 2, 1));
    const Bytes packed = Pack(pouch);

    PlacedItem back = Unpack(packed, types.Lookup());
    ASSERT_TRUE(back.Held);
    ASSERT_TRUE(back.Held->Contents());
    const Pocket& held = back.Held->Contents()->Pockets()[0];
    ASSERT_EQ(held.Items().size(), 1u);
    EXPECT_EQ(held.Items()[0].X, 2);
    EXPECT_EQ(held.Items()[0].Y, 1);
    EXPECT_EQ(held.Items()[0].Held->GetRounds(), 17);

    // The pouch's five bytes and two words, then its pocket's count and the clip's cell.
    ASSERT_EQ(packed[13], 1);
    Bytes outside = packed;
    outside[17] = 3;  // beyond the pocket's three columns
    EXPECT_FALSE(Unpack(outside, types.Lookup()).Held);
    Bytes notAClip = packed;
    notAClip[14] = std::uint8_t(types.Ball.Index);  // rounds are not let in
    EXPECT_FALSE(Unpack(notAClip, types.Lookup()).Held);
    ItemTypeLookup lookup = types.Lookup();
    test::FeedDamagedCopies(packed, [&](std::span<const std::uint8_t> bytes) {
        ByteReader in(bytes, "item");
        return UnpackItem(in, lookup).Held != nullptr;
    });
}

}  // namespace
}  // namespace w9
