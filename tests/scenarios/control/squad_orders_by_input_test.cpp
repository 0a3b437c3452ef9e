// The squad's orders in the village by injected keys and clicks alone: choosing mercenaries with a
// rubber band and the number keys, running, poses by keys and by the HUD's pose slider, opening a
// door, picking an item up from the ground, and orders given while the game is paused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "app/application.h"
#include "control/camera.h"
#include "control/camera/game_camera.h"
#include "control/controller/cursor_targets.h"
#include "control/controller/player_controller.h"
#include "control/hud/main_hud.h"
#include "control/hud/squad_portraits.h"
#include "control/input/key_bindings.h"
#include "control/orders/squad_orders.h"
#include "control/player_input.h"
#include "control/screen_projection.h"
#include "core/math/angles.h"
#include "core/math/vector.h"
#include "gui/scroll_bar.h"
#include "items/item.h"
#include "level/level.h"
#include "level/level_frame.h"
#include "monster/animation/character_animation.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/pose.h"
#include "monster/selection.h"
#include "physics/ground_object.h"
#include "platform/system/events.h"
#include "platform/system/virtual_keys.h"
#include "save/game_entry.h"
#include "support/harness.h"
#include "support/village_by_input.h"
#include "support/village_campaign.h"
#include "world/game_timer.h"
#include "world/pause_state.h"

namespace w9 {
namespace {

constexpr int FramesPerSecond = 60;

class SquadOrdersByInputTest : public VillageByInput {
protected:
    SquadOrdersByInputTest() : VillageByInput(1) {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game, 0));
        RestPointer();
        PlayUnpaused(game, 2 * FramesPerSecond);  // the camera's flight to the hero
        squad = SquadInNumberOrder();
        ASSERT_EQ(squad.size(), 3u);
        ASSERT_NE(MainSelectedCharacter(), nullptr);
    }

    static int KeyFor(KeyCommand command) { return FindKeyBindings()->FindKeyForCommand(command); }

    void Press(int key) {
        game.Press(key);
        game.RunFrames(1);
    }

    // A left drag from one point of the screen to another, in a few steps; it starts over the
    // ground, where the pointer would give a move order.
    void Drag(int x0, int y0, int x1, int y1) {
        game.Events().Push(MouseEvent{MouseMessage::Move, x0, y0});
        game.RunFrames(2);
        EXPECT_EQ(FindPlayerController()->Mode(), ControllerMode::Move) << x0 << ", " << y0;
        game.Events().Push(MouseEvent{MouseMessage::LeftDown, x0, y0});
        game.RunFrames(1);
        for (int step = 1; step <= 5; ++step) {
            game.Events().Push(MouseEvent{MouseMessage::Move, x0 + (x1 - x0) * step / 5,
                                          y0 + (y1 - y0) * step / 5});
            game.RunFrames(1);
        }
        game.Events().Push(MouseEvent{MouseMessage::LeftUp, x1, y1});
        game.RunFrames(2);
    }

    // The pointer rests on a point of the screen where the door shows, so that a click would
    // work it.
    bool PointAtDoor(int door, int& x, int& y) {
        const BoundingBox& box = CurrentLevel()->Door(door).Box;
        const float steps[] = {0.5f, 0.3f, 0.7f, 0.1f, 0.9f};
        for (float u : steps) {
            for (float w : steps) {
                for (float v : {0.5f, 0.3f, 0.7f}) {
                    Vector3 point{box.Min.X + u * (box.Max.X - box.Min.X),
                                  box.Min.Y + v * (box.Max.Y - box.Min.Y),
                                  box.Min.Z + w * (box.Max.Z - box.Min.Z)};
                    if (!ProjectToScreen(point, x, y)) continue;
                    std::optional<ScreenTarget> target = ClassifyScreenTargetAt(x, y);
                    if (!target || target->Kind != ScreenTargetKind::Switch ||
                        target->Object != door)
                        continue;
                    game.Events().Push(MouseEvent{MouseMessage::Move, x, y});
                    game.RunFrames(3);
                    return FindPlayerController()->Mode() == ControllerMode::Interact;
                }
            }
        }
        return false;
    }

    // Where the rubber band tests a member: the middle of its height.
    static Vector3 BandPoint(const Monster& member) {
        Vector3 point = member.Position();
        point.Y += member.CollisionBox().Max.Y * 0.5f;
        return point;
    }

