// The training range by input alone, as a newcomer meets it: the mercenary is selected by his
// number, walks where the ground is clicked, crouches at a key, aims at a target with a right click
// and fires with left clicks, and a round leaves its hole in the target's board.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "app/application.h"
#include "control/controller/player_controller.h"
#include "control/controller_mode.h"
#include "control/hud/main_hud.h"
#include "control/screen_projection.h"
#include "core/base/installed.h"
#include "core/math/vector.h"
#include "core/settings/local_strings.h"
#include "gui/gui_context.h"
#include "gui/message_log.h"
#include "items/item.h"
#include "level/level_frame.h"
#include "level/loaded_levels.h"
#include "menus/help_window.h"
#include "monster/actions/action_node.h"
#include "monster/monster.h"
#include "monster/pose.h"
#include "monster/selection.h"
#include "platform/system/events.h"
#include "platform/system/virtual_keys.h"
#include "render/overlay/overlay_queue.h"
#include "scene/effects/decal_ring.h"
#include "scene/effects/effect_world.h"
#include "support/harness.h"
#include "support/village_campaign.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

class TutorialRangeTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.Start());
        game.RunFrames(3);
        game.Press('N');  // new game
        game.RunFrames(1);
        game.Press('T');  // the tutorial
        game.RunFrames(5);
        ASSERT_TRUE(IsLevelLoaded());
        ASSERT_EQ(FindGameMode()->Type(), GameType::Tutorial);
        // The pointer rests mid-screen, where it scrolls nothing, while the camera flies to him.
        game.Events().Push(MouseEvent{MouseMessage::Move, game.App().ScreenWidth() / 2,
                                      game.App().ScreenHeight() / 2});
        PlayUnpaused(game, 120);
    }

    // The pointer rests over a point of the level for a few frames, as a hand brings it there.
    bool PointAt(const Vector3& point, int& x, int& y) {
        if (!ProjectToScreen(point, x, y)) return false;
        game.Events().Push(MouseEvent{MouseMessage::Move, x, y});
        game.RunFrames(3);
        return true;
    }

    // Bullet holes whose middle lies within the box.
    static int HolesWithin(const Vector3& low, const Vector3& high) {
        EffectWorld* world = CurrentEffectWorld();
        if (!world) return 0;
        int holes = 0;
        for (int slot = 0; slot < DecalRing::Slots; ++slot) {
            const Decal& decal = world->Decals().At(slot);
            const Vector3& p = decal.Position;
            bool inside = p.X >= low.X && p.X <= high.X && p.Y >= low.Y && p.Y <= high.Y &&
                          p.Z >= low.Z && p.Z <= high.Z;
            if (decal.Alive() && decal.Kind == int(DecalKind::Impact) && inside) ++holes;
        }
        return holes;
    }

    // The first lines of the hint beside the pointer at (x, y), as the HUD queues them now.
    static std::vector<std::string> HintLinesAt(int x, int y) {
        OverlayQueue& overlay = Installed<OverlayQueue>::Get();
        overlay.Clear();
        MainHudWindow()->Draw(0);
        int left = x + static_cast<int>(22 * ScreenScaleX());
        std::vector<std::string> lines;
        for (const OverlayQueue::Entry& entry : overlay.Entries()) {
            const auto* text = std::get_if<OverlayQueue::Text>(&entry);
            if (text && text->Copy && text->X == left && text->Y >= y && text->Y < y + 40)
                lines.push_back(*text->Copy);
        }
        return lines;
    }

    GameHarness game{BakedGameOptions()};
};

bool Contains(const std::vector<std::string>& lines, std::string_view text) {
    for (const std::string& line : lines)
        if (line == text) return true;
    return false;
}

