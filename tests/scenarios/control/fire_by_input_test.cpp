// The hero's fire in the village by injected keys and clicks alone: each way of aiming with each
// fire type, chosen by its key or on the fire-trigger panel, fired at a point of the ground or at
// a militiaman's body or at a house wall; a dragged line of automatic fire; fire on and on with Alt
// held; the weapon readied on a point by the aim-point button; a grenade chosen in the inventory
// and thrown along the drawn arc; a rocket fired from the launcher; and reloading by the button and
// by a click with an empty rifle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/application.h"
#include "control/camera.h"
#include "control/camera/game_camera.h"
#include "control/controller/controller_host.h"
#include "control/controller/player_controller.h"
#include "control/controller_mode.h"
#include "control/hud/fire_trigger_panel.h"
#include "control/hud/main_hud.h"
#include "control/input/key_bindings.h"
#include "control/inventory/inventory_panel.h"
#include "control/inventory/item_panels.h"
#include "control/inventory/pocket_view.h"
#include "control/orders/player_orders.h"
#include "control/screen_projection.h"
#include "core/math/angles.h"
#include "core/math/random.h"
#include "core/math/vector.h"
#include "gui/scroll_bar.h"
#include "items/container.h"
#include "items/item.h"
#include "items/item_database.h"
#include "level/geometry/trace.h"
#include "level/level.h"
#include "level/nav/check_point.h"
#include "level/nav/edge_cost.h"
#include "level/nav/nav_graph.h"
#include "monster/actions/action_node.h"
#include "monster/combat/combat.h"
#include "monster/monster.h"
#include "monster/selection.h"
#include "monster/skills/skill_set.h"
#include "physics/body_lists.h"
#include "physics/ground_object.h"
#include "platform/system/events.h"
#include "platform/system/virtual_keys.h"
#include "scene/effects/effect_world.h"
#include "scene/effects/explosion.h"
#include "support/harness.h"
#include "support/pocket_points.h"
#include "support/village_campaign.h"