    // A rectangle of the screen over open ground, clear of the HUD, that no member's body
    // reaches into wherever the camera stands: the band dragged over it catches nobody.
    bool EmptyBand(int& left, int& top, int& right, int& bottom) {
        constexpr int Width = 200, Height = 130, Margin = 60;
        std::vector<std::pair<int, int>> bodies;
        for (const Monster* member : squad) {
            for (float share : {0.0f, 0.5f, 1.0f}) {
                Vector3 point = member->Position();
                point.Y += member->CollisionBox().Max.Y * share;
                int x = 0, y = 0;
                if (ProjectToScreen(point, x, y, false)) bodies.emplace_back(x, y);
            }
        }
        const int width = game.App().ScreenWidth(), height = game.App().ScreenHeight();
        for (top = 20; top + Height < height; top += 20) {
            for (left = 20; left + Width < width; left += 20) {
                right = left + Width, bottom = top + Height;
                bool clear = std::none_of(bodies.begin(), bodies.end(), [&](auto body) {
                    return body.first > left - Margin && body.first < right + Margin &&
                           body.second > top - Margin && body.second < bottom + Margin;
                });
                for (int x : {left, right})
                    for (int y : {top, bottom})
                        if (IsHudControlAt(x, y)) clear = false;
                if (clear && !ClassifyScreenTargetAt(left, top)) return true;
            }
        }
        return false;
    }

    std::vector<Monster*> squad;
};

// A drag round two mercenaries chooses both, and no other; a drag over nobody leaves the main
// mercenary alone chosen.
TEST_F(SquadOrdersByInputTest, ARubberBandChoosesTheMercenariesItCatches) {
    Press(KeyFor(KeyCommand::SelectAll));
    for (Monster* member : squad) ASSERT_TRUE(member->Selected()) << member->Name();
    Monster* main = MainSelectedCharacter();

    // Over the ground where nobody stands.
    int left = 0, top = 0, right = 0, bottom = 0;
    ASSERT_TRUE(EmptyBand(left, top, right, bottom));
    Drag(left, top, right, bottom);
    EXPECT_EQ(MainSelectedCharacter(), main);
    for (Monster* member : squad) EXPECT_EQ(member->Selected(), member == main) << member->Name();

    // Round the two mercenaries that stand apart from the third on the screen, from a corner over
    // the ground beside their bodies, which reach up from their feet.
    int x[3], y[3];
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(ProjectToScreen(BandPoint(*squad[i]), x[i], y[i], false));
    const int lowest = game.App().ScreenHeight() - 1;
    int outside = -1;
    for (int margin = 20; margin <= 80 && outside < 0; margin += 10) {
        for (int out = 0; out < 3 && outside < 0; ++out) {
            int a = (out + 1) % 3, b = (out + 2) % 3;
            left = std::min(x[a], x[b]) - margin, right = std::max(x[a], x[b]) + margin;
            top = std::min(y[a], y[b]) - margin,
            bottom = std::min(std::max(y[a], y[b]) + 25, lowest);
            bool apart = x[out] < left || x[out] > right || y[out] < top || y[out] > bottom;
            if (apart && !ClassifyScreenTargetAt(right, top)) outside = out;
        }
    }
    ASSERT_GE(outside, 0) << "no two mercenaries stand apart from the third";
    Drag(right, top, left, bottom);
    Monster* leftOut = squad[outside];
    for (Monster* member : squad)
        EXPECT_EQ(member->Selected(), member != leftOut) << member->Name();
    ASSERT_NE(MainSelectedCharacter(), nullptr);
    EXPECT_NE(MainSelectedCharacter(), leftOut);
}

// A number key chooses the mercenary of that number as the main one, and him alone.
TEST_F(SquadOrdersByInputTest, NumberKeysChooseTheMainMercenary) {
    for (int number : {2, 3, 1}) {
        Press('0' + number);
        EXPECT_EQ(MainSelectedCharacter(), squad[number - 1]) << number;
        for (Monster* member : squad)
            EXPECT_EQ(member->Selected(), member == squad[number - 1]) << number;
    }
}

