// The starter mercenary plays his animation sets: walking moves his legs, kneeling lowers his hips,
// an animation already playing is not built again, a dying one keeps his death, and the lengths
// and node times come from the clips.
#include <gtest/gtest.h>

#include "core/files/game_folder.h"
#include "items/container.h"
#include "items/item.h"
#include "model/actor/actor_type.h"
#include "model/animation/animation_clip.h"
#include "model/animation/animation_set.h"
#include "model/animation/ik_transform.h"
#include "model/animation/motion_data.h"
#include "model/model_instance.h"
#include "monster/character_fixture.h"
#include "support/baked_game.h"

namespace w9 {
namespace {

class CharacterAnimationTest : public CharacterTest {
protected:
    CharacterAnimationTest() : m_Folder(BakedStarterData()) {}

    Monster& Merc() {
        Monster& merc = m_Registry->Create({}, "MONSTERS\\MERC");
        EXPECT_TRUE(merc.Model() && merc.Model()->IsSkinned());
        return merc;
    }
    static Vector3 Joint(Monster& merc, std::string_view bone) {
        Matrix4 m;
        merc.Model()->GetPointMatrix(merc.Model()->FindPoint(bone), m);
        return m.Translation();
    }
    static float ClipLength(Monster& merc, std::string_view clip) {
        return merc.Model()->FindAnimation(clip, -1, false)->Length();
    }

