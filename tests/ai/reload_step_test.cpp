#include "ai/actiongraph/reload_step.h"

#include "ai/ai_fixture.h"
#include "items/container.h"
#include "items/item.h"

namespace w9 {
namespace {

class ReloadStepTest : public AiTest {
protected:
    void SetUp() override {
        m_Ammo.Kind = ItemKind::Ammunition;
        m_Ammo.Calibre = "5.6";
        m_Clip.Kind = ItemKind::Clip;
        m_Clip.Calibre = "5.6";
        m_Clip.Capacity = 30;
        m_Rifle.Kind = ItemKind::Weapon;
        m_Rifle.Calibre = "5.6";
    }

    // A rifle in the hands loaded with the rounds, and clips of the given rounds in the bag.
    Monster& Armed(int rounds, std::initializer_list<int> clips) {
        Monster& character = Make();
        auto inventory = std::make_unique<ItemContainer>();
        inventory->AddPocket({PocketKind::Hands, 1, 1, true, {}});
        inventory->AddPocket({PocketKind::Bag, 8, 8, false, {}});
        auto weapon = std::make_unique<Item>(m_Rifle);
        auto clip = std::make_unique<Item>(m_Clip);
        clip->SetRounds(rounds, &m_Ammo);
        LoadClipIntoWeapon(*weapon, clip);
        inventory->FindPocket(PocketKind::Hands)->Put(weapon, 0, 0);
        for (int count : clips) {
            auto spare = std::make_unique<Item>(m_Clip);
            spare->SetRounds(count, &m_Ammo);
            inventory->FindPocket(PocketKind::Bag)->PutAnywhere(spare);
        }
        character.SetInventory(std::move(inventory));
        return character;
    }

    static int BagRounds(const Monster& character) {
        int rounds = 0;
        for (const PlacedItem& placed : character.Inventory()->Pockets()[1].Items())
            rounds += placed.Held->GetRounds();
        return rounds;
    }

    ItemType m_Ammo, m_Clip, m_Rifle;
};

TEST_F(ReloadStepTest, AFullClipInTheWeaponIsLeftAlone) {
    Monster& character = Armed(30, {30});
    EXPECT_FALSE(TryReloadWeapon(character));
    EXPECT_EQ(BagRounds(character), 30);
}

TEST_F(ReloadStepTest, TheFullestClipGoesInAndTheOldOneBackIntoTheBag) {
    Monster& character = Armed(2, {10, 25, 10});
    EXPECT_TRUE(TryReloadWeapon(character));
    EXPECT_EQ(character.ItemInHand()->GetRounds(), 25);
    EXPECT_EQ(BagRounds(character), 10 + 10 + 2);
}

TEST_F(ReloadStepTest, AnEmptiedClipComesOutIntoTheBag) {
    Monster& character = Armed(0, {30});
    EXPECT_TRUE(TryReloadWeapon(character));
    EXPECT_EQ(character.ItemInHand()->GetRounds(), 30);
    const auto& bag = character.Inventory()->Pockets()[1].Items();
    ASSERT_EQ(bag.size(), 1u);
    EXPECT_EQ(bag.front().Held->Kind(), ItemKind::Clip);
    EXPECT_EQ(bag.front().Held->GetRounds(), 0);
}

TEST_F(ReloadStepTest, NothingToLoadFromGivesNoReload) {
    Monster& character = Armed(2, {0});
    EXPECT_FALSE(TryReloadWeapon(character));
    EXPECT_EQ(character.ItemInHand()->GetRounds(), 2);
}

}  // namespace
}  // namespace w9
