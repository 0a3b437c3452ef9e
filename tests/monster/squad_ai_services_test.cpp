#include <memory>

#include "character_fixture.h"
#include "items/container.h"
#include "items/item.h"
#include "multiplayer/side_manager.h"

namespace w9 {
namespace {

class SquadAiServices : public CharacterTest {
protected:
    Installed<SideManager> m_Sides;
};

TEST_F(SquadAiServices, AnEventIsRememberedOncePerKeyAndOnlyOnAComputerSide) {
    int computer = m_Sides->AddSide(true);
    Monster& soldier = Make();
    soldier.SetSideIndex(computer);
    Monster& other = Make();
    EXPECT_TRUE(soldier.RememberAiEvent(3, other.Id()));
    EXPECT_FALSE(soldier.RememberAiEvent(3, MonsterId{}));
    EXPECT_TRUE(soldier.RememberAiEvent(4, other.Id()));
    // The list goes once nothing is queued.
    soldier.QueueAction(action::Wait{}, {}, {}, 1.0f);
    soldier.ForgetAiEvents();
    EXPECT_FALSE(soldier.RememberAiEvent(3, other.Id()));
    soldier.CancelActions(CancelScope::All);
    soldier.ForgetAiEvents();
    EXPECT_TRUE(soldier.RememberAiEvent(3, other.Id()));

    Monster& merc = Make();
    merc.SetSideIndex(m_Sides->LocalSide());
    EXPECT_FALSE(merc.RememberAiEvent(3, other.Id()));
    EXPECT_EQ(merc.GetGroupMemberValue(), -1);
    EXPECT_EQ(soldier.GetGroupMemberValue(), 0);
    EXPECT_EQ(soldier.GetGroupPlan(), nullptr);
}

TEST_F(SquadAiServices, TwoHandedByTheHandTypeOfTheItemInHand) {
    Monster& merc = Make();
    auto inventory = std::make_unique<ItemContainer>();
    inventory->AddPocket({PocketKind::Hands, 1, 1, true, {}});
    merc.SetInventory(std::move(inventory));
    EXPECT_FALSE(merc.HoldsItemTwoHanded(false));
    struct Case {
        int Hand;
        bool Clear;
        bool Set;
    };
    for (Case c :
         {Case{4, true, true}, Case{8, true, true}, Case{13, true, true}, Case{15, true, true},
          Case{3, true, false}, Case{9, true, false}, Case{10, true, false}, Case{2, false, false},
          Case{11, false, false}, Case{16, false, false}}) {
        ItemType type;
        type.Kind = ItemKind::Other;
        type.HandType = HandsClass(c.Hand);
        std::unique_ptr<Item> item = std::make_unique<Item>(type);
        Pocket* hands = merc.Inventory()->FindPocket(PocketKind::Hands);
        ASSERT_TRUE(hands->Put(item, 0, 0));
        EXPECT_EQ(merc.HoldsItemTwoHanded(false), c.Clear) << c.Hand;
        EXPECT_EQ(merc.HoldsItemTwoHanded(true), c.Set) << c.Hand;
        hands->Remove(merc.ItemInHand());
    }
}

}  // namespace
}  // namespace w9