// Num 0 flies the camera back to where the player had it. Where the squad came in, the camera
// stands where the game put it and Num 0 keeps it there; after a number pressed twice it brings
// the camera back to where it was before the flight.
TEST_F(SquadOrdersByInputTest, NumZeroReturnsToThePlayersOwnView) {
    Camera* camera = FindCamera();
    ASSERT_NE(camera, nullptr);
    const Vector3 start = camera->Position();
    Press(VirtualKey::Numpad0);
    EXPECT_FALSE(CameraPathRunning()) << "nothing of the player's to go back to";
    PlayUnpaused(game, FramesPerSecond);
    EXPECT_LT(VectorDistance(camera->Position(), start), 0.1f);

    // The player's own view, high and to the side, then the flight to the hero and back.
    camera->SetPosition(start + Vector3{12, 10, -6}, true);
    const Vector3 own = camera->Position();
    Press('1');
    Press('1');
    ASSERT_TRUE(CameraPathRunning());
    PlayUnpaused(game, 4 * FramesPerSecond);
    ASSERT_GT(VectorDistance(camera->Position(), own), 1.0f);
    Press(VirtualKey::Numpad0);
    PlayUnpaused(game, 4 * FramesPerSecond);
    EXPECT_LT(VectorDistance(camera->Position(), own), 0.1f);
}

// E puts the camera at the hero's eyes, looking the way he faces: level, and while he aims, tipped
// to the point he aims at.
TEST_F(SquadOrdersByInputTest, TheEyeViewLooksWhereTheHeroAims) {
    Monster* hero = MainSelectedCharacter();
    Camera* camera = FindCamera();
    ASSERT_NE(camera, nullptr);
    Press('E');
    EXPECT_LT(VectorDistance(camera->Position(), hero->GetEyePoint()), 0.05f);
    EXPECT_FLOAT_EQ(camera->Angles().Pitch, 0);

    const float yaw = hero->Orientation().Y;
    const Vector3 aim =
        hero->Position() + Vector3{-std::sin(yaw), 0, std::cos(yaw)} * 6.0f;  // on the ground
    hero->SetWeaponRaised(true);
    hero->SetAimModeOnly(FireMode::AimFire);
    hero->SetAimPoint(aim);
    Press('E');
    EXPECT_NEAR(camera->Angles().Pitch, PitchTo(hero->GetEyePoint(), aim), 1e-3f);
    EXPECT_LT(camera->Angles().Pitch, -0.1f) << "down to the ground ahead";
}

// A fallen man keeps his number and his greyed portrait: the number keys still find the living by
// the numbers they had, his own selects nobody, and Tab passes over him; a save made as he lies
// there brings all of it back.
TEST_F(SquadOrdersByInputTest, AFallenManKeepsHisNumber) {
    squad[1]->RequestDeath();
    game.RunFrames(2);
    ASSERT_TRUE(squad[1]->IsDead());
    EXPECT_EQ(SquadInNumberOrder(), squad);
    EXPECT_EQ(SquadNumberOf(*squad[2]), 3);
    Press('3');
    EXPECT_EQ(MainSelectedCharacter(), squad[2]);
    Press('2');
    EXPECT_EQ(MainSelectedCharacter(), squad[2]) << "the fallen is not selected";
    Press('1');
    Press(VirtualKey::Tab);
    EXPECT_EQ(MainSelectedCharacter(), squad[2]);
    auto expectNumbers = [](const std::vector<MonsterId>& ids) {
        for (int number = 1; number <= 3; ++number) {
            const PortraitControl* portrait = MainHudWindow()->PortraitOf(ids[number - 1]);
            ASSERT_NE(portrait, nullptr) << number;
            EXPECT_EQ(portrait->Number, number);
        }
    };
    std::vector<MonsterId> ids;
    for (const Monster* member : squad) ids.push_back(member->Id());
    expectNumbers(ids);

    ASSERT_TRUE(SaveGame("Fallen", SaveKind::Player));
    ASSERT_TRUE(game.App().PostLoadGame("Fallen.nsv"));
    game.RunFrames(2);
    ASSERT_TRUE(game.App().GameInProgress());
    Monster* fallen = FindMonsterById(ids[1], true);
    ASSERT_TRUE(fallen && fallen->IsDead());
    EXPECT_EQ(SquadNumberOf(*fallen), 2);
    expectNumbers(ids);
}