namespace w9 {
namespace {

constexpr int FramesPerSecond = 60;
// The numeric keypad's keys of the fire modes.
constexpr int Numpad1 = 0x61, Numpad2 = 0x62, Numpad3 = 0x63, Numpad4 = 0x64, Numpad5 = 0x65,
              Numpad6 = 0x66, Numpad7 = 0x67, Numpad8 = 0x68, Numpad9 = 0x69;
// What the screen ray meets: the level and the characters' bodies.
constexpr std::uint32_t ModelsAndLevel = 3103;

// What a fire order left in the shooter's queue: the aim kind it fires with, whether it fires at a
// fixed point, its target and the rounds it fires.
struct QueuedFire {
    bool Found = false;
    int AimKind = 0;
    bool PointMode = true;
    MonsterId Target;
    Vector3 AimPoint;
    bool Repeat = false;
    std::vector<int> TriggerModes;  // of each round, in order
    std::vector<Vector3> ShotPoints;
};

QueuedFire ReadQueuedFire(const Monster& shooter) {
    QueuedFire fire;
    for (const ActionNode& node : shooter.Actions()) {
        if (const auto* at = node.As<action::FireAt>()) {
            fire.Found = true;
            fire.AimKind = int(at->Fire.Mode);
            fire.PointMode = at->Fire.PointMode;
            fire.Target = at->Fire.Target;
            fire.AimPoint = at->Fire.AimPoint;
            fire.Repeat = at->Fire.Repeat;
        } else if (const auto* shot = node.As<action::FireAtCharacter>()) {
            fire.TriggerModes.push_back(shot->Plan ? shot->Plan->Option & 0xFF : -1);
            fire.ShotPoints.push_back(node.Destination);
        }
    }
    return fire;
}

int RoundsInHand(const Monster& character) {
    const Item* weapon = character.ItemInHand();
    return weapon ? weapon->GetRounds() : -1;
}

class FireByInputTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game, 0));
        RestPointer();
        PlayUnpaused(game, 2 * FramesPerSecond);  // the camera's flight to the hero
        hero = MainSelectedCharacter();
        ASSERT_NE(hero, nullptr);
        ASSERT_NE(hero->ItemInHand(), nullptr);
        // The militia stand unarmed where they are: nobody shoots at the party, and no fight
        // draws the squad away.
        for (Monster* enemy : LivingEnemiesOfPlayer()) {
            enemy->CancelActions(CancelScope::All);
            if (const Item* weapon = enemy->ItemInHand()) enemy->Inventory()->Remove(weapon);
        }
    }

    void RestPointer() {
        game.Events().Push(MouseEvent{MouseMessage::Move, game.App().ScreenWidth() / 2,
                                      game.App().ScreenHeight() / 2});
        game.RunFrames(1);
    }

    bool PointAt(const Vector3& point, int& x, int& y) {
        if (!ProjectToScreen(point, x, y)) return false;
        game.Events().Push(MouseEvent{MouseMessage::Move, x, y});
        game.RunFrames(3);
        return true;
    }

    // A click on a point of the screen where the pointer has rested, as a hand clicks.
    void ClickScreen(int x, int y) {
        game.Events().Push(MouseEvent{MouseMessage::Move, x, y});
        game.RunFrames(3);
        game.Click(x, y);
    }

    static int KeyFor(KeyCommand command) { return FindKeyBindings()->FindKeyForCommand(command); }

    // A left click there, with Alt held through it when asked, and the frame it is taken in.
    void ClickWithAlt(int x, int y, bool alt) {
        if (alt) game.Events().Push(KeyDown{VirtualKey::Alt});
        game.Click(x, y);
        game.RunFrames(1);
        if (alt) game.Events().Push(KeyUp{VirtualKey::Alt});
    }

    // The rounds of each magazine in the vest.
    std::multiset<int> VestMagazineRounds() const {
        std::multiset<int> rounds;
        for (const PlacedItem& placed : hero->Inventory()->FindPocket(PocketKind::Vest)->Items())
            if (placed.Held->Kind() == ItemKind::Clip) rounds.insert(placed.Held->GetRounds());
        return rounds;
    }

    // Where a blast lights up now, if one does.
    static std::optional<Vector3> BlastNow() {
        EffectWorld* world = CurrentEffectWorld();
        for (EffectHandle handle : world->Entries())
            if (const auto* flash = world->ResolveAs<ExplosionFlash>(handle))
                return flash->Position();
        return std::nullopt;
    }

    // Game time runs until a blast lights up; where it does.
    std::optional<Vector3> WaitForBlast(int seconds) {
        for (int frame = 0; frame < seconds * FramesPerSecond; ++frame) {
            PlayUnpaused(game, 1);
            if (std::optional<Vector3> blast = BlastNow()) return blast;
        }
        return std::nullopt;
    }

    // A point of the screen, above the HUD, that shows an upright wall within 40 m of the hero
    // at about the height of his chest, with what the ray through it meets there.
    bool WallOnScreen(int& x, int& y, TraceResult& wall) {
        ControllerHost& host = FindPlayerController()->Host();
        for (int sy = 100; sy < 500; sy += 10) {
            for (int sx = 100; sx < 900; sx += 10) {
                TraceResult hit;
                if (!host.TraceScreenPoint(sx, sy, ModelsAndLevel, -1, hit) || hit.Model >= 0)
                    continue;
                if (std::abs(hit.Normal.Y) > 0.2f || Length(hit.Point - hero->Position()) > 40)
                    continue;
                float height = hit.Point.Y - hero->Position().Y;
                if (height < 1 || height > 2.5f) continue;
                x = sx, y = sy, wall = hit;
                return true;
            }
        }
        return false;
    }

    // Whether the hero's queue holds a node of the kind.
    bool Queued(ActionKind kind) const {
        return std::any_of(hero->Actions().begin(), hero->Actions().end(),
                           [kind](const ActionNode& node) { return node.Is(kind); });
    }

    static ControllerMode Mode() { return FindPlayerController()->Mode(); }

    // The ground a few steps from the hero, on the side the camera looks to (south).
    Vector3 GroundNear(float east, float south) {
        return GroundAt(hero->Position().X - east, hero->Position().Z - south);
    }

    // A fresh full magazine in the rifle.
    void Reload() {
        auto magazine = std::make_unique<Item>(*FindItemTypeByName("AR-7 Magazine"));
        magazine->SetRounds(30, FindItemTypeByName("5.6mm Rounds"));
        ASSERT_TRUE(LoadClipIntoWeapon(*hero->ItemInHand(), magazine));
    }

    // Game time runs until the hero's queue has run out.
    void PlayUntilIdle(int seconds) {
        for (int frame = 0; frame < seconds * FramesPerSecond && hero->HasActions(); ++frame)
            PlayUnpaused(game, 1);
    }

    // A right click on the ground there takes aim at the point; false when it did not.
    bool AimAtGround(const Vector3& ground, int& x, int& y) {
        if (!PointAt(ground, x, y)) return false;
        game.Click(x, y, MouseMessage::RightDown);
        game.RunFrames(3);
        return Mode() == ControllerMode::AimAtPoint;
    }

    // A point of the screen where the character's body shows at about a height over his feet,
    // with that point of his body.
    static bool BodyShowsAt(const Monster& character, float height, int& x, int& y,
                            Vector3& point) {
        for (float up : {0.0f, -0.1f, 0.1f, -0.2f, 0.2f}) {
            for (float aside : {0.0f, 0.1f, -0.1f, 0.2f, -0.2f}) {
                point = character.Position() + Vector3{aside, height + up, 0};
                TraceResult shown;
                if (ProjectToScreen(point, x, y) &&
                    FindPlayerController()->Host().TraceScreenPoint(x, y, ModelsAndLevel, -1,
                                                                    shown) &&
                    CharacterHitBy(shown) == &character && Length(shown.Point - point) < 0.4f) {
                    point = shown.Point;
                    return true;
                }
            }
        }
        return false;
    }

    // A militiaman of the north patrol, unarmed, standing still on the ground there.
    Monster* MilitiamanAt(const Vector3& ground, std::size_t which = 0) {
        std::vector<Monster*> patrol = NorthPatrol();
        if (patrol.size() <= which) return nullptr;
        Monster* enemy = patrol[which];
        enemy->CancelActions(CancelScope::All);
        enemy->SetPosition(ground);
        PlayUnpaused(game, 10);
        return enemy;
    }

    GameHarness game{BakedGameOptions()};
    Monster* hero = nullptr;
};

