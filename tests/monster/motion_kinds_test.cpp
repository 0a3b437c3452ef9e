#include <gtest/gtest.h>

#include <memory>

#include "items/container.h"
#include "items/item.h"
#include "monster/character_fixture.h"

namespace w9 {
namespace {

class MotionKindsTest : public CharacterTest {
protected:
    // A character of strength 50, which holds 2500 g up without tiring faster.
    Monster& Watcher(int heldGrams) {
        Monster& watcher = Make();
        watcher.Skills()[Skill::STR] = 50;
        auto inventory = std::make_unique<ItemContainer>();
        inventory->AddPocket({PocketKind::Hands, 1, 1, true, {}});
        watcher.SetInventory(std::move(inventory));
        if (heldGrams > 0) {
            m_Type.Kind = ItemKind::Other;
            m_Type.Weight = heldGrams;
            auto item = std::make_unique<Item>(m_Type);
            watcher.Inventory()->FindPocket(PocketKind::Hands)->Put(item, 0, 0);
        }
        return watcher;
    }
    // The energy an aimed watch costs over one second.
    static float WatchCost(Monster& watcher, FireMode watchMode) {
        watcher.EnqueueActions(List({ActionNode{action::Wait{watchMode, true}, {}, {}, 10}}));
        float before = watcher.Body().Energy;
        watcher.Update(1, 1);
        return before - watcher.Body().Energy;
    }

    ItemType m_Type;
};

TEST_F(MotionKindsTest, AnAimedWatchTiresByTheWeightHeldUp) {
    float emptyHands = WatchCost(Watcher(0), FireMode::AimFire);
    // 2 x 2500 g over the 2500 g that strength 50 holds up: twice the cost.
    float rifle = WatchCost(Watcher(2500), FireMode::AimFire);
    float light = WatchCost(Watcher(1000), FireMode::AimFire);
    EXPECT_NEAR(rifle - emptyHands, 1.0f, 1e-4f);
    EXPECT_NEAR(light, emptyHands, 1e-4f);
}

}  // namespace
}  // namespace w9