// Faster and slower answer the keypad's + and - and the main row's = and - alike.
TEST_F(SquadOrdersByInputTest, TheGameSpeedKeysWorkOnTheKeypadAndTheMainRow) {
    const std::pair<int, float> steps[] = {{VirtualKey::Plus, 1.5f},
                                           {VirtualKey::Add, 2.25f},
                                           {VirtualKey::Minus, 1.5f},
                                           {VirtualKey::Subtract, 1.0f},
                                           {VirtualKey::Minus, 1 / 1.5f}};
    for (auto [key, speed] : steps) {
        Press(key);
        EXPECT_FLOAT_EQ(FindGameTimer()->Velocity(), speed) << key;
    }
}

// The number of the main mercenary pressed twice within half a second flies the camera to him; a
// slower second press only chooses him again.
TEST_F(SquadOrdersByInputTest, ANumberPressedTwiceQuicklyFliesTheCameraToTheMercenary) {
    const int key = '0' + SquadNumberOf(*MainSelectedCharacter());
    struct Case {
        const char* What;
        int FramesBetween;
        bool Flies;
    };
    const Case cases[] = {
        {"twice within a quarter second", FramesPerSecond / 4, true},
        {"twice a second apart", FramesPerSecond, false},
    };
    for (const Case& c : cases) {
        // Forward over him until he is out of the view, so that the view the camera has of him
        // is not the one it would fly to.
        game.Events().Push(KeyDown{KeyFor(KeyCommand::CameraForward)});
        for (int frame = 0;
             frame < 5 * FramesPerSecond && MainSelectedCharacter()->IsSeenByCamera(true); ++frame)
            PlayUnpaused(game, 1);
        PlayUnpaused(game, FramesPerSecond / 4);
        game.Events().Push(KeyUp{KeyFor(KeyCommand::CameraForward)});
        PlayUnpaused(game, FramesPerSecond / 2);
        ASSERT_FALSE(MainSelectedCharacter()->IsSeenByCamera(true)) << c.What;
        ASSERT_FALSE(CameraPathRunning()) << c.What;
        Press(key);
        EXPECT_FALSE(CameraPathRunning()) << c.What;
        PlayUnpaused(game, c.FramesBetween);
        Press(key);
        EXPECT_EQ(CameraPathRunning(), c.Flies) << c.What;
        PlayUnpaused(game, 3 * FramesPerSecond);
    }
}

// A number pressed just before a game ends says nothing about the first press in the next game.
TEST(SquadNumberInANewGame, AFirstPressDoesNotCountAsTheSecondOfTheGameBefore) {
    for (int gameNumber = 1; gameNumber <= 2; ++gameNumber) {
        GameHarness game{BakedGameOptions()};
        ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game, 0));
        PlayUnpaused(game, 2 * FramesPerSecond);
        ASSERT_NE(MainSelectedCharacter(), nullptr);
        game.Events().Push(
            KeyDown{FindKeyBindings()->FindKeyForCommand(KeyCommand::CameraForward)});
        PlayUnpaused(game, FramesPerSecond);
        game.Events().Push(KeyUp{FindKeyBindings()->FindKeyForCommand(KeyCommand::CameraForward)});
        PlayUnpaused(game, FramesPerSecond / 2);
        game.Press('0' + SquadNumberOf(*MainSelectedCharacter()));
        game.RunFrames(1);
        EXPECT_FALSE(CameraPathRunning()) << "game " << gameNumber;
    }
}