// Each way of aiming with each fire type of the rifle, chosen by its key on the numeric keypad, at
// a point of the ground: a right click there takes aim, a left click fires. The order fires the
// rounds of its type with the chosen aim, at that point, and they leave the magazine.
TEST_F(FireByInputTest, EachFireModeChosenByItsKeyFiresItsRoundsAtTheGround) {
    struct Case {
        const char* What;
        int Key;
        FireMode AimKind;
        TriggerMode FireType;
        int FewestRounds, MostRounds;
    };
    // A tuned burst of the bar's 3 rounds is drawn within one round either way.
    const Case cases[] = {
        {"snap shot", Numpad7, FireMode::SnapFire, TriggerMode::Single, 1, 1},
        {"snap short burst", Numpad8, FireMode::SnapFire, TriggerMode::WeaponBurst, 3, 3},
        {"snap long burst", Numpad9, FireMode::SnapFire, TriggerMode::TunedBurst, 2, 4},
        {"rough shot", Numpad4, FireMode::RoughFire, TriggerMode::Single, 1, 1},
        {"rough short burst", Numpad5, FireMode::RoughFire, TriggerMode::WeaponBurst, 3, 3},
        {"rough long burst", Numpad6, FireMode::RoughFire, TriggerMode::TunedBurst, 2, 4},
        {"aimed shot", Numpad1, FireMode::AimFire, TriggerMode::Single, 1, 1},
        {"aimed short burst", Numpad2, FireMode::AimFire, TriggerMode::WeaponBurst, 3, 3},
        {"aimed long burst", Numpad3, FireMode::AimFire, TriggerMode::TunedBurst, 2, 4},
        // Keyboards without a keypad have the single shots on 7, 8 and 9 of the main row.
        {"snap shot by the main row", '7', FireMode::SnapFire, TriggerMode::Single, 1, 1},
        {"rough shot by the main row", '8', FireMode::RoughFire, TriggerMode::Single, 1, 1},
        {"aimed shot by the main row", '9', FireMode::AimFire, TriggerMode::Single, 1, 1},
    };
    ASSERT_EQ(hero->CurrentPose(), Pose::Stand) << "a snap shot is fired standing";
    const Vector3 ground = GroundNear(2, 7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        ASSERT_NO_FATAL_FAILURE(Reload());
        game.Press(c.Key);
        game.RunFrames(1);
        EXPECT_EQ(hero->CursorAimingType, c.AimKind);
        EXPECT_EQ(hero->CursorBurstType, c.FireType);

        int x = 0, y = 0;
        ASSERT_TRUE(AimAtGround(ground, x, y));
        game.Click(x, y);
        game.RunFrames(1);
        QueuedFire fire = ReadQueuedFire(*hero);
        ASSERT_TRUE(fire.Found);
        EXPECT_EQ(fire.AimKind, int(c.AimKind));
        EXPECT_TRUE(fire.PointMode);
        // At the spot under the cursor, at the height of the weapon over it.
        EXPECT_LT(Length(Vector3{fire.AimPoint.X - ground.X, 0, fire.AimPoint.Z - ground.Z}), 0.5f);
        EXPECT_NEAR(fire.AimPoint.Y - ground.Y, hero->GetWeaponPoint().Y - hero->Position().Y,
                    0.25f);
        int rounds = int(fire.TriggerModes.size());
        EXPECT_GE(rounds, c.FewestRounds);
        EXPECT_LE(rounds, c.MostRounds);
        for (int mode : fire.TriggerModes) EXPECT_EQ(mode, int(c.FireType));
        EXPECT_NE(Mode(), ControllerMode::AimAtPoint) << "one click, one order";

        PlayUntilIdle(10);
        EXPECT_FALSE(hero->HasActions());
        EXPECT_EQ(RoundsInHand(*hero), 30 - rounds);
        RestPointer();
    }
}

// The point of the open fire-trigger panel whose cell stands for a fire mode.
bool PanelCellOf(FireMode aimKind, TriggerMode fireType, int& x, int& y) {
    MainHud* hud = MainHudWindow();
    const GuiControl* panel = hud ? hud->Slot(HudSlot::FireTriggerBack) : nullptr;
    if (!panel || panel->Hidden) return false;
    for (y = panel->Y; y < panel->Y + panel->Height; y += 2) {
        for (x = panel->X; x < panel->X + panel->Width; x += 2) {
            FireMode aim = FireMode::None;
            TriggerMode type = TriggerMode::Single;
            if (hud->FireTrigger().ModeAt(x, y, aim, type) && aim == aimKind && type == fireType)
                return true;
        }
    }
    return false;
}

// A shot at a house wall goes to the point of the wall under the cursor: the aim stays on the
// wall's face, never sunk into it nor short of it.
TEST_F(FireByInputTest, AShotAtAHouseWallGoesToThePointOfTheWallUnderTheCursor) {
    int x = 0, y = 0;
    TraceResult wall;
    bool found = WallOnScreen(x, y, wall);
    ASSERT_TRUE(found) << "no wall in view";
    ASSERT_NO_FATAL_FAILURE(Reload());
    game.Press(Numpad1);  // aimed shot
    game.RunFrames(1);
    game.Events().Push(MouseEvent{MouseMessage::Move, x, y});
    game.RunFrames(3);
    game.Click(x, y, MouseMessage::RightDown);
    game.RunFrames(3);
    ASSERT_EQ(Mode(), ControllerMode::AimAtPoint);
    game.Click(x, y);
    game.RunFrames(1);
    QueuedFire fire = ReadQueuedFire(*hero);
    ASSERT_TRUE(fire.Found);
    EXPECT_TRUE(fire.PointMode);
    ASSERT_EQ(fire.TriggerModes.size(), 1u);
    // On the wall's plane, near the point under the cursor.
    EXPECT_NEAR(Dot(fire.AimPoint - wall.Point, wall.Normal), 0, 0.3f);
    EXPECT_LT(Length(fire.AimPoint - wall.Point), 2.0f);
    PlayUntilIdle(10);
    EXPECT_EQ(RoundsInHand(*hero), 29);
}

