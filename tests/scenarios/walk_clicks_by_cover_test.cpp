// Walk clicks about the sandbags at the head of the village's north lane, which run from (10.6, 81)
// to (10.6, 87), half a metre thick and knee high: a click on their top or on a face of them sends
// the mercenary to their foot on his own side, and a click on the ground hard beside them, where
// his body does not fit, to the nearest spot of that ground where it does; the ground at a
// companion's feet stays refused. The clicks land where a player's would, at the screen point of
// the world point through the camera.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/application.h"
#include "control/controller/player_controller.h"
#include "core/math/vector.h"
#include "monster/monster.h"
#include "monster/selection.h"
#include "support/village_by_input.h"
#include "support/village_campaign.h"
#include "world/pause_state.h"

namespace w9 {
namespace {

constexpr int FramesPerSecond = 60;
constexpr float BagsWest = 10.35f;
constexpr float BagsEast = 10.85f;
// The top of the bags above the ground beside them, as built.
constexpr float BagsHeight = 0.85f;

enum class Side { West, East };

struct CoverClick {
    std::string What;
    Vector3 Point;
    Side Foot;  // the side of the bags where the click sends him
};

class WalkClicksByCoverTest : public VillageByInput {
protected:
    WalkClicksByCoverTest() : VillageByInput(2) {}

    // Walks the hero to a point and holds the game there, as a player pauses to give orders.
    void WalkAndPause(Monster& hero, float x, float z) {
        FindPause()->SetHardPause(false);
        ASSERT_TRUE(ClickGround(x, z));
        PlayUnpaused(game, 12 * FramesPerSecond);
        ASSERT_FALSE(hero.HasActions());
        FindPause()->SetHardPause(true);
        game.RunFrames(2);
    }

    // The click, given with nothing queued; the end of the walk it queued.
    void ExpectWalkToTheFoot(Monster& hero, const CoverClick& click) {
        SCOPED_TRACE(click.What);
        hero.CancelActions(CancelScope::All);
        game.RunFrames(2);
        int x = 0, y = 0;
        ASSERT_TRUE(PointAt(click.Point, x, y));
        Vector3 pointed = FindPlayerController()->GetCursorWorldPoint();
        ASSERT_LT(VectorDistance(pointed, click.Point), 0.15f) << "the pointer is not on the spot";
        game.Click(x, y);
        game.RunFrames(2);
        RestPointer();
        ASSERT_TRUE(hero.HasActions()) << "the click gave no order";
        Vector3 end = hero.GetQueuedEndPosition();
        if (click.Foot == Side::East) {
            EXPECT_GT(end.X, BagsEast);
        } else {
            EXPECT_LT(end.X, BagsWest);
        }
        // On the ground at their foot, across from the click, not on the bags.
        EXPECT_NEAR(end.Y, GroundAt(end.X, end.Z).Y, 0.05f);
        EXPECT_LT(end.Y, GroundAt(9.0f, end.Z).Y + 0.2f);
        EXPECT_LT(std::fabs(end.X - 10.6f), 1.2f);
        EXPECT_LT(std::fabs(end.Z - click.Point.Z), 0.6f);
    }
};

Vector3 OnTop(float x, float z) { return GroundAt(x, z); }

Vector3 OnTheWestFace(float z, float height) {
    Vector3 foot = GroundAt(BagsWest - 0.3f, z);
    return {BagsWest - 0.005f, foot.Y + height, z};
}

TEST_F(WalkClicksByCoverTest, AClickOnOrHardBesideTheSandbagsWalksToTheirFoot) {
    ASSERT_NO_FATAL_FAILURE(StartCampaignByClicks(true));
    game.Press('1');
    game.RunFrames(2);
    Monster* hero = MainSelectedCharacter();
    ASSERT_NE(hero, nullptr);
    ASSERT_GT(OnTop(10.6f, 84.3f).Y, GroundAt(9.0f, 84.3f).Y + BagsHeight - 0.2f) << "no sandbags";

    // On the side of the fields, the view looking at the bags' face on the lane.
    ASSERT_NO_FATAL_FAILURE(WalkAndPause(*hero, 11.8f, 84.5f));
    ASSERT_GT(hero->Position().X, BagsEast);
    for (float z : {83.0f, 84.5f, 86.0f}) {
        const CoverClick clicks[] = {
            {"the top, lane edge", OnTop(10.45f, z), Side::East},
            {"the top, middle", OnTop(10.6f, z), Side::East},
            {"the lane face, low", OnTheWestFace(z, 0.15f), Side::East},
            {"the lane face, middle", OnTheWestFace(z, 0.4f), Side::East},
            {"the lane face, high", OnTheWestFace(z, 0.65f), Side::East},
            {"the lane hard by", GroundAt(10.2f, z), Side::West},
            {"the lane a hand off", GroundAt(9.95f, z), Side::West},
        };
        for (const CoverClick& click : clicks) {
            SCOPED_TRACE("z " + std::to_string(z));
            ASSERT_NO_FATAL_FAILURE(ExpectWalkToTheFoot(*hero, click));
        }
    }

    // A click on the top is walked out, and he stands at the foot on the ground.
    ASSERT_NO_FATAL_FAILURE(
        ExpectWalkToTheFoot(*hero, {"the top, walked", OnTop(10.6f, 85.5f), Side::East}));
    FindPause()->SetHardPause(false);
    PlayUnpaused(game, 5 * FramesPerSecond);
    EXPECT_FALSE(hero->HasActions());
    EXPECT_GT(hero->Position().X, BagsEast);
    EXPECT_NEAR(hero->Position().Y, GroundAt(hero->Position().X, hero->Position().Z).Y, 0.05f);

    // On the lane side, the top sends him to the lane's foot.
    ASSERT_NO_FATAL_FAILURE(WalkAndPause(*hero, 9.2f, 84.5f));
    ASSERT_LT(hero->Position().X, BagsWest);
    for (float z : {83.0f, 86.0f}) {
        SCOPED_TRACE("z " + std::to_string(z));
        ASSERT_NO_FATAL_FAILURE(
            ExpectWalkToTheFoot(*hero, {"the top", OnTop(10.5f, z), Side::West}));
        ASSERT_NO_FATAL_FAILURE(
            ExpectWalkToTheFoot(*hero, {"the lane hard by", GroundAt(10.2f, z), Side::West}));
    }

    // The ground at a companion's feet is his: a click there is refused, not walked up to.
    Monster* companion = PlayerParty()[1];
    ASSERT_FALSE(companion->HasActions());
    bool tried = false;
    for (Vector3 side : {Vector3{0.35f, 0, 0}, Vector3{-0.35f, 0, 0}, Vector3{0, 0, 0.35f},
                         Vector3{0, 0, -0.35f}}) {
        Vector3 feet = companion->Position() + side;
        feet = GroundAt(feet.X, feet.Z);
        hero->CancelActions(CancelScope::All);
        int x = 0, y = 0;
        if (!PointAt(feet, x, y) ||
            VectorDistance(FindPlayerController()->GetCursorWorldPoint(), feet) > 0.1f)
            continue;  // his body is in the way from here
        game.Click(x, y);
        game.RunFrames(2);
        RestPointer();
        EXPECT_FALSE(hero->HasActions());
        tried = true;
        break;
    }
    EXPECT_TRUE(tried) << "no spot at his feet in view";
}

}  // namespace
}  // namespace w9