// A double click on the ground, or a click after the run key, sends the mercenary running: his
// steps are runs, and he gets there sooner than walking. After a double click he walks again when
// he is there.
TEST_F(SquadOrdersByInputTest, ADoubleClickOrTheRunKeysSendAMercenaryRunning) {
    Monster* hero = squad[0];
    auto click = [&](int x, int y) { game.Click(x, y); };
    struct Case {
        const char* What;
        std::function<void(int, int)> Order;
        MoveMode Steps, After;
    };
    const Case cases[] = {
        {"click", click, MoveMode::Walk, MoveMode::Walk},
        {"double click",
         [&](int x, int y) {
             game.Click(x, y);
             game.Events().Push(MouseEvent{MouseMessage::LeftDouble, x, y});
             game.Events().Push(MouseEvent{MouseMessage::LeftUp, x, y});
         },
         MoveMode::Run, MoveMode::Walk},
        {"run key", [&](int x, int y) { Press(KeyFor(KeyCommand::Run)), click(x, y); },
         MoveMode::Run, MoveMode::Run},
    };
    int frames[3] = {};
    for (int i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        Vector3 goal = GroundAt(hero->Position().X, hero->Position().Z - 8);
        int x = 0, y = 0;
        ASSERT_TRUE(PointAt(goal, x, y)) << c.What;
        c.Order(x, y);
        game.RunFrames(1);
        RestPointer();
        std::optional<MoveMode> steps;
        for (; frames[i] < 12 * FramesPerSecond && Length(hero->Position() - goal) > 0.5f;
             ++frames[i]) {
            PlayUnpaused(game, 1);
            const ActionNode* head = hero->Head();
            if (frames[i] == FramesPerSecond / 2 && head && head->Is(ActionKind::Move))
                steps = DecodeMoveAnimation(head->As<action::Move>()->Animation).Mode;
        }
        ASSERT_LE(Length(hero->Position() - goal), 0.5f) << c.What;
        EXPECT_EQ(steps, c.Steps) << c.What;
        if (i > 0) {
            EXPECT_LT(frames[i], frames[0] * 9 / 10) << c.What;
        }
        PlayUnpaused(game, FramesPerSecond);
        EXPECT_EQ(hero->CurWalkType(), c.After) << c.What;
    }
}

// The pose keys, and the steps up and down the pose scale, change the pose and gait of every
// chosen mercenary.
TEST_F(SquadOrdersByInputTest, PoseKeysChangeThePoseOfTheChosenMercenaries) {
    Press(KeyFor(KeyCommand::SelectAll));
    struct Case {
        KeyCommand Key;
        Pose Wanted;
        MoveMode Gait;
    };
    const Case cases[] = {
        {KeyCommand::Crouch, Pose::Sit, MoveMode::Walk},
        {KeyCommand::LieDown, Pose::Lay, MoveMode::Walk},
        {KeyCommand::PoseUp, Pose::Sit, MoveMode::Walk},
        {KeyCommand::PoseUp, Pose::Sit, MoveMode::Run},
        {KeyCommand::Stand, Pose::Stand, MoveMode::Walk},
        {KeyCommand::Run, Pose::Stand, MoveMode::Run},
        {KeyCommand::PoseUp, Pose::Stand, MoveMode::Sprint},
        {KeyCommand::PoseDown, Pose::Stand, MoveMode::Run},
        {KeyCommand::PoseDown, Pose::Stand, MoveMode::Walk},
        {KeyCommand::PoseDown, Pose::Sit, MoveMode::Run},
        {KeyCommand::StandSprint, Pose::Stand, MoveMode::Sprint},
        {KeyCommand::Crouch, Pose::Sit, MoveMode::Walk},
        {KeyCommand::CrouchRun, Pose::Sit, MoveMode::Sprint},
    };
    for (const Case& c : cases) {
        Press(KeyFor(c.Key));
        PlayUnpaused(game, 2 * FramesPerSecond);
        for (Monster* member : squad) {
            EXPECT_EQ(member->CurrentPose(), c.Wanted) << int(c.Key) << " " << member->Name();
            EXPECT_EQ(member->CurWalkType(), c.Gait) << int(c.Key) << " " << member->Name();
        }
    }
}

// A click on a level of the HUD's pose slider gives the chosen mercenaries that pose and gait.
TEST_F(SquadOrdersByInputTest, ThePoseSliderOfTheHudChangesThePoseOfTheChosenMercenaries) {
    MainHud* hud = MainHudWindow();
    ASSERT_NE(hud, nullptr);
    auto* slider = dynamic_cast<ScrollBar*>(hud->Slot(HudSlot::PoseSlider));
    ASSERT_NE(slider, nullptr);
    Press(KeyFor(KeyCommand::SelectAll));
    struct Case {
        int Level;
        Pose Wanted;
        MoveMode Gait;
    };
    const Case cases[] = {
        {1, Pose::Sit, MoveMode::Walk},   {0, Pose::Lay, MoveMode::Walk},
        {4, Pose::Stand, MoveMode::Run},  {2, Pose::Sit, MoveMode::Run},
        {3, Pose::Stand, MoveMode::Walk},
    };
    for (const Case& c : cases) {
        // The thumb's middle runs from the bottom (lying) to the top of the free track.
        int x = slider->X + slider->Width / 2;
        int y = static_cast<int>(std::lround(float(slider->Y + slider->MarginY) +
                                             slider->ThumbLength() / 2 +
                                             slider->FreeLength * (1.0f - float(c.Level) / 5.0f)));
        game.Events().Push(MouseEvent{MouseMessage::Move, x, y});
        game.RunFrames(2);
        game.Click(x, y);
        game.RunFrames(2);
        RestPointer();
        PlayUnpaused(game, 2 * FramesPerSecond);
        for (Monster* member : squad) {
            EXPECT_EQ(member->CurrentPose(), c.Wanted) << c.Level << " " << member->Name();
            EXPECT_EQ(member->CurWalkType(), c.Gait) << c.Level << " " << member->Name();
        }
    }
}

