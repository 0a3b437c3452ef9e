// The packed action node: the header laid out by hand, the length of every kind's body, nodes
// that come back as they went, characters unknown here, and what a reader refuses.
#include "monster/actions/action_packing.h"

#include <gtest/gtest.h>

#include <cstring>

#include "monster/character_fixture.h"
#include "support/damaged_files.h"

namespace w9 {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Pack(const ActionNode& node) {
    ByteWriter out;
    std::size_t written = PackActionNode(out, node);
    EXPECT_EQ(written, out.Offset());
    return out.Take();
}

std::optional<ActionNode> Unpack(std::span<const std::uint8_t> bytes) {
    ByteReader in(bytes, "node");
    std::optional<ActionNode> node = UnpackActionNode(in, {});
    if (node) {
        EXPECT_TRUE(in.AtEnd());
    }
    return node;
}

struct ActionPacking : CharacterTest {};

TEST_F(ActionPacking, TheHeaderCarriesKindIdFlagsAndBothTimes) {
    ActionNode node{action::ReLock{true}};
    node.NetworkId = 0x0102;
    node.Divisible = false;
    node.Cancellable = true;
    node.Total = 2.0f;      // 0x40000000
    node.Remaining = 0.5f;  // 0x3F000000
    Bytes expected{35, 2, 1, 0, 0, 0, 1, 0, 0, 0, 0x40, 0, 0, 0, 0x3F, 1};
    EXPECT_EQ(Pack(node), expected);
}

TEST_F(ActionPacking, EveryKindPacksToItsLengthAndComesBackTheSame) {
    Monster& target = Make({3, 0, 4});
    MonsterId id = target.Id();
    ActionNode motion{action::PlayMotion{12, DirectionPair{{0, 1, 0}, {0, 2, 0}}}};
    ActionNode fire{action::FireAt{}};
    fire.As<action::FireAt>()->Fire = {false, FireMode::AimFire, id, {1, 2, 3}, {4, 5, 6}};
    ActionNode launch{action::LaunchGrenade{LaunchRecord{0.7f, 12, true}, true}};
    ActionNode thrown{action::ThrowItem{}};
    thrown.As<action::ThrowItem>()->Throw.Velocity = {0, 3, 4};
    thrown.As<action::ThrowItem>()->Throw.Seed = 77;
    ActionNode melee{action::MeleeAttack{MeleeAttackRecord{2, 6, 1, id, false}}};
    struct Case {
        ActionNode Node;
        std::size_t Length;
    };
    const Case cases[] = {
        {Move({0, 0, 0}, {1, 0, 2}, 1.5f), 43},
        {Turn(0, 1, 0.5f), 43},
        {ActionNode{action::PlayMotion{12, {}}}, 44},
        {motion, 68},
        {SetPose(Pose::Sit, MoveMode::Creep), 18},
        {fire, 60},
        {ActionNode{action::FireAtCharacter{id, ShotPlan{false, 0x1003, {0, 1, 0}}}}, 60},
        {ActionNode{action::ThrowGrenade{ThrowOrder{{1, 5, 2}, 1}}}, 40},
        {launch, 41},
        {ActionNode{action::LaunchGrenade{}}, 32},
        {ActionNode{action::PlantMine{2, 17}}, 19},
        {ActionNode{action::DisarmMine{17}}, 19},
        {ActionNode{action::Aim{FireMode::Launcher, 3}}, 32},
        {ActionNode{action::PickUp{9, -1}}, 19},
        {thrown, 61},
        {ActionNode{action::UseItem{18, true}}, 20},
        {ActionNode{action::UseDoor{4, 1}}, 23},
        {ActionNode{action::UseSwitch{3}}, 17},
        {ActionNode{action::LadderUp{false, 2}}, 44},
        {melee, 32},
        {ActionNode{action::ThrowKnife{id, 8}}, 35},
        {ActionNode{action::HitReaction{2}}, 16},
        {ActionNode{action::Revive{id, true}}, 19},
        {ActionNode{action::WeaponCommand{3}}, 23},
        {ActionNode{action::Wait{FireMode::RoughFire, true}}, 15},
        {ActionNode{action::Speak{"Hello"}}, 15},
        {ActionNode{action::MoveItem{}}, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ActionKindName(c.Node.Kind()));
        Bytes packed = Pack(c.Node);
        EXPECT_EQ(packed.size(), c.Length);
        std::optional<ActionNode> back = Unpack(packed);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->Kind(), c.Node.Kind());
        EXPECT_EQ(Pack(*back), packed);
    }
    // A few fields looked at directly.
    std::optional<ActionNode> back = Unpack(Pack(fire));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->As<action::FireAt>()->Fire.Target, id);
    EXPECT_EQ(back->As<action::FireAt>()->Fire.Mode, FireMode::AimFire);
    ExpectNear(back->As<action::FireAt>()->Fire.AimPoseVector, {4, 5, 6});
    back = Unpack(Pack(SetPose(Pose::Sit, MoveMode::Creep)));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->As<action::SetPose>()->Mode, MoveMode::Creep);
    back = Unpack(Pack(thrown));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->As<action::ThrowItem>()->Throw.Seed, 77u);
}

TEST_F(ActionPacking, ACharacterUnknownHereComesBackAsNone) {
    ActionNode knife{action::ThrowKnife{MonsterId{4711}, 8}};
    std::optional<ActionNode> back = Unpack(Pack(knife));
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->As<action::ThrowKnife>()->Target.IsValid());
    EXPECT_EQ(back->As<action::ThrowKnife>()->GroundObject, 8);
}

TEST_F(ActionPacking, AReaderRefusesUnknownKindsPosesAndTimesThatAreNoNumbers) {
    Bytes kind = Pack(ActionNode{action::Victory{}});
    kind[0] = 40;
    EXPECT_FALSE(Unpack(kind));
    Bytes pose = Pack(SetPose(Pose::Stand));
    pose[15] = 3;
    EXPECT_FALSE(Unpack(pose));
    Bytes mode = Pack(SetPose(Pose::Stand));
    mode[16] = 8;
    EXPECT_FALSE(Unpack(mode));
    Bytes aim = Pack(ActionNode{action::Aim{FireMode::AimFire, 0}});
    aim[27] = 7;  // the aim mode after the common fields and the origin
    EXPECT_FALSE(Unpack(aim));
    Bytes time = Pack(Move({0, 0, 0}, {1, 0, 0}, 1));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::memcpy(&time[11], &nan, 4);
    EXPECT_FALSE(Unpack(time));
    Bytes point = Pack(Move({0, 0, 0}, {1, 0, 0}, 1));
    const float infinite = std::numeric_limits<float>::infinity();
    std::memcpy(&point[19], &infinite, 4);
    EXPECT_FALSE(Unpack(point));

    ActionNode fire{action::FireAt{}};
    test::FeedDamagedCopies(Pack(fire), [](std::span<const std::uint8_t> bytes) {
        ByteReader in(bytes, "node");
        return UnpackActionNode(in, {}).has_value();
    });
}

}  // namespace
}  // namespace w9
