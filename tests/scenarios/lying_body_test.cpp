// A militiaman knocked out on the side of a hill lies with his head below his feet. Wherever his
// body lies, a shot aimed at it meets him, not the ground under him or the air beside him.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/math/vector.h"
#include "level/geometry/trace.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "model/actor/actor_type.h"
#include "model/model_instance.h"
#include "monster/combat/combat.h"
#include "monster/monster.h"
#include "support/harness.h"
#include "support/village_campaign.h"

namespace w9 {
namespace {

constexpr int FramesPerSecond = 60;

// The bones of the body in the world, helper points left out.
std::vector<Vector3> BonePoints(const Monster& man) {
    std::vector<Vector3> points;
    const ModelInstance* model = man.Model();
    if (!model || !model->Actor) return points;
    const Skeleton& skeleton = model->Actor->Type().Bones;
    int count = std::min(skeleton.BoneCount(), int(model->BoneMatrices.size()));
    for (int i = 0; i < count; ++i) {
        Vector3 p;
        if (!skeleton.GetBone(i).Dummy && model->GetPointPosition(i, p)) points.push_back(p);
    }
    return points;
}

TEST(LyingBodyTest, AManKnockedOutOnAHillsideIsHitWhereverHeLies) {
    GameHarness game{BakedGameOptions()};
    ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game));
    std::vector<Monster*> patrol = NorthPatrol();
    ASSERT_FALSE(patrol.empty());
    Monster& man = *patrol[0];
    const int shooterSide = PlayerParty()[0]->SideIndex();
    // Everyone else out of the way and out of the fight.
    for (Monster* enemy : LivingEnemiesOfPlayer()) {
        if (enemy == &man) continue;
        MonsterBody& body = enemy->Body();
        body.ApplyWound(-1, 0, BodyPart::Torso, body.Health + 100, 0);
    }

    // The east side of the hill in the north-west corner falls away to the east; he stands half
    // way down it, facing down, then up, then across the slope.
    const Vector3 spot = GroundAt(-57, 70);
    ASSERT_GT(GroundAt(-59, 70).Y - GroundAt(-55, 70).Y, 0.4f) << "no slope there";
    struct Facing {
        const char* Name;
        Vector3 Towards;
    };
    for (Facing facing : {Facing{"downhill", {1, 0, 0}}, Facing{"uphill", {-1, 0, 0}},
                          Facing{"across", {0, 0, 1}}}) {
        SCOPED_TRACE(facing.Name);
        man.CancelActions(CancelScope::All);
        man.SetPosition(spot);
        man.SetOrientationFromVector(facing.Towards);
        MonsterBody& body = man.Body();
        if (!man.IsIncapacitated())
            body.ApplyWound(-1, 0, BodyPart::Torso, body.Health - 0.05f * body.MaxHealth, 0);
        PlayUnpaused(game, 3 * FramesPerSecond);
        ASSERT_TRUE(man.IsIncapacitated());
        ASSERT_FALSE(man.IsDead());

        const std::vector<Vector3> bones = BonePoints(man);
        ASSERT_GT(bones.size(), 10u);
        float lowest = spot.Y;
        for (const Vector3& p : bones) lowest = std::min(lowest, p.Y);
        if (facing.Towards.X > 0) {
            EXPECT_LT(lowest, man.Position().Y - 0.1f) << "not lying downhill";
        }

        // Shots from four sides, from above, each at one bone, a little past it.
        int aimed = 0;
        int missed = 0;
        for (const Vector3& bone : bones) {
            for (Vector3 side :
                 {Vector3{4, 0, 0}, Vector3{-4, 0, 0}, Vector3{0, 0, 4}, Vector3{0, 0, -4}}) {
                const Vector3 from = bone + side + Vector3{0, 3, 0};
                const Vector3 past = bone + (bone - from) * 0.1f;
                TraceResult ground;
                // A bone the ground hides (a limb sunk into the slope) cannot be aimed at.
                if (CurrentLevel()->TraceSegment(from, bone, trace_mask::Ground, 0, ground))
                    continue;
                ++aimed;
                TraceResult hit;
                TraceShotPastFriends(shooterSide, from, past, hit);
                if (CharacterHitBy(hit) != &man) ++missed;
            }
        }
        EXPECT_GT(aimed, 40);
        EXPECT_EQ(missed, 0) << "of " << aimed;
    }
}

}  // namespace
}  // namespace w9