// With a scope on the rifle the fire-trigger panel offers the optical aim, and its keys choose it
// too. A click on the trigger button opens the panel, a click on a cell chooses that mode and
// closes it, and the hero then aims at the point under the cursor: the next click fires.
TEST_F(FireByInputTest, WithAScopeTheOpticalAimIsChosenOnThePanelOrByKey) {
    auto scope = std::make_unique<Item>(*FindItemTypeByName("Scope x4"));
    ASSERT_TRUE(AttachItem(*hero->ItemInHand(), scope));
    MainHud* hud = MainHudWindow();
    ASSERT_NE(hud, nullptr);
    const Vector3 ground = GroundNear(-1, 8);
    struct Case {
        const char* What;
        int Key;  // 0: on the panel
        FireMode AimKind;
        TriggerMode FireType;
        int Rounds;
    };
    const Case cases[] = {
        {"optical aimed shot on the panel", 0, FireMode::AimOptFire, TriggerMode::Single, 1},
        {"optical aimed short burst on the panel", 0, FireMode::AimOptFire,
         TriggerMode::WeaponBurst, 3},
        {"rough shot on the panel", 0, FireMode::RoughFire, TriggerMode::Single, 1},
        {"optical aimed shot by key", Numpad1, FireMode::AimOptFire, TriggerMode::Single, 1},
        {"optical aimed short burst by key", Numpad2, FireMode::AimOptFire,
         TriggerMode::WeaponBurst, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        ASSERT_NO_FATAL_FAILURE(Reload());
        int x = 0, y = 0;
        if (c.Key) {
            game.Press(c.Key);
            game.RunFrames(1);
            ASSERT_TRUE(AimAtGround(ground, x, y));
        } else {
            const GuiControl& button = *hud->Slot(HudSlot::FireTrigger);
            ClickScreen(button.X + button.Width / 2, button.Y + button.Height / 2);
            game.RunFrames(2);
            ASSERT_TRUE(hud->FireTriggerOpen());
            ASSERT_TRUE(PanelCellOf(c.AimKind, c.FireType, x, y));
            ClickScreen(x, y);
            game.RunFrames(2);
            EXPECT_FALSE(hud->FireTriggerOpen());
            EXPECT_EQ(Mode(), ControllerMode::AimAtPoint);
            ASSERT_TRUE(PointAt(ground, x, y));
        }
        EXPECT_EQ(hero->CursorAimingType, c.AimKind);
        EXPECT_EQ(hero->CursorBurstType, c.FireType);
        game.Click(x, y);
        game.RunFrames(1);
        QueuedFire fire = ReadQueuedFire(*hero);
        ASSERT_TRUE(fire.Found);
        EXPECT_EQ(fire.AimKind, int(c.AimKind));
        EXPECT_EQ(int(fire.TriggerModes.size()), c.Rounds);
        PlayUntilIdle(10);
        EXPECT_EQ(RoundsInHand(*hero), 30 - c.Rounds);
        RestPointer();
    }
}

// A click on a militiaman's body fires at him: an aimed shot goes to the part of the body under
// the cursor, his head or his legs, kept as a point of him; a rough shot goes to his body's middle.
TEST_F(FireByInputTest, AnAimedShotGoesToThePartOfTheBodyUnderTheCursor) {
    struct Case {
        const char* What;
        int Key;
        float Height;  // of the point clicked on him
        bool ToThePoint;
    };
    const Case cases[] = {
        {"aimed shot at the legs", Numpad1, 0.5f, true},
        {"rough shot at the legs", Numpad4, 0.5f, false},
        {"aimed shot at the head", Numpad1, 1.6f, true},
    };
    // A fresh militiaman for each shot, in the same place: the last one may have fallen.
    const Vector3 stand = GroundNear(0.5f, 9), away = GroundNear(0.5f, 40);
    Monster* enemy = nullptr;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.What);
        if (enemy) enemy->SetPosition(away);
        enemy = MilitiamanAt(stand, i);
        ASSERT_NE(enemy, nullptr);
        ASSERT_NO_FATAL_FAILURE(Reload());
        game.Press(c.Key);
        game.RunFrames(1);
        Vector3 body;
        int x = 0, y = 0;
        ASSERT_TRUE(BodyShowsAt(*enemy, c.Height, x, y, body));
        game.Events().Push(MouseEvent{MouseMessage::Move, x, y});
        game.RunFrames(3);
        EXPECT_EQ(Mode(), ControllerMode::Attack);
        game.Click(x, y);
        game.RunFrames(1);
        QueuedFire fire = ReadQueuedFire(*hero);
        ASSERT_TRUE(fire.Found);
        EXPECT_FALSE(fire.PointMode);
        EXPECT_EQ(fire.Target, enemy->Id());
        ASSERT_EQ(fire.TriggerModes.size(), 1u);
        // The aim point is kept as an offset from his feet.
        if (c.ToThePoint) {
            EXPECT_LT(Length(fire.AimPoint - (body - enemy->Position())), 0.3f);
        } else {
            // His body's middle, well above the legs clicked.
            EXPECT_GT(fire.AimPoint.Y, body.Y - enemy->Position().Y + 0.25f);
        }
        PlayUntilIdle(10);
        EXPECT_EQ(RoundsInHand(*hero), 29);
        RestPointer();
    }
}

