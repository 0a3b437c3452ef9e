// Thrown knives that reach a character: how the blade meets the body, the weight of the blow,
// and the wound of a knife that sticks.
#include "monster/vitals/stuck_knives.h"

#include <gtest/gtest.h>

#include "items/item.h"
#include "monster/character_fixture.h"
#include "monster/records/received_messages.h"
#include "multiplayer/message_builders.h"
#include "physics/body_lists.h"
#include "physics/ground_object.h"

namespace w9 {
namespace {

TEST(StuckKnives, PointFirstSticksHandleFirstBouncesAndBetweenPasses) {
    struct Case {
        float Angle;
        KnifeMeeting Meeting;
    };
    const Case cases[] = {
        {0, KnifeMeeting::Sticks},           {0.7f, KnifeMeeting::Sticks},
        {-0.7f, KnifeMeeting::Sticks},       {0.7853982f, KnifeMeeting::Bounces},
        {1.0f, KnifeMeeting::Passes},        {-1.2f, KnifeMeeting::Passes},
        {1.5707964f, KnifeMeeting::Bounces}, {3.0f, KnifeMeeting::Bounces},
    };
    for (const Case& c : cases) EXPECT_EQ(KnifeMeetingAt(c.Angle), c.Meeting) << c.Angle;
}

TEST(StuckKnives, OnlyAKnifeHeavierThan250GramsStrikesHarder) {
    EXPECT_FLOAT_EQ(KnifeWeightFactor(200), 1);
    EXPECT_FLOAT_EQ(KnifeWeightFactor(250), 1);
    EXPECT_FLOAT_EQ(KnifeWeightFactor(1000), 2);
}

class KnifeHit : public CharacterTest {
protected:
    GroundObject& Lay(int grams, std::int32_t id) {
        m_Types.push_back(std::make_unique<ItemType>());
        ItemType& type = *m_Types.back();
        type.Name = "Knife";
        type.Kind = ItemKind::Attachment;
        type.AttachmentKindOf = AttachmentKind::Bayonet;
        type.Weight = grams;
        auto object = std::make_unique<GroundObject>(Vector3{0, 1, 0}, "",
                                                     std::make_unique<Item>(type), true);
        object->SetId(id);
        object->Velocity = {0, 0, -5};
        object->Moving = true;
        return static_cast<GroundObject&>(m_Lists->GroundObjects.Add(std::move(object)));
    }
    std::vector<std::unique_ptr<ItemType>> m_Types;
    Installed<BodyLists> m_Lists;
};

TEST_F(KnifeHit, AStickingKnifeStopsAndWoundsTheHeavierTheHarder) {
    Monster& light = Make();
    Monster& heavy = Make();
    GroundObject& small = Lay(200, 1);
    GroundObject& large = Lay(1000, 2);
    // The same seed: the same draws for both blows.
    KnifeHitRecord record{1234, 0.1f, 1, 5, {0, 1, 0}};
    light.ApplyKnifeHit(record);
    record.Knife = 2;
    heavy.ApplyKnifeHit(record);

    EXPECT_EQ(small.Velocity, Vector3{});
    EXPECT_FALSE(large.Moving);
    ASSERT_FALSE(light.Body().Wounds.empty());
    ASSERT_FALSE(heavy.Body().Wounds.empty());
    EXPECT_EQ(light.Body().Wounds.front().KnifeId, 1);
    EXPECT_EQ(heavy.Body().Wounds.front().KnifeId, 2);
    EXPECT_GT(heavy.Body().Wounds.front().Damage, light.Body().Wounds.front().Damage);
}

TEST_F(KnifeHit, TheHitThatAnotherPeerSendsWoundsAsTheSameRecordHere) {
    Monster& target = Make();
    Lay(200, 6);
    // Seed 1234, angle 0, knife 6, speed 5 (0x40A00000), the point (0, 1 = 0x3F800000, 0).
    std::array<std::uint8_t, 28> record{0xD2, 0x04, 0, 0, 0, 0, 0, 0, 6,    0,    0, 0, 0, 0,
                                        0xA0, 0x40, 0, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0, 0};
    MessageNode message =
        BuildCharacterRecordMessage(MessageKind::ObjectPushed, target.Id().Value, record);
    EXPECT_TRUE(ApplyCharacterMessage(message));
    ASSERT_EQ(target.Body().Wounds.size(), 1u);
    EXPECT_EQ(target.Body().Wounds.front().KnifeId, 6);

    MessageNode cut = message.Clone();
    cut.Payload.resize(20);
    EXPECT_FALSE(ApplyCharacterMessage(cut));
    EXPECT_FALSE(ApplyCharacterMessage(
        BuildCharacterRecordMessage(MessageKind::ObjectPushed, 4711, record)));
    EXPECT_EQ(target.Body().Wounds.size(), 1u);
}

TEST_F(KnifeHit, AKnifeThatIsGoneOrNoKnifeDoesNothing) {
    Monster& target = Make();
    auto stone = std::make_unique<GroundObject>(Vector3{}, "", nullptr, true);
    stone->SetId(5);
    m_Lists->GroundObjects.Add(std::move(stone));
    for (std::int32_t id : {9, 5}) {
        target.ApplyKnifeHit({1, 0, id, 30, {0, 1, 0}});
        EXPECT_TRUE(target.Body().Wounds.empty()) << id;
    }
    // Without a body model nothing sticks: the knife stays on the ground.
    GroundObject& knife = Lay(200, 3);
    target.ApplyKnifeHit({1, 0, 3, 30, {0, 1, 0}});
    target.Update(0.05f, 0.05f);
    EXPECT_TRUE(target.Knives().empty());
    EXPECT_EQ(m_Lists->GroundObjects.FindById(3), &knife);
}

}  // namespace
}  // namespace w9