// A click on a door sends the mercenary to it, and he opens it; a second click shuts it again.
TEST_F(SquadOrdersByInputTest, AClickOnADoorOpensItAndASecondShutsIt) {
    Level* level = CurrentLevel();
    ASSERT_NE(level, nullptr);
    // The front door of the house west of the square, the hero a few steps in front of it, and
    // the view from the road on both.
    const Vector3 doorway{-29.5f, 1, 12.5f};
    int door = -1;
    for (int d = 0; d < level->DoorCount(); ++d)
        if (door < 0 || Length(level->Door(d).Box.Centre() - doorway) <
                            Length(level->Door(door).Box.Centre() - doorway))
            door = d;
    ASSERT_GE(door, 0);
    ASSERT_LT(Length(level->Door(door).Box.Centre() - doorway), 1.5f);
    ASSERT_FALSE(level->Door(door).Open);
    Monster* hero = squad[0];
    hero->SetPosition(GroundAt(-29, 9));
    Camera& camera = *FindCamera();
    Vector3 eye = GroundAt(-29.5f, 2) + Vector3{0, 4, 0};
    camera.SetPosition(eye, true);
    camera.SetAngles({-0.3f, HeadingTo(eye, doorway), 0});
    PlayUnpaused(game, FramesPerSecond);

    for (bool open : {true, false}) {
        int x = 0, y = 0;
        ASSERT_TRUE(PointAtDoor(door, x, y)) << open;
        game.Click(x, y);
        game.RunFrames(2);
        RestPointer();
        for (int frame = 0; frame < 10 * FramesPerSecond && level->Door(door).Open != open; ++frame)
            PlayUnpaused(game, 1);
        EXPECT_EQ(level->Door(door).Open, open);
        EXPECT_LT(Length(hero->Position() - level->Door(door).Box.Centre()), 2.5f);
        // A few steps back from the doorway, which he stood in front of.
        ASSERT_TRUE(PointAt(GroundAt(-29, 9), x, y));
        game.Click(x, y);
        game.RunFrames(2);
        RestPointer();
        PlayUnpaused(game, 4 * FramesPerSecond);
    }
}

// The drop key lays the rifle in the hero's hands on the ground; after a few steps away, a click
// on it sends him back to pick it up, and it is in his hands again.
TEST_F(SquadOrdersByInputTest, AClickOnAnItemOnTheGroundPicksItUp) {
    Monster* hero = squad[0];
    Item* rifle = hero->ItemInHand();
    ASSERT_NE(rifle, nullptr);
    Press(KeyFor(KeyCommand::DropItem));
    PlayUnpaused(game, 2 * FramesPerSecond);
    ASSERT_EQ(hero->ItemInHand(), nullptr);
    BodyLists* lists = FindBodyLists();
    ASSERT_NE(lists, nullptr);
    GroundObject* lying = lists->GroundObjects.FindByItem(rifle);
    ASSERT_NE(lying, nullptr);
    const Vector3 where = lying->Position;
    int x = 0, y = 0;
    ASSERT_TRUE(PointAt(GroundAt(hero->Position().X, hero->Position().Z - 6), x, y));
    game.Click(x, y);
    game.RunFrames(2);
    RestPointer();
    PlayUnpaused(game, 5 * FramesPerSecond);
    ASSERT_GT(Length(hero->Position() - where), 2.5f);

    ASSERT_TRUE(PointAt(where, x, y));
    EXPECT_EQ(FindPlayerController()->Mode(), ControllerMode::Interact);
    game.Click(x, y);
    game.RunFrames(2);
    RestPointer();
    for (int frame = 0; frame < 10 * FramesPerSecond && hero->ItemInHand() != rifle; ++frame)
        PlayUnpaused(game, 1);
    EXPECT_EQ(hero->ItemInHand(), rifle);
    EXPECT_EQ(lists->GroundObjects.FindByItem(rifle), nullptr);
    EXPECT_LT(Length(hero->Position() - where), 1.5f);
}