// Automatic fire sweeps a line dragged with the left button held: from the point where the button
// went down to the point where it came up.
TEST_F(FireByInputTest, ADraggedLineOfAutomaticFireSweepsFromThePressToTheRelease) {
    ASSERT_NO_FATAL_FAILURE(Reload());
    // Ten rounds on the burst bar of the trigger panel: its thumb is dragged there.
    MainHud* hud = MainHudWindow();
    const GuiControl& button = *hud->Slot(HudSlot::FireTrigger);
    ClickScreen(button.X + button.Width / 2, button.Y + button.Height / 2);
    game.RunFrames(2);
    ASSERT_TRUE(hud->FireTriggerOpen());
    const ScrollBar& bar = *hud->FireTrigger().Bar;
    ASSERT_FALSE(bar.Hidden);
    ASSERT_EQ(bar.Maximum, 30);
    auto thumbMiddle = [&](float position) {
        return static_cast<float>(bar.X + bar.MarginX) + bar.ThumbLength() / 2 +
               (position - bar.Minimum) * bar.FreeLength / (bar.Maximum - bar.Minimum);
    };
    const int barY = bar.Y + bar.Height / 2;
    const int fromX = static_cast<int>(std::lround(thumbMiddle(bar.Position)));
    const int toX = static_cast<int>(std::lround(thumbMiddle(10)));
    game.Events().Push(MouseEvent{MouseMessage::Move, fromX, barY});
    game.RunFrames(3);
    game.Events().Push(MouseEvent{MouseMessage::LeftDown, fromX, barY});
    game.RunFrames(1);
    for (int step = 1; step <= 5; ++step) {
        game.Events().Push(MouseEvent{MouseMessage::Move, fromX + (toX - fromX) * step / 5, barY});
        game.RunFrames(1);
    }
    game.Events().Push(MouseEvent{MouseMessage::LeftUp, toX, barY});
    game.RunFrames(2);
    EXPECT_EQ(hero->FireTuningBurst, 10);
    game.Press(VirtualKey::Escape);  // the panel closes
    game.RunFrames(2);
    ASSERT_FALSE(hud->FireTriggerOpen());
    RestPointer();
    game.Press(Numpad6);  // rough long burst
    game.RunFrames(1);
    const Vector3 from = GroundNear(-3, 8), to = GroundNear(3, 8);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_TRUE(ProjectToScreen(to, x1, y1));
    ASSERT_TRUE(AimAtGround(from, x0, y0));
    game.Events().Push(MouseEvent{MouseMessage::LeftDown, x0, y0});
    game.RunFrames(2);
    EXPECT_EQ(Mode(), ControllerMode::FireLine);
    for (int step = 1; step <= 10; ++step) {
        game.Events().Push(
            MouseEvent{MouseMessage::Move, x0 + (x1 - x0) * step / 10, y0 + (y1 - y0) * step / 10});
        game.RunFrames(1);
    }
    game.Events().Push(MouseEvent{MouseMessage::LeftUp, x1, y1});
    game.RunFrames(1);
    QueuedFire fire = ReadQueuedFire(*hero);
    ASSERT_TRUE(fire.Found);
    EXPECT_TRUE(fire.PointMode);
    const int rounds = int(fire.TriggerModes.size());
    // Ten give or take the spread of the hero's experience.
    EXPECT_GE(rounds, 8);
    EXPECT_LE(rounds, 12);
    // The rounds go along the line, at the weapon's height over it, from end to end.
    float west = 1e9f, east = -1e9f;
    for (const Vector3& point : fire.ShotPoints) {
        EXPECT_NEAR(point.Z, from.Z, 0.5f);
        west = std::min(west, point.X);
        east = std::max(east, point.X);
    }
    EXPECT_LT(east - west, 6.5f);
    EXPECT_GT(east - west, 3.0f);
    PlayUntilIdle(15);
    EXPECT_EQ(RoundsInHand(*hero), 30 - rounds);
}

// With Alt held a click on a militiaman fires on at him: every burst laid out queues the next
// order at him while he is in sight. A plain click fires once.
TEST_F(FireByInputTest, WithAltHeldAClickOnAMilitiamanFiresOnAndOn) {
    const bool alts[] = {false, true};
    // A fresh militiaman for each, who lives through it.
    Monster* enemy = nullptr;
    for (std::size_t i = 0; i < std::size(alts); ++i) {
        const bool alt = alts[i];
        SCOPED_TRACE(alt ? "click with Alt" : "plain click");
        if (enemy) enemy->SetPosition(GroundNear(0.5f, 40));
        enemy = MilitiamanAt(GroundNear(0.5f, 9), i);
        ASSERT_NE(enemy, nullptr);
        enemy->Body().Health = 1e6f;
        ASSERT_NO_FATAL_FAILURE(Reload());
        game.Press(Numpad4);  // rough shot
        game.RunFrames(1);
        Vector3 body;
        int x = 0, y = 0;
        ASSERT_TRUE(BodyShowsAt(*enemy, 1.2f, x, y, body));
        game.Events().Push(MouseEvent{MouseMessage::Move, x, y});
        game.RunFrames(3);
        ASSERT_EQ(Mode(), ControllerMode::Attack);
        ClickWithAlt(x, y, alt);
        QueuedFire fire = ReadQueuedFire(*hero);
        ASSERT_TRUE(fire.Found);
        EXPECT_EQ(fire.Target, enemy->Id());
        EXPECT_EQ(fire.Repeat, alt);
        // When the round has left, the next order stands in the queue, or none.
        for (int frame = 0; frame < 6 * FramesPerSecond && RoundsInHand(*hero) == 30; ++frame)
            PlayUnpaused(game, 1);
        ASSERT_EQ(RoundsInHand(*hero), 29);
        QueuedFire next = ReadQueuedFire(*hero);
        EXPECT_EQ(next.Found, alt);
        if (alt) {
            EXPECT_EQ(next.Target, enemy->Id());
            EXPECT_TRUE(next.Repeat);
        }
        // The stop key ends it.
        game.Press(KeyFor(KeyCommand::Stop));
        PlayUntilIdle(5);
        EXPECT_FALSE(hero->HasActions());
        RestPointer();
    }
}