    Installed<GameFolder> m_Folder;
};

TEST_F(CharacterAnimationTest, WalkingMovesTheLegsAndKneelingLowersTheHips) {
    Monster& merc = Merc();
    merc.PlayAnimation(Anim::WalkStand);
    float lowest = 1000, highest = -1000;
    for (int frame = 0; frame < 40; ++frame) {
        merc.UpdateAnimation(0.05f, 0.05f, true);
        float ahead = Joint(merc, "Bip01 L Foot").Z - Joint(merc, "Bip01 R Foot").Z;
        lowest = std::min(lowest, ahead);
        highest = std::max(highest, ahead);
    }
    // Each foot goes in front of the other in turn.
    EXPECT_LT(lowest, -0.2f);
    EXPECT_GT(highest, 0.2f);

    float standing = Joint(merc, "Bip01 Pelvis").Y;
    merc.PlayAnimation(Anim::IdleSit);
    for (int frame = 0; frame < 40; ++frame) merc.UpdateAnimation(0.05f, 0.05f, true);
    EXPECT_LT(Joint(merc, "Bip01 Pelvis").Y, standing - 0.25f);
}

TEST_F(CharacterAnimationTest, AnAnimationIsBuiltOnceAndTheDeadKeepTheirDeath) {
    Monster& merc = Merc();
    MotionData& motion = *merc.Motion();
    merc.PlayAnimation(Anim::IdleStand);
    merc.PlayAnimation(Anim::IdleStand, true);
    ASSERT_EQ(motion.Items().size(), 1u);
    EXPECT_TRUE(motion.Items().front().Ladder.Stages().front().Stopped);

    // Two places down the list, the animation comes back with its own ladder.
    merc.PlayAnimation(Anim::WalkStand);
    merc.PlayAnimation(Anim::RunStand);
    const MotionLadder* idle = &std::next(motion.Items().begin(), 2)->Ladder;
    merc.PlayAnimation(Anim::IdleStand);
    EXPECT_EQ(&motion.Items().front().Ladder, idle);
    EXPECT_EQ(motion.Items().front().Key, AnimationKey(int(Anim::IdleStand), 0));
    EXPECT_EQ(motion.Items().size(), 3u);

    merc.PlayAnimation(Anim::DeathStand1, true);
    merc.Body().Health = 0;
    merc.PlayAnimation(Anim::IdleStand);
    merc.PlayAnimation(-1);
    EXPECT_EQ(merc.LastAnimationState(), int(Anim::DeathStand1));
    merc.Body().Health = merc.Body().MaxHealth;
    merc.PlayAnimation(Anim::IdleStand);
    EXPECT_EQ(merc.LastAnimationState(), int(Anim::IdleStand));
}

// A character that dies falls: his death runs out and he lies, head on the ground.
TEST_F(CharacterAnimationTest, TheDeadFallAndLie) {
    Monster& merc = Merc();
    merc.PlayAnimation(Anim::IdleStand);
    merc.UpdateAnimation(0.05f, 0.05f, true);
    ASSERT_GT(Joint(merc, "Bip01 Head").Y, 1.2f);
    merc.Body().Health = 0;
    ASSERT_TRUE(merc.IsDead());
    for (int frame = 0; frame < 60; ++frame) {
        merc.ChooseDeathAnimation(true);  // as the executor does in every frame of a corpse
        merc.UpdateAnimation(0.05f, 0.05f, true);
    }
    EXPECT_GE(merc.LastAnimationState(), int(Anim::DeathStand1));
    EXPECT_LE(merc.LastAnimationState(), int(Anim::DeathLay));
    EXPECT_LT(Joint(merc, "Bip01 Head").Y, 0.4f);
}

TEST_F(CharacterAnimationTest, LengthsAndNodeTimesComeFromTheClips) {
    Monster& merc = Merc();
    float fire = ClipLength(merc, "fire_stand");
    ASSERT_GT(fire, 0);
    EXPECT_FLOAT_EQ(merc.GetAnimationLength(Anim::ShootStand), fire);
    {
        // A slot without an entry takes half a second.
        AnimationSetTable& sets = merc.Model()->Actor->Type().AnimationSets;
        std::shared_ptr<const AnimationSet> sleep = sets.Shared(int(Anim::Sleep));
        sets.Put(int(Anim::Sleep), nullptr);
        EXPECT_FLOAT_EQ(merc.GetAnimationLength(Anim::Sleep), 0.5f);
        sets.Put(int(Anim::Sleep), sleep);
    }
    merc.AnimationSpeed = 2;
    EXPECT_FLOAT_EQ(merc.GetAnimationLength(Anim::ShootStand), fire / 2);
    merc.AnimationSpeed = 1;

    struct Case {
        ActionNode Node;
        Pose From;
        float Seconds;
    };
    Case cases[] = {
        {SetPose(Pose::Sit), Pose::Sit, 0},
        // Down to the kneel is timed by the way up to it from the belly.
        {SetPose(Pose::Sit), Pose::Stand, ClipLength(merc, "lie_to_crouch")},
        {ActionNode{action::Reload{}}, Pose::Stand, 0},  // no living enemy
        {ActionNode{action::LaunchGrenade{}}, Pose::Stand, fire},
        {ActionNode{action::DisarmMine{}}, Pose::Lay, 1.3f},
        {ActionNode{action::FireAtCharacter{}}, Pose::Stand, 1.0f},  // empty hands
        {ActionNode{action::Wait{}}, Pose::Stand, 0.1f},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(int(c.Node.Kind()));
        merc.SetDurationFromAnimation(c.Node, c.From);
        EXPECT_FLOAT_EQ(c.Node.Remaining, c.Seconds);
        EXPECT_FLOAT_EQ(c.Node.Total, c.Seconds);
    }
}

TEST(AnimationVariants, TheHandsClassChoosesTheClip) {
    auto list = [](std::initializer_list<HandsClass> classes) {
        ChoiceList l;
        for (HandsClass c : classes) {
            ChoiceItem item;
            item.Choice = std::string(1, char('a' + int(l.Items.size())));
            item.Value = int(c);
            l.Items.push_back(std::move(item));
        }
        return l;
    };
    struct Case {
        ChoiceList List;
        HandsClass Hands;
        std::string_view Clip;
    };
    Case cases[] = {
        {list({HandsClass::Pistol, HandsClass::Default, HandsClass::Rifle}), HandsClass::Knife,
         "b"},
        {list({HandsClass::Pistol, HandsClass::Knife}), HandsClass::Grenade, "a"},
        {list({HandsClass::Pistol, HandsClass::Shotgun}), HandsClass::AutoShotgun, "b"},
        {list({HandsClass::Default, HandsClass::AllRifles}), HandsClass::BoltRifle, "b"},
        {list({HandsClass::Default, HandsClass::AllRifles}), HandsClass::Pistol, "a"},
    };
    for (const Case& c : cases) {
        bool once = true;
        EXPECT_EQ(SelectAnimationVariant(c.List, int(c.Hands), once), c.Clip);
        EXPECT_FALSE(once);
    }
    // A weighted group plays once.
    ChoiceList group;
    ChoiceItem weighted;
    weighted.Choice = std::make_unique<ChoiceList>(list({HandsClass::Knife}));
    weighted.Value = 4;
    group.Items.push_back(std::move(weighted));
    bool once = false;
    EXPECT_EQ(SelectAnimationVariant(group, 4, once), "a");
    EXPECT_TRUE(once);
}

TEST_F(CharacterAnimationTest, TheHeadOfTheQueueChoosesHowTheWeaponIsHeld) {
    Monster& merc = Merc();
    ItemType rifle{.Name = "Rifle", .Kind = ItemKind::Weapon};
    rifle.HandType = HandsClass::Rifle;
    auto inventory = std::make_unique<ItemContainer>();
    inventory->AddPocket({PocketKind::Hands, 1, 1, true, {}});
    auto item = std::make_unique<Item>(rifle);
    ASSERT_TRUE(inventory->FindPocket(PocketKind::Hands)->Put(item, 0, 0));
    merc.SetInventory(std::move(inventory));
    merc.PlayAnimation(Anim::IdleStand);  // the adjustment is installed with the first clip

    using K = ActionKind;
    const struct {
        std::vector<K> Queue;
        IKType Expected;
    } cases[] = {
        {{K::Aim}, IKType::Aim},  // an aim decides by its clip
        {{K::Wait}, IKType::BothHandsToWeapon},
        {{K::FireAt, K::LaunchGrenade}, IKType::AimThrow},
        {{K::FireAt, K::FireAt, K::LaunchGrenade}, IKType::Aim},  // a second shot ends the search
        {{K::Aim, K::FireAt, K::LaunchGrenade}, IKType::AimThrow},
        {{K::FireAt, K::Aim, K::LaunchGrenade}, IKType::Aim},
    };
    for (const auto& c : cases) {
        merc.Actions().clear();
        for (K kind : c.Queue) {
            ActionData data;
            switch (kind) {
                case K::Aim: data = action::Aim{}; break;
                case K::Wait: data = action::Wait{}; break;
                case K::FireAt: data = action::FireAt{}; break;
                default: data = action::LaunchGrenade{}; break;
            }
            merc.Actions().push_back(ActionNode{data, {}, {}, 1.0f});
        }
        // Clip 3 is an aimed stance.
        std::unique_ptr<IKTransformData> data = merc.CreateIKTransformData(3);
        ASSERT_TRUE(data);
        EXPECT_EQ(data->Type, c.Expected) << int(c.Queue.front()) << " then " << c.Queue.size() - 1;
    }
}

}  // namespace
}  // namespace w9
