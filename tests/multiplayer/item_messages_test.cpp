// An item moved in a character's pockets, told to the other players: where it lies, the bytes of
// the message, and the receiver that puts the same item in the same place or empties it.
#include "multiplayer/item_messages.h"

#include <gtest/gtest.h>

#include "core/base/installed.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "multiplayer/message_outlet.h"
#include "multiplayer/side_manager.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

using Bytes = std::vector<std::uint8_t>;

class ItemMessages : public ::testing::Test {
protected:
    ItemMessages() {
        m_Pistol.Index = 0;
        m_Rifle.Index = 1;
        m_Ammo.Index = 2;
        m_Clip.Index = 3;
        m_Character = &m_Registry->Create({}, "Merc", true);
        auto inventory = std::make_unique<ItemContainer>();
        inventory->AddPocket({PocketKind::Hands, 4, 2, true, {}});
        inventory->AddPocket({PocketKind::Bag, 6, 6, false, {}});
        m_Character->SetInventory(std::move(inventory));
    }
    ItemTypeLookup Types() {
        return [this](int index) -> const ItemType* {
            const ItemType* all[] = {&m_Pistol, &m_Rifle, &m_Ammo, &m_Clip};
            return index >= 0 && index < 4 ? all[index] : nullptr;
        };
    }
    Pocket& Hands() { return *m_Character->Inventory()->FindPocket(PocketKind::Hands); }
    Pocket& Bag() { return *m_Character->Inventory()->FindPocket(PocketKind::Bag); }

    ItemType m_Pistol{.Name = "Pistol", .Kind = ItemKind::Weapon, .CellsWide = 2, .Calibre = "9"};
    ItemType m_Rifle{.Name = "Rifle", .Kind = ItemKind::Weapon, .CellsWide = 4, .Calibre = "7"};
    ItemType m_Ammo{.Name = "Rounds", .Kind = ItemKind::Ammunition, .Calibre = "7"};
    ItemType m_Clip{.Name = "Clip", .Kind = ItemKind::Clip, .Calibre = "7", .Capacity = 30};
    Installed<MonsterRegistry> m_Registry;
    Monster* m_Character = nullptr;
};

TEST_F(ItemMessages, AnItemIsFoundByItsPocketAndCell) {
    auto clip = std::make_unique<Item>(m_Clip);
    const Item* placed = clip.get();
    ASSERT_TRUE(Bag().Put(clip, 3, 2));
    ItemLocation location = DescribeItemLocation(*placed, *m_Character);
    EXPECT_EQ(location.PocketKind, int(PocketKind::Bag));
    EXPECT_EQ(location.X, 3);
    EXPECT_EQ(location.Y, 2);
    EXPECT_EQ(FindItemAt(location, *m_Character), placed);
    Item loose(m_Clip);
    EXPECT_EQ(DescribeItemLocation(loose, *m_Character).PocketKind, 0);
    location.X = 0;
    EXPECT_EQ(FindItemAt(location, *m_Character), nullptr);
}

TEST_F(ItemMessages, TheHandsAreToldAboutAndTakeTheSameLoadedWeapon) {
    Installed<GameMode> mode;
    mode->SetType(GameType::Multiplayer);
    Installed<SideManager> sides;  // which holds the outlet
    sides->ClearSides();           // no local side: the messages carry none
    struct Outlet : MessageOutlet {
        void Send(const MessageNode& node) override { Sent.push_back(node.Packed()); }
        void SendToSide(int, const MessageNode&) override {}
        std::vector<Bytes> Sent;
    } outlet;
    MessageOutlet* previous = InstallMessageOutlet(&outlet);
    auto rifle = std::make_unique<Item>(m_Rifle);
    auto clip = std::make_unique<Item>(m_Clip);
    clip->SetRounds(17, &m_Ammo);
    ASSERT_TRUE(LoadClipIntoWeapon(*rifle, clip));
    ASSERT_TRUE(Hands().Put(rifle, 0, 0));
    ReportPocketContent(*m_Character, PocketKind::Hands);
    InstallMessageOutlet(previous);
    ASSERT_EQ(outlet.Sent.size(), 1u);
    const Bytes& sent = outlet.Sent[0];
    std::uint8_t id = std::uint8_t(m_Character->Id().Value);
    // Kind 48, no side, the character, the hands at cell 0 without a parent, an item: the rifle.
    ASSERT_GT(sent.size(), 12u);
    EXPECT_EQ(Bytes(sent.begin(), sent.begin() + 12),
              (Bytes{48, 64, id, 0, 0, 0, 5, 0, 0, 1, 1, 0}));

    // This peer's hands hold a stale pistol: the message puts the rifle in its place.
    Hands().Remove(Hands().Items().front().Held.get());
    auto pistol = std::make_unique<Item>(m_Pistol);
    ASSERT_TRUE(Hands().Put(pistol, 0, 0));
    MessageNode node;
    node.Kind = MessageKind::ItemMoved;
    node.Payload.assign(sent.begin() + 2, sent.end());
    EXPECT_TRUE(ApplyItemMovedMessage(node, Types()));
    ASSERT_EQ(Hands().Items().size(), 1u);
    const Item& held = *Hands().Items().front().Held;
    EXPECT_EQ(&held.Type(), &m_Rifle);
    EXPECT_EQ(held.GetRounds(), 17);
}

TEST_F(ItemMessages, AnEmptiedPlaceIsEmptiedAndABrokenMessageChangesNothing) {
    auto clip = std::make_unique<Item>(m_Clip);
    ASSERT_TRUE(Bag().Put(clip, 1, 1));
    ItemLocation bag{int(PocketKind::Bag), 1, 1, 0, 0, 0};
    MessageNode empty = BuildItemMovedMessage(m_Character->Id().Value, bag, nullptr);
    // Read back from its bytes as a peer receives it.
    Bytes packed = empty.Packed();
    std::size_t offset = 0;
    std::optional<MessageNode> received = MessageNode::Unpack(packed, offset);
    ASSERT_TRUE(received);

    MessageNode cut = received->Clone();
    cut.Payload.resize(5);
    EXPECT_FALSE(ApplyItemMovedMessage(cut, Types()));
    MessageNode nobody = BuildItemMovedMessage(4711, bag, nullptr);
    EXPECT_FALSE(ApplyItemMovedMessage(nobody, Types()));
    EXPECT_EQ(Bag().Items().size(), 1u);

    EXPECT_TRUE(ApplyItemMovedMessage(*received, Types()));
    EXPECT_TRUE(Bag().Empty());
}

}  // namespace
}  // namespace w9