// A place of the village where a house corner hides the ground beyond it: the hero stands at the
// spot along one wall of a house next to the corner's point, and the click lies round the corner.
// The step goes from the first neighbour of the corner that the hero can walk to straight, toward
// ground that the corner's next neighbour, the spot along the other wall, faces.
struct HiddenCorner {
    Vector3 Stand, Corner, Click;
};

std::optional<HiddenCorner> FindHiddenCorner(const Monster& hero) {
    Level* level = CurrentLevel();
    NavGraph& graph = level->Graph();
    const float scale = hero.CollisionSize();
    BoundingBox box = hero.CollisionBox();
    box.Min.Y += 0.1875f;
    box.InflateXZ(-0.15f);
    auto axes = [](const CheckPoint& point) { return point.Axis[0] + point.Axis[1]; };
    for (int g = 0; g < graph.StartSlot(); ++g) {
        const CheckPoint* corner = graph.Node(g).Point;
        const std::vector<NavEdge>& links = graph.Node(g).Edges;
        // A house's outside corner: the two spots along its walls are its children.
        if (!corner || corner->Room != 0 || corner->Children.size() != 2 || links.size() < 2)
            continue;
        const Vector3 cornerStand = corner->StandPoint(scale);
        for (const NavEdge& from : links) {
            const CheckPoint* start = graph.Node(from.To).Point;
            if (!start || start->Room != 0 || Length(axes(*start)) < 0.5f) continue;
            const Vector3 stand = start->StandPoint(scale);
            const CheckPoint* reach = nullptr;
            const CheckPoint* other = nullptr;
            for (const NavEdge& link : links) {
                const CheckPoint* point = graph.Node(link.To).Point;
                if (point && !reach &&
                    NavEdgeCost(level->Geometry(), stand, point->StandPoint(scale), box) < 1e6f)
                    reach = point;
            }
            for (const NavEdge& link : links) {
                const CheckPoint* point = graph.Node(link.To).Point;
                if (point && point != reach && !other) other = point;
            }
            if (reach != start || !other) continue;
            for (int turn = 0; turn < 24; ++turn) {
                float heading = TwoPi * float(turn) / 24;
                Vector3 way{-std::sin(heading), 0, std::cos(heading)};
                if (Dot(way, axes(*other)) <= 0 || Dot(way, axes(*reach)) >= 0) continue;
                Vector3 ground = cornerStand + way * 4.0f;
                Vector3 click = GroundAt(ground.X, ground.Z);
                if (std::fabs(click.Y - cornerStand.Y) > 0.3f) continue;
                // The click is taken at the height of the hero's feet.
                if (FindFirstWaypoint(stand, Vector3{click.X, stand.Y, click.Z}) != corner)
                    continue;
                return HiddenCorner{stand, cornerStand, click};
            }
        }
    }
    return std::nullopt;
}

// Aiming at ground that a house corner hides, a click with Alt held steps the hero out to the
// corner, turns him to the point and fires from there; a plain click fires from where he stands.
TEST_F(FireByInputTest, WithAltAClickRoundACornerStepsOutAndFires) {
    std::optional<HiddenCorner> place = FindHiddenCorner(*hero);
    ASSERT_TRUE(place) << "no house corner near the hero";
    for (bool alt : {false, true}) {
        SCOPED_TRACE(alt ? "click with Alt" : "plain click");
        hero->CancelActions(CancelScope::All);
        hero->SetPosition(place->Stand);
        Camera& camera = *FindCamera();
        // From high over the ground beyond the corner, where the house does not hide it.
        Vector3 beyond = place->Click + Normalize(place->Click - place->Stand) * 2.0f;
        Vector3 eye = beyond + Vector3{0, 14, 0};
        camera.SetPosition(eye, true);
        camera.SetAngles({-1.3f, HeadingTo(beyond, place->Stand), 0});
        PlayUnpaused(game, FramesPerSecond / 2);
        ASSERT_NO_FATAL_FAILURE(Reload());
        game.Press(Numpad4);  // rough shot
        game.RunFrames(1);

        int x = 0, y = 0;
        ASSERT_TRUE(AimAtGround(place->Click, x, y));
        ClickWithAlt(x, y, alt);
        QueuedFire fire = ReadQueuedFire(*hero);
        ASSERT_TRUE(fire.Found);
        EXPECT_LT(
            Length(Vector3{fire.AimPoint.X - place->Click.X, 0, fire.AimPoint.Z - place->Click.Z}),
            0.5f);
        EXPECT_EQ(Queued(ActionKind::PlayMotion), alt);

        PlayUntilIdle(10);
        EXPECT_EQ(RoundsInHand(*hero), 29);
        const Vector3 from = alt ? place->Corner : place->Stand;
        EXPECT_LT(Length(Vector3{hero->Position().X - from.X, 0, hero->Position().Z - from.Z}),
                  0.3f);
        RestPointer();
    }
}

