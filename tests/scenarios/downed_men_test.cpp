// A man of the party brought down to his last health in the village falls: what he was doing is
// dropped, a fall plays and he lies, and orders given to him while he is down come to nothing.
#include <gtest/gtest.h>

#include "core/math/random.h"
#include "core/math/vector.h"
#include "monster/animation/animation_numbers.h"
#include "monster/monster.h"
#include "monster/pose.h"
#include "support/harness.h"
#include "support/village_campaign.h"

namespace w9 {
namespace {

constexpr int FramesPerSecond = 60;

bool PlaysAFall(const Monster& man) {
    int animation = man.LastAnimationState();
    return animation >= int(Anim::DeathStand1) && animation <= int(Anim::DeathLay);
}

// How high the eyes are above the feet.
float EyeHeight(const Monster& man) { return man.GetEyePoint().Y - man.Position().Y; }

TEST(DownedMenTest, AManAtATwentiethOfHisHealthFallsLiesAndTakesNoOrders) {
    GameHarness game{BakedGameOptions()};
    ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game));
    std::vector<Monster*> party = PlayerParty();
    ASSERT_EQ(party.size(), 3u);
    Monster& man = *party[1];
    Monster& crouched = *party[2];
    crouched.QueueSetPose(Pose::Sit, MoveMode::Walk, false);
    PlayUnpaused(game, FramesPerSecond);
    const float standingEyes = EyeHeight(man);
    const float crouchedEyes = EyeHeight(crouched);
    ASSERT_GT(standingEyes, 1.3f);

    // Both are walking somewhere when the last wound comes; a twentieth of the health is left
    // (a tenth is where a man goes down).
    for (Monster* member : {&man, &crouched}) {
        member->AppendMoveTo(member->Position() + Vector3{0, 0, -6}, int(MoveMode::Walk), 0);
        MonsterBody& body = member->Body();
        body.ApplyWound(-1, 0, BodyPart::Torso, body.Health - 0.05f * body.MaxHealth, 0);
    }
    PlayUnpaused(game, 2 * FramesPerSecond);
    for (Monster* member : {&man, &crouched}) {
        SCOPED_TRACE(member->Name());
        EXPECT_TRUE(member->IsIncapacitated());
        EXPECT_FALSE(member->IsDead());
        EXPECT_FALSE(member->HasActions());
        EXPECT_TRUE(PlaysAFall(*member)) << member->LastAnimationState();
    }
    EXPECT_LT(EyeHeight(man), 0.3f * standingEyes);
    EXPECT_LT(EyeHeight(crouched), 0.4f * crouchedEyes);

    // Told to walk, to stand up and to fire while he lies: he stays where he fell.
    const Vector3 fallenAt = man.Position();
    man.AppendMoveTo(fallenAt + Vector3{4, 0, 0}, int(MoveMode::Walk), 0);
    PlayUnpaused(game, 1);
    man.QueueSetPose(Pose::Stand, MoveMode::Walk, false);
    PlayUnpaused(game, 1);
    Vector3 aim = crouched.ModelBoxCentre();
    man.QueueFireAction(&crouched, aim, true, false, false, GameRandom());
    PlayUnpaused(game, 2 * FramesPerSecond);
    EXPECT_FALSE(man.HasActions());
    EXPECT_LT(Length(man.Position() - fallenAt), 0.2f);
    EXPECT_TRUE(PlaysAFall(man)) << man.LastAnimationState();
    EXPECT_LT(EyeHeight(man), 0.3f * standingEyes);
    EXPECT_FALSE(crouched.IsDead());
}

}  // namespace
}  // namespace w9
