// A seeded storm of keys, clicks, drags, double clicks and wheel turns over the tactical screen of
// the village campaign while the fight runs. Every so often Escape is pressed until the main menu
// shows and once more to go on: the controller must be back at the plain pointer of the tactical
// screen, with no temporary mode left behind. The harness fails the test on any error line.
#include <gtest/gtest.h>

#include <vector>

#include "app/application.h"
#include "app/screen_switch.h"
#include "control/controller/player_controller.h"
#include "control/controller_mode.h"
#include "control/input/key_bindings.h"
#include "core/math/random.h"
#include "level/level_frame.h"
#include "menus/console_window.h"
#include "platform/system/events.h"
#include "platform/system/virtual_keys.h"
#include "strategy/strategic_prompts.h"
#include "support/harness.h"
#include "support/village_campaign.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

constexpr int Events = 10000;
constexpr int EventsBetweenEscapes = 250;
constexpr int EscapePresses = 5;

// The modes the pointer alone leads to over the tactical screen: what lies under it decides them,
// and the next move of the pointer leaves them. Over an enemy the weapon in hand chooses among
// the ways to attack him.
bool FollowsThePointer(ControllerMode mode) {
    switch (mode) {
        case ControllerMode::Idle:
        case ControllerMode::Select:
        case ControllerMode::Move:
        case ControllerMode::Attack:
        case ControllerMode::Melee:
        case ControllerMode::KnifeThrow:
        case ControllerMode::LauncherAim:
        case ControllerMode::Interface:
        case ControllerMode::Interact:
        case ControllerMode::Talk:
        case ControllerMode::OffLevel: return true;
        default: return false;
    }
}

class RandomInputTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game, 0));
        // A random click may hit the leave button, whose question would wait in its message box
        // for input that the test gives only between frames: the squad stays.
        SetStrategicPromptHandler({});
        width = game.App().ScreenWidth();
        height = game.App().ScreenHeight();
        for (int key = 1; key < KeyCount; ++key)
            if (CommandOfKey(key) < 0) boundKeys.push_back(key);
        ASSERT_FALSE(boundKeys.empty());
    }

    int X() { return random.Int(width); }
    int Y() { return random.Int(height); }

    int AnyKey() {
        if (random.Int(3) != 0) return boundKeys[random.Int(int(boundKeys.size()))];
        return 1 + random.Int(KeyCount - 1);
    }

    void Push(const Event& event) { game.Events().Push(event); }

    void Drag(MouseMessage down, MouseMessage up) {
        int x = X(), y = Y();
        Push(MouseEvent{MouseMessage::Move, x, y});
        Push(MouseEvent{down, x, y});
        for (int step = 0, steps = 1 + random.Int(4); step < steps; ++step) {
            x = X(), y = Y();
            Push(MouseEvent{MouseMessage::Move, x, y});
            game.RunFrames(1);
        }
        Push(MouseEvent{up, x, y});
    }

    // One thing a restless hand does.
    void RandomEvent() {
        switch (random.Int(12)) {
            case 0:
            case 1:
            case 2: game.Press(AnyKey()); break;
            case 3: {  // a modifier held over a click
                int modifier = VirtualKey::Shift + random.Int(3);
                Push(KeyDown{modifier});
                game.Click(X(), Y(),
                           random.Int(2) ? MouseMessage::LeftDown : MouseMessage::RightDown);
                game.RunFrames(1);
                Push(KeyUp{modifier});
                break;
            }
            case 4:
            case 5: game.Click(X(), Y()); break;
            case 6: game.Click(X(), Y(), MouseMessage::RightDown); break;
            case 7: {
                int x = X(), y = Y();
                game.Click(x, y);
                Push(MouseEvent{MouseMessage::LeftDouble, x, y});
                Push(MouseEvent{MouseMessage::LeftUp, x, y});
                break;
            }
            case 8: Drag(MouseMessage::LeftDown, MouseMessage::LeftUp); break;
            case 9:
                random.Int(2) ? Drag(MouseMessage::RightDown, MouseMessage::RightUp)
                              : Drag(MouseMessage::MiddleDown, MouseMessage::MiddleUp);
                break;
            case 10:
                Push(MouseEvent{MouseMessage::Wheel, X(), Y(), 0, 0, random.Int(2) ? 120 : -120});
                break;
            case 11: Push(MouseEvent{MouseMessage::Move, X(), Y()}); break;
        }
    }

    // Back to the tactical screen of a running game when the storm left it (a menu, the map, a
    // lost game), so that the storm goes on over the fight.
    void BackToTheFight() {
        if (!game.App().Running()) return;
        if (!IsLevelLoaded() || !game.App().GameInProgress()) {
            FindGameMode()->SetType(GameType::Campaign);
            game.App().PostNewGame();
            game.RunFrames(3);
            return;
        }
        if (FindGameMode()->Screen() != ScreenId::MainHud) {
            SwitchScreen(ScreenId::MainHud);
            game.RunFrames(1);
        }
    }

    // Escape, pressed a few times, ends whatever was going on and leads to the main menu; once
    // more and the fight goes on, with the controller following the pointer over the tactical
    // screen and no mode saved to come back to.
    void ExpectEscapeEndsEverything(int event) {
        Push(MouseEvent{MouseMessage::Move, width / 2, height / 2});
        // The developer console answers only its own key; it is no mode of the controller.
        if (const Console* console = FindConsole(); console && console->Shown()) {
            game.Press(Console::ToggleKey);
            game.RunFrames(1);
        }
        for (int press = 0; press < EscapePresses; ++press) {
            if (FindGameMode()->Screen() == ScreenId::MainMenu) break;
            game.Press(VirtualKey::Escape);
            game.RunFrames(2);
        }
        ASSERT_EQ(FindGameMode()->Screen(), ScreenId::MainMenu) << "event " << event;
        game.Press(VirtualKey::Escape);
        game.RunFrames(2);
        ASSERT_EQ(FindGameMode()->Screen(), ScreenId::MainHud) << "event " << event;
        PlayerController* controller = FindPlayerController();
        ASSERT_NE(controller, nullptr);
        EXPECT_TRUE(FollowsThePointer(controller->Mode()))
            << "event " << event << ": mode " << int(controller->Mode());
        // A mode that the pointer led to from the move mode keeps that one to go back to; when
        // the pointer meets nothing of the level but rests on a man's head, the off-level mode
        // comes between them.
        const std::vector<SavedMode>& saved = controller->SavedModes();
        std::size_t most = controller->Mode() == ControllerMode::Move ? 0 : 1;
        if (saved.size() == 2 && saved[1].Mode == ControllerMode::OffLevel) most = 2;
        EXPECT_LE(saved.size(), most) << "event " << event;
        EXPECT_FALSE(controller->Locked()) << "event " << event;
    }

    GameHarness game{BakedGameOptions()};
    Random random{20261229};
    int width = 0, height = 0;
    std::vector<int> boundKeys;
};

TEST_F(RandomInputTest, TenThousandKeysAndClicksInAFightLeaveNoModeThatEscapeCannotEnd) {
    for (int event = 1; event <= Events && game.App().Running(); ++event) {
        RandomEvent();
        // Sightings pause the game; the player lets it run on now and then.
        if (event % 20 == 0) FindPause()->SwitchAllOff();
        if (event % 2 == 0) game.RunFrames(1);
        BackToTheFight();
        if (event % EventsBetweenEscapes == 0) {
            ASSERT_NO_FATAL_FAILURE(ExpectEscapeEndsEverything(event));
            if (HasFailure()) return;
        }
    }
    EXPECT_TRUE(game.App().Running());
}

}  // namespace
}  // namespace w9