// The aim-point button makes the next click bring the weapon up on the point under the cursor
// without firing; a shot at that point then needs no aiming step.
TEST_F(FireByInputTest, TheAimPointButtonReadiesTheWeaponOnAPointWithoutFiring) {
    ASSERT_NO_FATAL_FAILURE(Reload());
    game.Press(Numpad1);  // aimed shot
    game.RunFrames(1);
    const GuiControl& button = *MainHudWindow()->Slot(HudSlot::AimPoint);
    ClickScreen(button.X + button.Width / 2, button.Y + button.Height / 2);
    game.RunFrames(2);
    EXPECT_TRUE(button.Checked);
    const Vector3 ground = GroundNear(-2, 8);
    int x = 0, y = 0;
    ASSERT_TRUE(PointAt(ground, x, y));
    ASSERT_EQ(Mode(), ControllerMode::AimAtPoint);
    game.Click(x, y);
    game.RunFrames(1);
    QueuedFire readied = ReadQueuedFire(*hero);
    EXPECT_TRUE(readied.Found);
    EXPECT_TRUE(readied.TriggerModes.empty()) << "no round";
    EXPECT_NE(Mode(), ControllerMode::AimAtPoint);
    EXPECT_FALSE(button.Checked);
    PlayUntilIdle(10);
    EXPECT_EQ(RoundsInHand(*hero), 30);

    ASSERT_TRUE(AimAtGround(ground, x, y));
    game.Click(x, y);
    game.RunFrames(1);
    EXPECT_FALSE(Queued(ActionKind::Aim)) << "the weapon is on the line already";
    EXPECT_EQ(ReadQueuedFire(*hero).TriggerModes.size(), 1u);
    PlayUntilIdle(10);
    EXPECT_EQ(RoundsInHand(*hero), 29);
}

// A grenade from the vest: the swap key slings the rifle over the shoulder, the inventory key
// opens the inventory, a click picks the grenade from the vest and a click on the hands takes it
// there; the key closes the inventory again. The button in place of the trigger's or a right click
// on the ground draws the arc, and a left click throws: the grenade flies, comes down near the
// point and goes off.
TEST_F(FireByInputTest, AGrenadeTakenFromTheVestIsThrownAtTheGroundAndGoesOff) {
    const ItemType* grenadeType = FindItemTypeByName("RG-4 Grenade");
    ASSERT_NE(grenadeType, nullptr);
    auto grenade = std::make_unique<Item>(*grenadeType);
    ASSERT_TRUE(hero->Inventory()->FindPocket(PocketKind::Vest)->PutAnywhere(grenade));

    game.Press(KeyFor(KeyCommand::SwapWeapon));
    game.RunFrames(2);
    PlayUntilIdle(5);
    ASSERT_EQ(hero->ItemInHand(), nullptr) << "the rifle is slung";
    game.Press(KeyFor(KeyCommand::Inventory));
    game.RunFrames(2);
    ASSERT_TRUE(IsInventoryOpen());
    PocketView* vest = InventoryPocketView(PocketKind::Vest);
    PocketView* hands = InventoryPocketView(PocketKind::Hands);
    ASSERT_TRUE(vest && hands);
    const PlacedItem* placed = nullptr;
    for (const PlacedItem& item : vest->GetPocket()->Items())
        if (&item.Held->Type() == grenadeType) placed = &item;
    ASSERT_NE(placed, nullptr);
    int x = 0, y = 0;
    PocketCellPoint(*vest, placed->X, placed->Y, x, y);
    ClickScreen(x, y);
    game.RunFrames(2);
    ASSERT_EQ(Mode(), ControllerMode::CarryingItem);
    PocketCellPoint(*hands, 0, 0, x, y);
    ClickScreen(x, y);
    game.RunFrames(2);
    PlayUntilIdle(5);
    ASSERT_TRUE(hero->ItemInHand() && &hero->ItemInHand()->Type() == grenadeType);
    game.Press(KeyFor(KeyCommand::Inventory));
    game.RunFrames(2);
    ASSERT_FALSE(IsInventoryOpen());
    RestPointer();

    // The button in place of the trigger's takes the throw in hand; a right click puts it away,
    // and a right click on the ground takes it again.
    const Vector3 aimed = GroundNear(1, 9);
    const GuiControl& throwButton = *MainHudWindow()->Slot(HudSlot::SingleFireTrigger);
    ASSERT_FALSE(throwButton.Hidden);
    ClickScreen(throwButton.X + throwButton.Width / 2, throwButton.Y + throwButton.Height / 2);
    game.RunFrames(2);
    ASSERT_TRUE(PointAt(aimed, x, y));
    EXPECT_EQ(Mode(), ControllerMode::GrenadeAim);
    game.Click(x, y, MouseMessage::RightDown);
    game.RunFrames(3);
    EXPECT_EQ(Mode(), ControllerMode::Move);
    game.Click(x, y, MouseMessage::RightDown);
    game.RunFrames(3);
    ASSERT_EQ(Mode(), ControllerMode::GrenadeAim);
    ASSERT_TRUE(PointAt(aimed, x, y));
    game.Click(x, y);
    game.RunFrames(1);
    EXPECT_TRUE(Queued(ActionKind::ThrowGrenade));
    EXPECT_EQ(Mode(), ControllerMode::Move);

    // The grenade leaves the hand as an object of the level, flies and lies still until its fuse
    // has burnt; then it goes off with a flash.
    bool flew = false;
    std::optional<Vector3> flashed;
    Vector3 last;
    for (int frame = 0; frame < 10 * FramesPerSecond && !flashed; ++frame) {
        PlayUnpaused(game, 1);
        bool lies = false;
        for (const auto& body : FindBodyLists()->GroundObjects.Bodies()) {
            const auto& object = static_cast<const GroundObject&>(*body);
            if (object.GetItem() && &object.GetItem()->Type() == grenadeType &&
                !object.RemoveMark) {
                lies = true;
                last = object.Position;
            }
        }
        flew = flew || lies;
        flashed = BlastNow();
    }
    ASSERT_TRUE(flew);
    ASSERT_TRUE(flashed);
    EXPECT_LT(Length(Vector3{flashed->X - last.X, 0, flashed->Z - last.Z}), 0.5f) << "where it lay";
    EXPECT_EQ(hero->ItemInHand(), nullptr);
    EXPECT_LT(Length(Vector3{last.X - aimed.X, 0, last.Z - aimed.Z}), 3.0f)
        << "it came down at " << last.X << ", " << last.Z;
}