// The hint beside the pointer tells the walk a click would start, but not once a right click
// has raised the weapon; and it stands by the pointer the controller draws, also when lifting
// the aim with Shift puts the pointer back.
TEST_F(TutorialRangeTest, TheHintBesideThePointerTellsTheOrderOfTheModeItIsIn) {
    Monster* mercenary = MainSelectedCharacter();
    ASSERT_NE(mercenary, nullptr);
    game.Press('1');
    game.RunFrames(2);
    PlayerController& controller = *FindPlayerController();
    int x = 0, y = 0;
    ASSERT_TRUE(PointAt(GroundAt(-2, 10), x, y));
    // After a point no way led to, the preview tries again only after half a second.
    game.RunFrames(40);
    ASSERT_EQ(controller.Mode(), ControllerMode::Move);
    ASSERT_EQ(controller.Preview().ActionKind, static_cast<int>(ActionKind::Move))
        << "preview mode " << static_cast<int>(controller.Preview().Mode) << " at "
        << controller.Preview().CursorX << "," << controller.Preview().CursorY << " for " << x
        << "," << y;
    std::string walk(GetLocalString(MoveNameText(
        mercenary->CurrentPose(), static_cast<MoveMode>(controller.Preview().MoveClass))));
    EXPECT_TRUE(Contains(HintLinesAt(x, y), walk));
    // Turning the camera with the mouse parks the pointer mid-screen: no hint stands there.
    controller.SetMouseLook(true);
    Installed<OverlayQueue>::Get().Clear();
    MainHudWindow()->Draw(0);
    for (const OverlayQueue::Entry& entry : Installed<OverlayQueue>::Get().Entries()) {
        const auto* text = std::get_if<OverlayQueue::Text>(&entry);
        EXPECT_FALSE(text && text->Copy && *text->Copy == walk) << "hint while turning";
    }
    controller.SetMouseLook(false);
    game.RunFrames(2);
    EXPECT_TRUE(Contains(HintLinesAt(x, y), walk)) << "the hint comes back with the pointer";

    game.Click(x, y, MouseMessage::RightDown);  // aim at the ground
    PlayUnpaused(game, 60);
    ASSERT_EQ(controller.Mode(), ControllerMode::AimAtPoint);
    game.Events().Push(MouseEvent{MouseMessage::Move, x + 6, y});
    game.RunFrames(2);
    std::vector<std::string> aiming = HintLinesAt(x + 6, y);
    EXPECT_FALSE(Contains(aiming, walk)) << "a click fires, it does not walk";
    ASSERT_TRUE(mercenary->IsHeldWeaponReady());
    EXPECT_TRUE(Contains(aiming, GetLocalString(251))) << "the hint tells what is aimed at";

    // Shift and the mouse moved up lift the aim: the pointer stays where it was.
    game.Events().Push(KeyDown{VirtualKey::Shift});
    game.Events().Push(MouseEvent{MouseMessage::Move, x + 6, y - 40});
    game.RunFrames(1);
    game.Events().Push(KeyUp{VirtualKey::Shift});
    game.RunFrames(1);
    ASSERT_EQ(controller.CursorY(), y);
    EXPECT_FALSE(HintLinesAt(x + 6, y).empty());
    EXPECT_TRUE(HintLinesAt(x + 6, y - 40).empty());
}

