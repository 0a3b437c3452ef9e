// Two of the squad who walk into each other in the village: one takes a short step that ends
// where the other stands, while the other is sent a few metres back past him. Neither may wait
// for the other for ever: the long walk is made, and nobody is left with an order that never ends.
#include <gtest/gtest.h>

#include <vector>

#include "core/math/vector.h"
#include "monster/monster.h"
#include "support/harness.h"
#include "support/village_campaign.h"

namespace w9 {
namespace {

constexpr int FramesPerSecond = 60;

struct Meeting {
    float Gap;   // how far apart the two start, east to west
    float Step;  // how far the west one steps east, toward the other
};

TEST(WalkersInTheWayTest, TwoWhoWalkIntoEachOtherBothArrive) {
    GameHarness game{BakedGameOptions()};
    ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game));
    // Nobody fires on them meanwhile.
    for (Monster* enemy : LivingEnemiesOfPlayer()) {
        MonsterBody& body = enemy->Body();
        body.ApplyWound(-1, 0, BodyPart::Torso, body.Health + 100, 0);
    }
    PlayUnpaused(game, 2 * FramesPerSecond);
    // The village is won: the pictures of it after the fight are seen before the walks, which
    // they would stop.
    ASSERT_NO_FATAL_FAILURE(SeeTheVillageAfterTheFight(game));
    std::vector<Monster*> party = PlayerParty();
    ASSERT_EQ(party.size(), 3u);
    Monster& west = *party[0];
    Monster& east = *party[1];
    party[2]->SetPosition(GroundAt(-5, 95));  // out of the way

    // In the second meeting the one waited for the other, who found no way round him and waited
    // in turn; that held both still.
    for (Meeting m : {Meeting{0.5f, 0.3f}, Meeting{0.5f, 0.6f}, Meeting{0.7f, 0.6f}}) {
        SCOPED_TRACE(testing::Message() << "gap " << m.Gap << " step " << m.Step);
        for (Monster* member : {&west, &east}) member->CancelActions(CancelScope::All);
        west.SetPosition(GroundAt(1, 92));
        east.SetPosition(GroundAt(1 + m.Gap, 92));
        PlayUnpaused(game, 2);
        const Vector3 westGoal = GroundAt(1 + m.Step, 92);
        const Vector3 eastGoal = GroundAt(1 + m.Gap - 6, 92);
        ASSERT_TRUE(west.AppendMoveTo(westGoal, int(MoveMode::Walk), 0));
        ASSERT_TRUE(east.AppendMoveTo(eastGoal, int(MoveMode::Walk), 0));
        PlayUnpaused(game, 10 * FramesPerSecond);
        // The short step may also be given up as blocked; nobody is left waiting.
        EXPECT_FALSE(west.HasActions());
        EXPECT_FALSE(east.HasActions());
        EXPECT_LT(Length(east.Position() - eastGoal), 0.2f);
    }
}

}  // namespace
}  // namespace w9
