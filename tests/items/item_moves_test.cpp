#include <gtest/gtest.h>

#include <vector>

#include "core/math/random.h"
#include "items/container.h"
#include "items/item.h"

namespace w9 {
namespace {

struct Types {
    ItemType Rifle{.Name = "Rifle",
                   .Kind = ItemKind::Weapon,
                   .Weight = 3600,
                   .CellsWide = 4,
                   .CellsHigh = 2,
                   .Calibre = "7.62",
                   .Attachments = {AttachmentKind::Scope, AttachmentKind::Silencer},
                   .Resource = 1000,
                   .DirtResource = 500};
    ItemType Clip{.Name = "RifleClip",
                  .Kind = ItemKind::Clip,
                  .Weight = 150,
                  .CellsHigh = 2,
                  .Calibre = "7.62",
                  .Capacity = 30};
    ItemType Box{.Name = "Box762",
                 .Kind = ItemKind::Ammunition,
                 .Weight = 900,
                 .CellsWide = 2,
                 .Calibre = "7.62",
                 .Capacity = 100};
    ItemType Tracer{.Name = "Tracer762",
                    .Kind = ItemKind::Ammunition,
                    .Weight = 900,
                    .Calibre = "7.62",
                    .Capacity = 40};
    ItemType Scope{.Name = "Scope",
                   .Kind = ItemKind::Attachment,
                   .Weight = 300,
                   .AttachmentKindOf = AttachmentKind::Scope};
    ItemType Silencer{.Name = "Silencer",
                      .Kind = ItemKind::Attachment,
                      .Weight = 200,
                      .AttachmentKindOf = AttachmentKind::Silencer};
    ItemType Pistol{.Name = "Pistol",
                    .Kind = ItemKind::Weapon,
                    .Weight = 900,
                    .CellsWide = 2,
                    .Calibre = "9mm"};
};

int CountItems(const Item& item) {
    int n = 1;
    if (item.Clip()) n += CountItems(*item.Clip());
    for (const auto& attachment : item.Attachments()) n += CountItems(*attachment);
    return n;
}

struct World {
    ItemContainer Body;
    std::vector<std::unique_ptr<Item>> Ground;