TEST_F(TutorialRangeTest, TheMercenaryIsSelectedMovedCrouchedAndHitsATargetByInputAlone) {
    Monster* mercenary = MainSelectedCharacter();
    ASSERT_NE(mercenary, nullptr);
    ASSERT_NE(mercenary->ItemInHand(), nullptr);
    EXPECT_EQ(mercenary->ItemInHand()->GetRounds(), 30);  // his rifle comes loaded
    int x = 0, y = 0;
    // The camera looks down the range from behind him: his number selects him.
    game.Press('1');
    game.RunFrames(2);
    EXPECT_EQ(MainSelectedCharacter(), mercenary);

    // A click on the ground of the second lane, in front of the camera: he walks there.
    Vector3 goal = GroundAt(-2, 10);
    ASSERT_TRUE(PointAt(goal, x, y));
    game.Click(x, y);

    PlayUnpaused(game, 900);
    EXPECT_LT(Length(mercenary->Position() - goal), 0.5f);

    game.Press('C');  // crouch
    PlayUnpaused(game, 90);
    EXPECT_EQ(mercenary->CurrentPose(), Pose::Sit);

    // The target 20 m down the second lane: its board is 0.9 m wide, from 1 m to 2 m up (the
    // ground is read a metre behind it, clear of the board).
    Vector3 foot = GroundAt(-3, 21);
    foot.Z = 20;
    Vector3 low = foot + Vector3{-0.5f, 0.95f, -0.2f}, high = foot + Vector3{0.5f, 2.05f, 0.2f};
    ASSERT_EQ(HolesWithin(low, high), 0);
    // The pointer on the ground before its foot; with Shift held the pointer lifts the aim to
    // the board's height, as a player raises it over the low view.
    Vector3 spot = foot + Vector3{0, 0, -0.6f};
    // Aim and fire, and again after a miss, as a player would: a few rounds find the board.
    for (int shot = 0; shot < 5 && HolesWithin(low, high) == 0; ++shot) {
        ASSERT_TRUE(PointAt(spot, x, y));
        game.Click(x, y, MouseMessage::RightDown);  // aim
        game.RunFrames(3);
        game.Events().Push(KeyDown{VirtualKey::Shift});
        for (int step = 0; step < 10; ++step) {  // each move lifts the aim by 12 pixels' worth
            game.Events().Push(MouseEvent{MouseMessage::Move, x, y - 12});
            game.RunFrames(1);
        }
        game.Events().Push(KeyUp{VirtualKey::Shift});
        game.RunFrames(1);
        game.Click(x, y);  // fire
        PlayUnpaused(game, 120);
    }
    EXPECT_GE(HolesWithin(low, high), 1) << "a round holes the board";
}

// X shows the game's hints again in the help window over the field, once however often it is
// pressed; a click on its OK takes it away and orders nobody about.
TEST_F(TutorialRangeTest, XShowsTheHintsInTheHelpWindowUntilItsOkIsClicked) {
    game.Press('X');
    game.Press('X');
    game.RunFrames(2);
    HelpWindow* help = ShownHelpWindow();
    ASSERT_NE(help, nullptr);
    int windows = 0;
    for (std::size_t i = 0; i < MainHudWindow()->Children.Size(); ++i) {
        windows += dynamic_cast<HelpWindow*>(MainHudWindow()->Children.At(i)) != nullptr;
    }
    EXPECT_EQ(windows, 1);
    const std::string& text = help->Text().Lines().front().Source;
    EXPECT_TRUE(text.starts_with("Space pauses the fight.")) << text;
    Monster* hero = MainSelectedCharacter();
    ASSERT_NE(hero, nullptr);
    Vector3 standing = hero->Position();
    GuiControl& ok = help->OkButton();
    game.Click(ok.X + ok.Width / 2, ok.Y + ok.Height / 2);
    PlayUnpaused(game, 300);
    EXPECT_EQ(ShownHelpWindow(), nullptr);
    EXPECT_LT(Length(hero->Position() - standing), 0.01f) << "the click was the window's";
}

// The tutorial keeps no saves and has no map: F5, F6 and M say so in the message log, and the
// range stays on the screen.
TEST_F(TutorialRangeTest, TheSaveAndMapKeysSayWhyTheyDoNothing) {
    const std::vector<ConsoleInfo::Line>& lines = Installed<ConsoleInfo>::Get().Lines();
    auto count = [&lines](std::string_view text) {
        int n = 0;
        for (const ConsoleInfo::Line& line : lines) n += line.Text == text;
        return n;
    };
    constexpr int F5 = 116, F6 = 117;
    game.Press(F5);
    game.RunFrames(2);
    EXPECT_EQ(count("The tutorial keeps no saves."), 1);
    game.Press(F6);
    game.RunFrames(2);
    EXPECT_EQ(count("The tutorial keeps no saves."), 2);
    EXPECT_EQ(CurrentWindow(), MainHudWindow()) << "no save window";
    game.Press('M');
    game.RunFrames(2);
    EXPECT_EQ(count("The tutorial has no strategic map."), 1);
    EXPECT_EQ(CurrentWindow(), MainHudWindow()) << "no map";
    EXPECT_EQ(FindGameMode()->Screen(), ScreenId::MainHud);
}

}  // namespace
}  // namespace w9