// A rocket launcher in the hands: the button in place of the trigger's takes aim with it and a
// click on a house wall fires the rocket, which bursts on the wall there; the tube is spent.
TEST_F(FireByInputTest, ALoadedRocketLauncherFiresItsRocketAtTheClickedPoint) {
    auto launcher = std::make_unique<Item>(*FindItemTypeByName("RL-1 Rocket Launcher"));
    auto tube = std::make_unique<Item>(*FindItemTypeByName("RL-1 Tube"));
    tube->SetRounds(1, FindItemTypeByName("RL-1 Rocket"));
    ASSERT_TRUE(LoadClipIntoWeapon(*launcher, tube));
    Pocket* hands = hero->Inventory()->FindPocket(PocketKind::Hands);
    ASSERT_NE(hands->Remove(hero->ItemInHand()), nullptr);
    ASSERT_TRUE(hands->Put(launcher, 0, 0));
    hero->AttachHandModel(hero->ItemInHand());
    // A master of heavy weapons: his rocket scatters by a hundredth of its way at most. His
    // companions stand behind him, out of its way.
    hero->Skills()[Skill::HWP] = 100;
    float aside = 3;
    for (Monster* member : PlayerParty()) {
        if (member == hero) continue;
        member->CancelActions(CancelScope::All);
        member->SetPosition(GroundNear(aside, -4));
        aside = -aside;
    }
    game.RunFrames(2);
    ASSERT_TRUE(hero->IsLauncherLoaded());

    const GuiControl& button = *MainHudWindow()->Slot(HudSlot::SingleFireTrigger);
    ASSERT_FALSE(button.Hidden);
    ClickScreen(button.X + button.Width / 2, button.Y + button.Height / 2);
    game.RunFrames(2);
    int x = 0, y = 0;
    TraceResult wall;
    ASSERT_TRUE(WallOnScreen(x, y, wall)) << "no wall in view";
    const Vector3 aimed = wall.Point;
    game.Events().Push(MouseEvent{MouseMessage::Move, x, y});
    game.RunFrames(3);
    ASSERT_EQ(Mode(), ControllerMode::LauncherAim);
    // The scatter is drawn from a known seed, whatever the game drew before.
    SeedRandom(2);
    game.Click(x, y);
    game.RunFrames(1);
    EXPECT_TRUE(Queued(ActionKind::LaunchGrenade));
    std::optional<Vector3> blast = WaitForBlast(10);
    ASSERT_TRUE(blast) << "no blast";
    // At the point of the wall, or a little above it (the launcher aims 1.5 m up) or before it,
    // never beyond it.
    EXPECT_GT(Dot(*blast - aimed, wall.Normal), -0.3f);
    EXPECT_LT(Length(*blast - aimed), 3.0f);
    EXPECT_FALSE(hero->IsLauncherLoaded());
}

// The reload button puts the fullest magazine of the vest into the rifle and the one it held back
// into the vest; with the rifle empty, the click that would fire reloads it instead.
TEST_F(FireByInputTest, TheReloadButtonAndAClickWithAnEmptyRifleReloadIt) {
    ASSERT_NO_FATAL_FAILURE(Reload());
    game.Press(Numpad5);  // rough short burst
    game.RunFrames(1);
    int x = 0, y = 0;
    ASSERT_TRUE(AimAtGround(GroundNear(2, 7), x, y));
    game.Click(x, y);
    game.RunFrames(1);
    PlayUntilIdle(10);
    ASSERT_EQ(RoundsInHand(*hero), 27);
    RestPointer();

    const GuiControl& button = *MainHudWindow()->Slot(HudSlot::Reload);
    ASSERT_FALSE(button.Hidden);
    ClickScreen(button.X + button.Width / 2, button.Y + button.Height / 2);
    game.RunFrames(1);
    PlayUntilIdle(10);
    EXPECT_EQ(RoundsInHand(*hero), 30);
    EXPECT_EQ(VestMagazineRounds(), (std::multiset<int>{27, 30}));
    RestPointer();

    auto empty = std::make_unique<Item>(*FindItemTypeByName("AR-7 Magazine"));
    ASSERT_TRUE(LoadClipIntoWeapon(*hero->ItemInHand(), empty));
    ASSERT_EQ(RoundsInHand(*hero), 0);
    game.Press(Numpad4);  // rough shot
    game.RunFrames(1);
    ASSERT_TRUE(AimAtGround(GroundNear(2, 7), x, y));
    game.Click(x, y);
    game.RunFrames(1);
    // The click loads the full magazine at once and fires nothing; the empty one goes into the
    // vest.
    EXPECT_FALSE(ReadQueuedFire(*hero).Found);
    EXPECT_EQ(RoundsInHand(*hero), 30);
    EXPECT_EQ(VestMagazineRounds(), (std::multiset<int>{0, 27}));
}

}  // namespace
}  // namespace w9
