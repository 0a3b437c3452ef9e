#include <gtest/gtest.h>

#include "core/math/angles.h"
#include "core/math/random.h"
#include "items/container.h"
#include "items/item.h"
#include "monster/character_fixture.h"
#include "monster/combat/melee_moves.h"

namespace w9 {
namespace {

constexpr int Lay = 0, Sit = 1, Stand = 2;

TEST(MeleeMoves, TheBestStrikeFitsThePosesAndTheVariant) {
    struct Case {
        int AttackerPose, TargetPose, Variant, Row;
    };
    const Case cases[] = {
        {Stand, Stand, 0, 0},
        {Stand, Lay, 0, 1},
        {Sit, Lay, 0, 4},
        {Stand, Sit, 1, 6},
        {Sit, Lay, 2, 15},
        {Stand, Sit, 2, 12},
        {Stand, Lay, 2, 11},  // no such pair: the first
                              // row of the variant
        {Lay, Stand, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindMeleeMoveRow({c.AttackerPose, 0}, {c.TargetPose, 0}, AnyZone, c.Variant),
                  c.Row)
            << c.AttackerPose << c.TargetPose << c.Variant;
    EXPECT_EQ(FindMeleeMoveRow({Stand, 0}, {Stand, 0}, AnyZone, 7), -1);
    EXPECT_EQ(MeleeMoveAt(24), nullptr);
    EXPECT_EQ(MeleeMoveAt(-1), nullptr);
    EXPECT_EQ(MeleeMoves()[0].Name, "Stand_Stand 2 AllBody  hand strike");
}

TEST(MeleeMoves, AnswersByKindDirectionPoseAndWeapon) {
    EXPECT_EQ(MeleeDodgeDirection(0.3f), DodgeBackward);
    EXPECT_EQ(MeleeDodgeDirection(1.0f), 0);
    EXPECT_EQ(MeleeDodgeDirection(-1.0f), 1);
    EXPECT_EQ(FindMeleeReactionRow({Stand, 0}, {Stand, 0}, MeleeMoveKind::Dodge, 2), 20);
    EXPECT_EQ(FindMeleeReactionRow({Stand, 0}, {Sit, 0}, MeleeMoveKind::Dodge, 0), 21);
    EXPECT_EQ(FindMeleeReactionRow({Stand, 0}, {Stand, 0}, MeleeMoveKind::Bodycheck, 1), 16);
    EXPECT_EQ(FindMeleeReactionRow({Stand, 0}, {Sit, 0}, MeleeMoveKind::Bodycheck, 0), 17);
    // No bodycheck against a weapon, and none lying: no answer.
    EXPECT_EQ(FindMeleeReactionRow({Stand, 5}, {Stand, 0}, MeleeMoveKind::Bodycheck, 0), -1);
    EXPECT_EQ(FindMeleeReactionRow({Stand, 0}, {Lay, 0}, MeleeMoveKind::Dodge, 2), -1);
}

TEST(MeleeMoves, TheDefenceChanceFollowsTheSkillLead) {
    struct Case {
        int Defender, Attacker;
        float Chance;
    };
    for (Case c : {Case{50, 50, 0.5f}, Case{80, 30, 1}, Case{100, 30, 1}, Case{30, 80, 0},
                   Case{60, 30, 0.8f}, Case{30, 79, 0.01f}})
        EXPECT_NEAR(MeleeDefenceChance(c.Defender, c.Attacker), c.Chance, 1e-6f)
            << c.Defender << " " << c.Attacker;
}

struct MeleeTest : CharacterTest {};

TEST_F(MeleeTest, ReachEndsAfterTheSlack) {
    Monster& a = Make();
    Monster& near = Make({0, 0, 1.18f});
    Monster& far = Make({0, 0, 1.19f});
    EXPECT_TRUE(a.IsInMeleeReach(near));
    EXPECT_FALSE(a.IsInMeleeReach(far));
    near.Body().Health = 0;
    EXPECT_FALSE(a.IsInMeleeReach(near));
}

TEST_F(MeleeTest, ALyingAttackerSitsUpFirst) {
    Monster& a = Make();
    Monster& target = Make({0, 0, 1});
    a.SetPoseNow(Pose::Lay, MoveMode::Walk);
    EXPECT_EQ(a.QueueMeleeAttack(target, 0, AnyZone, false), 0);
    std::vector<ActionKind> kinds = Kinds(a);
    ASSERT_GE(kinds.size(), 2u);
    EXPECT_EQ(kinds.front(), ActionKind::SetPose);
    EXPECT_EQ(kinds.back(), ActionKind::MeleeAttack);
    const auto* melee = a.Actions().back().As<action::MeleeAttack>();
    EXPECT_EQ(melee->Melee.Target, target.Id());
    EXPECT_EQ(melee->Melee.Move, -1);
    // Sitting up to strike is not tested first, so it cannot fail.
    EXPECT_EQ(a.Actions().front().As<action::SetPose>()->Check, PoseCheck::Plain);
}

TEST_F(MeleeTest, AFixedBayonetCountersWithTheBayonet) {
    ItemType rifle, bayonet;
    rifle.Kind = ItemKind::Weapon;
    rifle.Attachments = {AttachmentKind::Bayonet};
    bayonet.Kind = ItemKind::Attachment;
    bayonet.AttachmentKindOf = AttachmentKind::Bayonet;
    Monster& a = Make();
    a.SetSideIndex(0);
    Monster& target = Make({0, 0, 1});
    target.SetSideIndex(1);
    target.SetOrientation({0, Pi, 0});  // face to face
    VisibilityCache& light = a.Visibility();
    light.StaticLight = 1;
    light.LightDirty = false;
    auto inventory = std::make_unique<ItemContainer>();
    inventory->AddPocket({PocketKind::Hands, 1, 1, true, {}});
    auto weapon = std::make_unique<Item>(rifle);
    auto blade = std::make_unique<Item>(bayonet);
    ASSERT_TRUE(AttachItem(*weapon, blade));
    inventory->FindPocket(PocketKind::Hands)->Put(weapon, 0, 0);
    target.SetInventory(std::move(inventory));
    // Seventy points ahead: every defence is a counter.
    a.Skills()[Skill::HtH] = 0;
    target.Skills()[Skill::HtH] = 100;
    MeleeAttackRecord record;
    record.Variant = 0;
    record.Target = target.Id();
    a.Actions().push_back(ActionNode{action::MeleeAttack{record}, {}, {}, 0});
    SeedRandom(3);
    EXPECT_TRUE(a.ExecuteMeleeAttack(*a.Head(), 0.1f));
    ASSERT_TRUE(target.HasActions());
    const auto* counter = target.Head()->As<action::MeleeAttack>();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(MeleeMoves()[counter->Melee.Move].Variant, MeleeBayonet);
}

TEST_F(MeleeTest, ABlowOnADownedTargetDealsTwelveTimesTheHealthDamage) {
    float wounds[2] = {0, 0};
    bool killed = false;
    for (int i = 0; i < 2; ++i) {
        Monster& a = Make();
        Monster& target = Make({0, 0, 1});
        target.Body().ChangeEnergy(i == 0 ? 50 : -10);
        MeleeAttackRecord record;
        record.Variant = 0;
        record.Target = target.Id();
        ActionNode node{action::MeleeAttack{record}, {}, {}, 0};
        a.Actions().push_back(node);
        SeedRandom(21);
        EXPECT_TRUE(a.ExecuteMeleeAttack(*a.Head(), 0.1f));
        EXPECT_EQ(a.Head()->As<action::MeleeAttack>()->Melee.Move, 0);
        killed = killed || target.Remarks().Killed;
        ASSERT_FALSE(target.Body().Wounds.empty());
        wounds[i] = target.Body().Wounds.back().Damage;
    }
    if (!killed) {
        EXPECT_NEAR(wounds[1], 12 * wounds[0], 1e-3f);
    }
    EXPECT_GT(wounds[0], 0);
}

}  // namespace
}  // namespace w9
