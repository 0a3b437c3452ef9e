// The camera over the village at the squad's start, by the level's edge: the first view shows the
// squad clear of the HUD, and the mouse wheel toward the player takes the camera back, away from
// him brings it nearer, and either way the ground under the pointer stays where it is.
#include <gtest/gtest.h>

#include "control/camera.h"
#include "control/camera/game_camera.h"
#include "control/controller/player_controller.h"
#include "control/screen_projection.h"
#include "core/math/vector.h"
#include "monster/monster.h"
#include "monster/selection.h"
#include "platform/system/events.h"
#include "support/village_by_input.h"
#include "support/village_campaign.h"

namespace w9 {
namespace {

constexpr int FramesPerSecond = 60;
constexpr int Notch = 120;

class VillageCameraTest : public VillageByInput {
protected:
    VillageCameraTest() : VillageByInput(1) {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game, 0));
        RestPointer();
        PlayUnpaused(game, 2 * FramesPerSecond);  // the camera's flight to the hero
        ASSERT_NE(MainSelectedCharacter(), nullptr);
    }

    void Wheel(int x, int y, int delta) {
        MouseEvent wheel{MouseMessage::Wheel, x, y};
        wheel.WheelDelta = delta;
        game.Events().Push(wheel);
        game.RunFrames(1);
    }
};

// The view chosen from beyond the edge would be held at the edge and show the men low, where the
// HUD covers them.
TEST_F(VillageCameraTest, TheFirstViewShowsTheSquadClearOfTheHud) {
    for (const Monster* member : PlayerParty()) {
        for (float share : {0.1f, 0.5f, 1.0f}) {
            Vector3 point = member->Position();
            point.Y += member->CollisionBox().Max.Y * share;
            int x = 0, y = 0;
            EXPECT_TRUE(ProjectToScreen(point, x, y)) << member->Name() << " at " << share;
        }
    }
}

TEST_F(VillageCameraTest, TheWheelZoomsAlongTheLineToThePointerAtTheLevelsEdge) {
    const Monster* hero = MainSelectedCharacter();
    Camera& camera = *FindCamera();
    ASSERT_GT(camera.Position().Z, 95) << "the squad starts by the level's edge";

    int x = 0, y = 0;
    ASSERT_TRUE(PointAt(GroundAt(hero->Position().X, hero->Position().Z - 8), x, y));
    const Vector3 ground = FindPlayerController()->GetCursorWorldPoint();
    struct Case {
        const char* What;
        int Delta;
    };
    const Case cases[] = {{"toward the player", -Notch}, {"toward the player", -Notch},
                          {"away from him", Notch},      {"away from him", Notch},
                          {"away from him", Notch},      {"toward the player", -Notch}};
    for (const Case& c : cases) {
        float before = Length(camera.Position() - ground);
        Wheel(x, y, c.Delta);
        float after = Length(camera.Position() - ground);
        if (c.Delta > 0) {
            EXPECT_LT(after, before - 0.5f) << c.What;
        } else {
            EXPECT_GE(after, before) << c.What;
        }
        EXPECT_LE(camera.Position().Z, 100) << c.What;
        EXPECT_LT(Length(FindPlayerController()->GetCursorWorldPoint() - ground), 0.1f) << c.What;
    }
}

}  // namespace
}  // namespace w9
