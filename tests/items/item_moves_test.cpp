#include <gtest/gtest.h>

#include <vector>

#include "core/math/random.h"
#include "items/container.h"
#include "items/item.h"
#include "items/shop_economy.h"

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

// Counted by the stacks and the box itself, not through the item's own sum.
int RoundsIn(const Item& item) {
    int n = item.Kind() == ItemKind::Ammunition ? item.GetRounds() : 0;
    for (const RoundStack& stack : item.Stacks()) n += stack.Count;
    if (item.Clip()) n += RoundsIn(*item.Clip());
    for (const auto& attachment : item.Attachments()) n += RoundsIn(*attachment);
    return n;
}

struct World {
    ItemContainer Body;
    std::vector<std::unique_ptr<Item>> Ground;
    ShopEconomy Economy;

    std::vector<Item*> All() {
        std::vector<Item*> items;
        for (auto& pocket : Body.Pockets())
            for (auto& placed : pocket.Items()) items.push_back(placed.Held.get());
        for (auto& item : Ground) items.push_back(item.get());
        return items;
    }
    // What the party holds and what the shops hold: their own items, the items in for repair
    // and the stock, each unit of which is one new item (a full box for ammunition).
    std::vector<const Item*> Everything() {
        std::vector<Item*> carried = All();
        std::vector<const Item*> items(carried.begin(), carried.end());
        for (const Shop& shop : Economy.Shops)
            for (const auto& item : shop.Items) items.push_back(item.get());
        for (const ShopJob& job : Economy.Jobs()) items.push_back(job.Held.get());
        return items;
    }
    int Items() {
        int n = 0;
        for (const Item* item : Everything()) n += CountItems(*item);
        for (const Shop& shop : Economy.Shops)
            for (const ShopRow& row : shop.Rows) n += row.Stock;
        return n;
    }
    int Rounds() {
        int n = 0;
        for (const Item* item : Everything()) n += RoundsIn(*item);
        for (const Shop& shop : Economy.Shops)
            for (const ShopRow& row : shop.Rows)
                if (row.Type->Kind == ItemKind::Ammunition) n += row.Stock * row.Type->Capacity;
        return n;
    }
    // The party's money and what it has paid the shops less what they have paid it.
    int Coins() const { return Economy.Money + Economy.PaidToShops - Economy.PaidByShops; }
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
    // Hands, a vest and a bag, and the items, clips half full and boxes filled alike.
    World(const Types& t, std::vector<const ItemType*> kinds) {
        Body.AddPocket({PocketKind::Hands, 1, 1, true, {ItemKind::Weapon}});
        Body.AddPocket({PocketKind::Vest, 4, 4});
        Body.AddPocket({PocketKind::Bag, 6, 5});
        for (const ItemType* type : kinds) {
            auto item = std::make_unique<Item>(*type);
            item->SetRounds(type->Capacity / 2 + 3,
                            type->Kind == ItemKind::Clip ? &t.Box : nullptr);
            Keep(std::move(item));
        }
    }
};

TEST(ItemMoves, LongRandomRunsKeepEveryItemAndRound) {
    Types t;
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        Random random(seed);
        World world(t, {});
        world.Body.AddPocket({PocketKind::Holster, 1, 1, true, {ItemKind::Weapon}});
        for (const ItemType* type : {&t.Rifle, &t.Rifle, &t.Clip, &t.Clip, &t.Clip, &t.Box,
                                     &t.Tracer, &t.Scope, &t.Silencer, &t.Pistol}) {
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

// Sells what it is given (and gives back what the shop refused), buys rows and the shop's own
// items.
void Trade(World& world, Random& random, std::vector<std::unique_ptr<Item>> selling) {
    Shop& shop = world.Economy.Shops.front();
    DealOffer offer;
    offer.Selling = std::move(selling);
    for (int i = random.Int(3); i > 0; --i)
        offer.Buying.push_back({random.Int(static_cast<int>(shop.Rows.size())), 1 + random.Int(2)});
    if (!shop.Items.empty() && random.Int(2))
        offer.BuyingItems.push_back(
            shop.Items[static_cast<std::size_t>(random.Int(static_cast<int>(shop.Items.size())))]
                .get());
    DealResult result = world.Economy.MakeDeal(shop, offer);
    for (auto& item : result.Bought) world.Keep(std::move(item));
    for (auto& item : offer.Selling) world.Keep(std::move(item));
}

TEST(ItemMoves, LongRandomTradesKeepEveryItemRoundAndCoin) {
    Types t;
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        Random random(seed);
        World world(
            t, {&t.Rifle, &t.Clip, &t.Clip, &t.Box, &t.Tracer, &t.Scope, &t.Silencer, &t.Pistol});
        world.Economy.Money = 3000;
        world.Economy.SellFactor = 0.5f;
        Shop store;
        store.Name = "Store";
        for (const ItemType* type : {&t.Rifle, &t.Clip, &t.Box, &t.Scope})
            store.Rows.push_back({type, 3, 400, 3, 400});
        world.Economy.Shops.push_back(std::move(store));
        const int items = world.Items();
        const int rounds = world.Rounds();
        const int coins = world.Coins();
        for (int step = 0; step < 2000; ++step) {
            std::vector<Item*> all = world.All();
            if (all.empty()) all.push_back(nullptr);
            Item* a = all[random.Int(static_cast<int>(all.size()))];
            Item* b = all[random.Int(static_cast<int>(all.size()))];
            switch (random.Int(8)) {
                case 0: world.Keep(world.Take(a)); break;  // from the ground into a pocket
                case 1: {
                    if (!a || a == b) break;
                    auto source = world.Take(b);
                    CombineItems(*a, source);
                    world.Keep(std::move(source));
                    break;
                }
                case 2:
                    if (a) world.Keep(UnloadWeapon(*a));
                    break;
                case 3:
                    if (a && b) UnloadClip(*a, *b);
                    break;
                case 4:
                    if (a)
                        world.Keep(DetachItem(
                            *a, random.Int(2) ? AttachmentKind::Scope : AttachmentKind::Silencer));
                    break;
                case 5:
                    if (auto taken = world.Take(a)) world.Ground.push_back(std::move(taken));
                    break;
                case 6: {
                    std::vector<std::unique_ptr<Item>> selling;
                    if (auto taken = world.Take(a)) selling.push_back(std::move(taken));
                    if (auto taken = a != b ? world.Take(b) : nullptr)
                        selling.push_back(std::move(taken));
                    Trade(world, random, std::move(selling));
                    break;
                }
                case 7: {
                    // In for repair, paid when the party can, and back a few days later.
                    auto taken = world.Take(a);
                    if (taken && world.Economy.Charge(50))
                        world.Economy.AddJob(ShopJob::Kind::Repair, std::move(taken), 2);
                    world.Keep(std::move(taken));
                    world.Economy.PassDay();
                    for (const Item* ready : world.Economy.ReadyItems())
                        world.Keep(world.Economy.TakeReady(ready));
                    break;
                }
            }
            ASSERT_EQ(world.Items(), items) << "seed " << seed << " step " << step;
            ASSERT_EQ(world.Rounds(), rounds) << "seed " << seed << " step " << step;
            ASSERT_EQ(world.Coins(), coins) << "seed " << seed << " step " << step;
            ASSERT_GE(world.Economy.Money, 0) << "seed " << seed << " step " << step;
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
