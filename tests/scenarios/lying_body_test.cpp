// A militiaman knocked out or killed on the side of a hill lies with his head below his feet.
// Wherever his body lies, a shot aimed at it meets him, not the ground under him or the air beside
// him, and the air where he stood before he fell lets shots through.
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

// The bones of the body in the world, helper points left out but for the top of the head.
std::vector<Vector3> BonePoints(const Monster& man) {
    std::vector<Vector3> points;
    const ModelInstance* model = man.Model();
    if (!model || !model->Actor) return points;
    const Skeleton& skeleton = model->Actor->Type().Bones;
    int count = std::min(skeleton.BoneCount(), int(model->BoneMatrices.size()));
    for (int i = 0; i < count; ++i) {
        Vector3 p;
        const Bone& bone = skeleton.GetBone(i);
        if ((!bone.Dummy || bone.Name == "Bip01 HeadNub") && model->GetPointPosition(i, p))
            points.push_back(p);
    }
    return points;
}

// Shots from four sides, from above, each at one bone, a little past it: how many were aimed (a
// bone the ground hides cannot be) and how many of them missed him.
void ExpectHitOnEveryBone(const Monster& man, int shooterSide) {
    const std::vector<Vector3> bones = BonePoints(man);
    ASSERT_GT(bones.size(), 10u);
    int aimed = 0;
    int missed = 0;
    for (const Vector3& bone : bones) {
        for (Vector3 side :
             {Vector3{4, 0, 0}, Vector3{-4, 0, 0}, Vector3{0, 0, 4}, Vector3{0, 0, -4}}) {
            const Vector3 from = bone + side + Vector3{0, 3, 0};
            const Vector3 past = bone + (bone - from) * 0.1f;
            TraceResult ground;
            if (CurrentLevel()->TraceSegment(from, bone, trace_mask::Ground, 0, ground)) continue;
            ++aimed;
            TraceResult hit;
            TraceShotPastFriends(shooterSide, from, past, hit);
            if (CharacterHitBy(hit) != &man) ++missed;
        }
    }
    EXPECT_GT(aimed, 40);
    EXPECT_EQ(missed, 0) << "of " << aimed;
}

// A shot at the whole body goes to the centre of his box; from a man standing 8 m off on either
// side it meets him. A shot across the air where he would stand, chest high over his feet, passes.
void ExpectAimedAtTheBodyAndNotAtTheAirAbove(const Monster& man, int shooterSide) {
    const Vector3 centre = man.ModelBoxCentre();
    EXPECT_LT(centre.Y, man.Position().Y + 0.6f) << "the aim point hangs over him";
    for (Vector3 side :
         {Vector3{8, 0, 0}, Vector3{-8, 0, 0}, Vector3{0, 0, 8}, Vector3{0, 0, -8}}) {
        Vector3 eye = GroundAt(centre.X + side.X, centre.Z + side.Z) + Vector3{0, 1.6f, 0};
        TraceResult hit;
        TraceShotPastFriends(shooterSide, eye, centre + (centre - eye) * 0.1f, hit);
        EXPECT_EQ(CharacterHitBy(hit), &man) << "from " << side.X << ", " << side.Z;
    }
    const Vector3 chest = man.Position() + Vector3{0, 1.2f, 0};
    TraceResult across;
    TraceShotPastFriends(shooterSide, chest - Vector3{0, 0, 3}, chest + Vector3{0, 0, 3}, across);
    EXPECT_NE(CharacterHitBy(across), &man) << "the air over his feet stops a shot";
}

// The east side of the hill in the north-west corner falls away to the east; a man half way down
// it lies facing down, up or across the slope.
struct Facing {
    const char* Name;
    Vector3 Towards;
};
constexpr Facing Facings[] = {
    {"downhill", {1, 0, 0}}, {"uphill", {-1, 0, 0}}, {"across", {0, 0, 1}}};

class LyingBodyTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game));
        std::vector<Monster*> patrol = NorthPatrol();
        ASSERT_FALSE(patrol.empty());
        man = patrol[0];
        shooterSide = PlayerParty()[0]->SideIndex();
        // Everyone else out of the way and out of the fight.
        for (Monster* enemy : LivingEnemiesOfPlayer()) {
            if (enemy == man) continue;
            MonsterBody& body = enemy->Body();
            body.ApplyWound(-1, 0, BodyPart::Torso, body.Health + 100, 0);
        }
        spot = GroundAt(-57, 70);
        ASSERT_GT(GroundAt(-59, 70).Y - GroundAt(-55, 70).Y, 0.4f) << "no slope there";
    }

    void PutOnTheSlope(const Facing& facing) {
        man->CancelActions(CancelScope::All);
        man->SetPosition(spot);
        man->SetOrientationFromVector(facing.Towards);
    }

    // Checks that a man who faces downhill lies with his body below his feet.
    void ExpectLyingAsFacing(const Facing& facing) {
        if (facing.Towards.X <= 0) return;
        float lowest = spot.Y;
        for (const Vector3& p : BonePoints(*man)) lowest = std::min(lowest, p.Y);
        EXPECT_LT(lowest, man->Position().Y - 0.1f) << "not lying downhill";
    }

    GameHarness game{BakedGameOptions()};
    Monster* man = nullptr;
    int shooterSide = 0;
    Vector3 spot;
};

TEST_F(LyingBodyTest, AManKnockedOutOnAHillsideIsHitWhereverHeLies) {
    for (const Facing& facing : Facings) {
        SCOPED_TRACE(facing.Name);
        PutOnTheSlope(facing);
        MonsterBody& body = man->Body();
        if (!man->IsIncapacitated())
            body.ApplyWound(-1, 0, BodyPart::Torso, body.Health - 0.05f * body.MaxHealth, 0);
        PlayUnpaused(game, 3 * FramesPerSecond);
        ASSERT_TRUE(man->IsIncapacitated());
        ASSERT_FALSE(man->IsDead());
        ExpectLyingAsFacing(facing);
        ExpectHitOnEveryBone(*man, shooterSide);
        ExpectAimedAtTheBodyAndNotAtTheAirAbove(*man, shooterSide);
    }
}

// A dead man's body is where it fell, not standing over his feet.
TEST_F(LyingBodyTest, AManKilledOnAHillsideLiesWhereHeFell) {
    PutOnTheSlope(Facings[0]);
    MonsterBody& body = man->Body();
    body.ApplyWound(-1, 0, BodyPart::Torso, body.Health + 100, 0);
    PlayUnpaused(game, 4 * FramesPerSecond);
    ASSERT_TRUE(man->IsDead());
    ExpectLyingAsFacing(Facings[0]);
    ExpectHitOnEveryBone(*man, shooterSide);
    ExpectAimedAtTheBodyAndNotAtTheAirAbove(*man, shooterSide);
}

}  // namespace
}  // namespace w9