    std::vector<Item*> All() {
        std::vector<Item*> items;
        for (auto& pocket : Body.Pockets())
            for (auto& placed : pocket.Items()) items.push_back(placed.Held.get());
        for (auto& item : Ground) items.push_back(item.get());
        return items;
    }
    int Items() {
        int n = 0;
        for (Item* item : All()) n += CountItems(*item);
        return n;
    }
    int Rounds() {
        int n = 0;
        for (Item* item : All()) n += item->GetRounds();
        return n;
    }
    // Takes an item out of the body or the ground.
    std::unique_ptr<Item> Take(Item* item) {
        if (auto taken = Body.Remove(item)) return taken;
        for (auto it = Ground.begin(); it != Ground.end(); ++it)
            if (it->get() == item) {
                auto taken = std::move(*it);
                Ground.erase(it);
                return taken;
            }
        return nullptr;
    }
    void Keep(std::unique_ptr<Item> item) {
        if (item && !Body.Put(item)) Ground.push_back(std::move(item));
    }
};

TEST(ItemMoves, LongRandomRunsKeepEveryItemAndRound) {
    Types t;
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        Random random(seed);
        World world;
        world.Body.AddPocket({PocketKind::Hands, 1, 1, true, {ItemKind::Weapon}});
        world.Body.AddPocket({PocketKind::Vest, 4, 4});
        world.Body.AddPocket({PocketKind::Bag, 6, 5});
        world.Body.AddPocket({PocketKind::Holster, 1, 1, true, {ItemKind::Weapon}});
        const ItemType* kinds[] = {&t.Rifle, &t.Rifle,  &t.Clip,  &t.Clip,     &t.Clip,
                                   &t.Box,   &t.Tracer, &t.Scope, &t.Silencer, &t.Pistol};
        for (const ItemType* type : kinds) {
            auto item = std::make_unique<Item>(*type);
            item->SetRounds(type->Capacity / 2 + 3,
                            type->Kind == ItemKind::Clip ? &t.Box : nullptr);
            world.Keep(std::move(item));
        }
        const int items = world.Items();
        const int rounds = world.Rounds();
        for (int step = 0; step < 2000; ++step) {
            std::vector<Item*> all = world.All();
            Item* a = all[random.Int(static_cast<int>(all.size()))];
            Item* b = all[random.Int(static_cast<int>(all.size()))];
            switch (random.Int(6)) {
                case 0: world.Keep(world.Take(a)); break;
                case 1: {
                    if (a == b) break;
                    auto source = world.Take(b);
                    CombineItems(*a, source);
                    world.Keep(std::move(source));
                    break;
                }
                case 2: world.Keep(UnloadWeapon(*a)); break;
                case 3: UnloadClip(*a, *b); break;
                case 4:
                    world.Keep(DetachItem(
                        *a, random.Int(2) ? AttachmentKind::Scope : AttachmentKind::Silencer));
                    break;
                case 5: {
                    auto taken = world.Take(a);
                    world.Ground.push_back(std::move(taken));
                    break;
                }
            }
            ASSERT_EQ(world.Items(), items) << "seed " << seed << " step " << step;
            ASSERT_EQ(world.Rounds(), rounds) << "seed " << seed << " step " << step;
        }
    }
}

TEST(ItemMoves, LoadedFittedWeaponWeighsItsParts) {
    Types t;
    Item rifle(t.Rifle);
    auto clip = std::make_unique<Item>(t.Clip);
    Item box(t.Box);
    box.SetRounds(100);
    EXPECT_EQ(RefillFromAmmoBox(*clip, box), 30);
    EXPECT_EQ(box.GetRounds(), 70);
    ASSERT_TRUE(LoadClipIntoWeapon(rifle, clip));
    EXPECT_EQ(clip, nullptr);
    auto scope = std::make_unique<Item>(t.Scope);
    ASSERT_TRUE(AttachItem(rifle, scope));
    auto second = std::make_unique<Item>(t.Scope);
    EXPECT_FALSE(AttachItem(rifle, second)) << "one scope slot";
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(rifle.GetRounds(), 30);
    // 30 rounds of a 100-round box of 900 g.
    EXPECT_EQ(rifle.GetWeight(), 3600 + 150 + 30 * 900 / 100 + 300);
    EXPECT_TRUE(rifle.UseRound());
    auto copy = rifle.Clone();
    EXPECT_EQ(copy->GetRounds(), 29);
    EXPECT_NE(copy->FindAttachment(AttachmentKind::Scope), nullptr);
    rifle.Wear(250, false);
    EXPECT_FLOAT_EQ(rifle.GetCondition(), 0.75f);

    auto pistolClip = std::make_unique<Item>(t.Clip);
    Item pistol(t.Pistol);
    EXPECT_FALSE(LoadClipIntoWeapon(pistol, pistolClip)) << "calibres differ";
    EXPECT_NE(pistolClip, nullptr);
}

TEST(ItemMoves, PocketFits) {
    Types t;
    Pocket vest({PocketKind::Vest, 4, 4});
    Pocket hands({PocketKind::Hands, 1, 1, true, {ItemKind::Weapon}});
    struct Case {
        Pocket* Into;
        const ItemType* Type;
        int X, Y;
        bool Fits;
    };
    auto rifle = std::make_unique<Item>(t.Rifle);
    ASSERT_TRUE(vest.Put(rifle, 0, 0));
    const Case cases[] = {
        {&vest, &t.Clip, 0, 2, true},   {&vest, &t.Clip, 3, 1, false},
        {&vest, &t.Box, 3, 3, false},   {&vest, &t.Box, 2, 3, true},
        {&vest, &t.Clip, -1, 2, false}, {&hands, &t.Rifle, 0, 0, true},
        {&hands, &t.Clip, 0, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.Into->Fits(*c.Type, c.X, c.Y), c.Fits)
            << c.Type->Name << " " << c.X << "," << c.Y;
}

}  // namespace
}  // namespace w9
