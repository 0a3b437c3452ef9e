#include "monster/vitals/blast_reaction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "items/item.h"
#include "monster/character_fixture.h"

namespace w9 {
namespace {

TEST(BlastHit, TheWaveWeakensAndTheStunShortensWithTheDistance) {
    struct Case {
        float Distance, Reach, LossShare;
        bool GroundKnown;
        float Ratio, HitDistance, RelativeSpeed, Stun;
    };
    const Case cases[] = {
        // At the centre the wave strikes at the character itself with its full speed.
        {0, 6, 0.25f, false, 0, 0, 1, 2},
        // Half way: it strikes 1.5 m towards the centre, 1.5 x 0.25 + 0.5^2.
        {3, 6, 0.25f, false, 0.5f, 1.5f, 0.625f, 1.5f},
        {3, 6, 0.25f, true, 0.5f, 1.5f, 0.625f, 3},
        {4.8f, 4.8f, 0, true, 1, 4.8f, 0, 2},
    };
    for (const Case& c : cases) {
        BlastHit hit = ComputeBlastHit(c.Distance, c.Reach, c.LossShare, c.GroundKnown);
        EXPECT_NEAR(hit.Ratio, c.Ratio, 1e-6f) << c.Distance;
        EXPECT_NEAR(hit.HitDistance, c.HitDistance, 1e-5f) << c.Distance;
        EXPECT_NEAR(hit.RelativeSpeed, c.RelativeSpeed, 1e-5f) << c.Distance;
        EXPECT_NEAR(hit.StunSeconds, c.Stun, 1e-5f) << c.Distance;
    }
}

TEST(BlastHit, TheReachIsTheBlastRadiusOfExplosivesOnly) {
    ItemType grenade;
    grenade.Kind = ItemKind::Weapon;
    grenade.Grenade.Present = true;
    grenade.Grenade.Radius = 5;
    ItemType rifle;
    rifle.Kind = ItemKind::Weapon;
    ItemType mine;
    mine.Kind = ItemKind::Mine;
    mine.Mine.ExplWaveDist = 4;
    ItemType clip;
    clip.Kind = ItemKind::Clip;
    clip.Grenade = grenade.Grenade;
    EXPECT_FLOAT_EQ(BlastReach(grenade), 6);
    EXPECT_FLOAT_EQ(BlastReach(rifle), 0);
    EXPECT_FLOAT_EQ(BlastReach(mine), 4.8f);
    EXPECT_FLOAT_EQ(BlastReach(clip), 0);
}

class BlastReaction : public CharacterTest {
protected:
    BlastReaction() {
        m_Grenade.Name = "Pineapple";
        m_Grenade.Kind = ItemKind::Weapon;
        m_Grenade.Grenade.Present = true;
        m_Grenade.Grenade.Radius = 5;
        m_Wave.Name = "Wave";
        m_Wave.Kind = ItemKind::Ammunition;
        m_Wave.Ammo.MuzzleSpeed = 400;
        m_Wave.Ammo.SpeedLoss = 100;
        m_Wave.Ammo.Mass = 12;
        m_Wave.Ammo.DamageFactor = 0.2f;
        m_Wave.Ammo.ShockFactor = 0.15f;
        m_Wave.Ammo.PiercingFactor = 0.5f;
        m_Clip.Name = "Magazine";
        m_Clip.Kind = ItemKind::Clip;
    }
    // A man 1.8 m tall and 0.6 m wide with a walk queued; no level, so nothing pushes him.
    Monster& Standing() {
        Monster& character = Make({0, 0, 0});
        BoundingBox box;
        box.Set({-0.3f, 0, -0.3f}, {0.3f, 1.8f, 0.3f});
        character.SetCollisionBox(box);
        character.Actions().push_back(Move({0, 0, 0}, {5, 0, 0}, 3));
        return character;
    }
    ItemType m_Grenade, m_Wave, m_Clip;
};

TEST_F(BlastReaction, ANearBlastWoundsStunsAndKnocksDown) {
    Monster& character = Standing();
    // 3 m from the side of the box: half the reach of 6 m.
    BlastRecord blast{{3.3f, 0.9f, 0}, &m_Grenade, &m_Wave, {}};
    EXPECT_NEAR(character.ReactToBlast(&blast, 0), 3, 1e-5f);
    EXPECT_GT(character.BlastShock, 0);
    // Of the walk at most what the wound's own stun let run is left; then the character reels,
    // for (1 - 0.5) + 1 seconds in all.
    EXPECT_LT(character.GetQueuedEndPosition().X, 5);
    EXPECT_TRUE(
        std::any_of(character.Actions().begin(), character.Actions().end(),
                    [](const ActionNode& node) { return node.Is(ActionKind::HitReaction); }));

    Monster& close = Standing();
    BlastRecord atFeet{{0.3f, 0.9f, 0}, &m_Grenade, &m_Wave, {}};
    close.ReactToBlast(&atFeet, 0);
    EXPECT_GT(close.BlastShock, character.BlastShock);
    EXPECT_GT(close.BlastShock, 0.15f);
    close.Update(0.05f, 0.05f);
    EXPECT_EQ(close.CurrentPose(), Pose::Lay);
    EXPECT_EQ(close.BlastShock, 0);
}

TEST_F(BlastReaction, ABlastWithoutReachOnlyPushes) {
    Monster& character = Standing();
    for (BlastRecord blast : {BlastRecord{{1, 0.9f, 0}, &m_Clip, &m_Wave, {}},
                              BlastRecord{{1, 0.9f, 0}, nullptr, &m_Wave, {}},
                              BlastRecord{{1, 0.9f, 0}, &m_Grenade, nullptr, {}}}) {
        character.ReactToBlast(&blast, 0);
        EXPECT_EQ(character.BlastShock, 0);
        EXPECT_EQ(Kinds(character), std::vector<ActionKind>{ActionKind::Move});
        EXPECT_TRUE(std::isfinite(character.Position().X));
    }
}

}  // namespace
}  // namespace w9
