// What the player does in the village by injected keys and clicks alone: choosing a mercenary by a
// click on him, and moving, turning and zooming the camera.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "app/application.h"
#include "control/camera.h"
#include "control/camera/game_camera.h"
#include "control/input/key_bindings.h"
#include "control/screen_projection.h"
#include "core/math/vector.h"
#include "monster/monster.h"
#include "monster/selection.h"
#include "platform/system/events.h"
#include "support/harness.h"
#include "support/village_campaign.h"

namespace w9 {
namespace {

class OrdersByInputTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game, 0));
        RestPointer();
        PlayUnpaused(game, 120);  // the camera's flight to the hero
        party = PlayerParty();
        ASSERT_EQ(party.size(), 3u);
        hero = MainSelectedCharacter();
        ASSERT_NE(hero, nullptr);
    }

    void RestPointer() {
        game.Events().Push(MouseEvent{MouseMessage::Move, game.App().ScreenWidth() / 2,
                                      game.App().ScreenHeight() / 2});
        game.RunFrames(1);
    }

    static int KeyFor(KeyCommand command) { return FindKeyBindings()->FindKeyForCommand(command); }

    // The pointer rests over a point of the level for a few frames, as a hand brings it there.
    bool PointAt(const Vector3& point, int& x, int& y) {
        if (!ProjectToScreen(point, x, y)) return false;
        game.Events().Push(MouseEvent{MouseMessage::Move, x, y});
        game.RunFrames(3);
        return true;
    }

    GameHarness game{BakedGameOptions()};
    std::vector<Monster*> party;
    Monster* hero = nullptr;
};

TEST_F(OrdersByInputTest, AClickOnAMercenaryInTheLevelChoosesHim) {
    Monster* other = party[1] == hero ? party[2] : party[1];
    int x = 0, y = 0;
    ASSERT_TRUE(PointAt(other->Position() + Vector3{0, 1, 0}, x, y));
    game.Click(x, y);
    game.RunFrames(3);
    EXPECT_EQ(MainSelectedCharacter(), other);
}

TEST_F(OrdersByInputTest, KeysMoveTheCameraADragTurnsItAndTheWheelZooms) {
    Camera& camera = *FindCamera();
    struct Case {
        const char* What;
        std::function<void()> Input;
        bool Moves, Turns;
    };
    int cx = game.App().ScreenWidth() / 2, cy = game.App().ScreenHeight() / 2;
    const Case cases[] = {
        {"forward key",
         [&] {
             game.Events().Push(KeyDown{KeyFor(KeyCommand::CameraForward)});
             game.RunFrames(30);
             game.Events().Push(KeyUp{KeyFor(KeyCommand::CameraForward)});
         },
         true, false},
        {"right drag",
         [&] {
             game.Events().Push(MouseEvent{MouseMessage::RightDown, cx, cy});
             for (int step = 1; step <= 10; ++step) {
                 game.Events().Push(MouseEvent{MouseMessage::Move, cx + 15 * step, cy, 15, 0});
                 game.RunFrames(1);
             }
             game.Events().Push(MouseEvent{MouseMessage::RightUp, cx + 150, cy});
         },
         false, true},
        {"wheel",
         [&] {
             for (int turn = 0; turn < 3; ++turn) {
                 game.Events().Push(MouseEvent{MouseMessage::Wheel, cx, cy, 0, 0, 120});
                 game.RunFrames(1);
             }
         },
         true, false},
    };
    for (const Case& c : cases) {
        RestPointer();
        Vector3 position = camera.Position();
        float yaw = camera.Angles().Yaw;
        c.Input();
        game.RunFrames(5);
        EXPECT_EQ(Length(camera.Position() - position) > 0.5f, c.Moves) << c.What;
        EXPECT_EQ(std::fabs(camera.Angles().Yaw - yaw) > 0.05f, c.Turns) << c.What;
    }
}

}  // namespace
}  // namespace w9