// Paused by the pause key or the HUD's pause button, the game takes orders: a walk, a crouch and a
// run are queued, and nobody moves or changes his pose however long the pause lasts. Let go on by
// the same key or the resume button, the squad carries them out.
TEST_F(SquadOrdersByInputTest, OrdersGivenWhilePausedAreCarriedOutWhenTheGameGoesOn) {
    MainHud* hud = MainHudWindow();
    ASSERT_NE(hud, nullptr);
    PauseState& pause = *FindPause();
    auto clickSlot = [&](HudSlot slot) {
        GuiControl* control = hud->Slot(slot);
        ASSERT_NE(control, nullptr);
        ASSERT_FALSE(control->Hidden);
        int x = control->X + control->Width / 2, y = control->Y + control->Height / 2;
        game.Events().Push(MouseEvent{MouseMessage::Move, x, y});
        game.RunFrames(2);
        game.Click(x, y);
        game.RunFrames(2);
        RestPointer();
    };
    struct Case {
        const char* What;
        std::function<void()> Pause, Resume;
    };
    const Case cases[] = {
        {"key", [&] { Press(KeyFor(KeyCommand::Pause)); },
         [&] { Press(KeyFor(KeyCommand::Pause)); }},
        {"buttons", [&] { clickSlot(HudSlot::Pause); }, [&] { clickSlot(HudSlot::Resume); }},
    };
    Monster* walker = squad[0];
    Monster* croucher = squad[1];
    Monster* runner = squad[2];
    for (const Case& c : cases) {
        pause.SwitchAllOff();
        game.RunFrames(1);
        c.Pause();
        ASSERT_TRUE(pause.IsPaused()) << c.What;
        Vector3 walkGoal = GroundAt(walker->Position().X, walker->Position().Z - 5);
        Vector3 runGoal = GroundAt(runner->Position().X, runner->Position().Z - 5);
        Vector3 walkerAt = walker->Position(), runnerAt = runner->Position();
        Pose croucherPose = croucher->CurrentPose();
        int x = 0, y = 0;
        Press('1');
        ASSERT_TRUE(PointAt(walkGoal, x, y)) << c.What;
        game.Click(x, y);
        game.RunFrames(1);
        Press('2');
        Press(KeyFor(croucherPose == Pose::Sit ? KeyCommand::Stand : KeyCommand::Crouch));
        Press('3');
        ASSERT_TRUE(PointAt(runGoal, x, y)) << c.What;
        game.Click(x, y);
        game.Events().Push(MouseEvent{MouseMessage::LeftDouble, x, y});
        game.Events().Push(MouseEvent{MouseMessage::LeftUp, x, y});
        game.RunFrames(1);
        RestPointer();

        game.RunFrames(3 * FramesPerSecond);
        ASSERT_TRUE(pause.IsPaused()) << c.What;
        EXPECT_LT(Length(walker->Position() - walkerAt), 0.05f) << c.What;
        EXPECT_LT(Length(runner->Position() - runnerAt), 0.05f) << c.What;
        EXPECT_EQ(croucher->CurrentPose(), croucherPose) << c.What;
        EXPECT_LT(Length(walker->GetQueuedEndPosition() - walkGoal), 0.5f) << c.What;
        EXPECT_LT(Length(runner->GetQueuedEndPosition() - runGoal), 0.5f) << c.What;
        EXPECT_NE(croucher->GetQueuedPose(), croucherPose) << c.What;

        c.Resume();
        EXPECT_FALSE(pause.Pause() || pause.HardPause()) << c.What;
        // Sightings may pause the game again: the player lets it run on.
        PlayUnpaused(game, 6 * FramesPerSecond);
        EXPECT_LT(Length(walker->Position() - walkGoal), 0.5f) << c.What;
        EXPECT_LT(Length(runner->Position() - runGoal), 0.5f) << c.What;
        EXPECT_NE(croucher->CurrentPose(), croucherPose) << c.What;
    }
}

}  // namespace
}  // namespace w9
