// The tactical screen's HUD in a running campaign: the message log is drawn over the level, the
// open inventory covers the fire trigger, and Escape closes one thing at a time before it leaves
// for the main menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <variant>

#include "control/controller/player_controller.h"
#include "control/hud/hud_pictures.h"
#include "control/hud/main_hud.h"
#include "control/hud/new_enemy_markers.h"
#include "control/inventory/item_panels.h"
#include "core/base/installed.h"
#include "gui/gui_context.h"
#include "gui/message_log.h"
#include "gui/scroll_bar.h"
#include "items/item.h"
#include "items/item_database.h"
#include "monster/executor/action_tally.h"
#include "monster/monster.h"
#include "monster/selection.h"
#include "platform/system/virtual_keys.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_resource.h"
#include "scene/effects/effect_blocks.h"
#include "support/harness.h"
#include "support/village_campaign.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

bool QueuedText(const std::string& wanted) {
    for (const OverlayQueue::Entry& entry : Installed<OverlayQueue>::Get().Entries()) {
        const auto* text = std::get_if<OverlayQueue::Text>(&entry);
        if (text && text->Copy && *text->Copy == wanted) return true;
    }
    return false;
}

TEST(MainHudTest, TheLogIsShownAndEscapeClosesOneThingAtATime) {
    GameHarness game{BakedGameOptions()};
    ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game));
    MainHud* hud = MainHudWindow();
    ASSERT_TRUE(hud && MainSelectedCharacter());

    Installed<ConsoleInfo>::Get().AddLine("Patrol to the north", 0xFFFFFFFFu);
    hud->Draw(1.0f / 60);
    EXPECT_TRUE(QueuedText("Patrol to the north"));

    // The trigger panel goes first, and nothing else with it.
    hud->ToggleFireTrigger();
    ASSERT_TRUE(hud->FireTriggerOpen());
    game.Press(VirtualKey::Escape);
    game.RunFrames(2);
    EXPECT_FALSE(hud->FireTriggerOpen());
    EXPECT_EQ(FindGameMode()->Screen(), ScreenId::MainHud);

    ClickControl(*hud->Slot(HudSlot::Inventory));
    game.RunFrames(2);
    ASSERT_TRUE(IsInventoryOpen());
    EXPECT_TRUE(hud->Slot(HudSlot::FireTrigger)->Hidden);
    EXPECT_TRUE(hud->Slot(HudSlot::SingleFireTrigger)->Hidden);
    EXPECT_TRUE(hud->Slot(HudSlot::Reload)->Hidden);

    game.Press(VirtualKey::Escape);
    game.RunFrames(2);
    EXPECT_FALSE(IsInventoryOpen());
    EXPECT_EQ(FindGameMode()->Screen(), ScreenId::MainHud);
    EXPECT_FALSE(hud->Slot(HudSlot::Reload)->Hidden);

    ClickControl(*hud->Slot(HudSlot::Ground));
    game.RunFrames(2);
    ASSERT_TRUE(IsGroundWindowOpen());
    game.Press(VirtualKey::Escape);
    game.RunFrames(2);
    EXPECT_FALSE(IsGroundWindowOpen());
    EXPECT_EQ(FindGameMode()->Screen(), ScreenId::MainHud);

    game.Press(VirtualKey::Escape);
    game.RunFrames(2);
    EXPECT_EQ(FindGameMode()->Screen(), ScreenId::MainMenu);
}

// The pictures of the aim kind and fire type lie over the trigger button and let its clicks
// through; the pose slider's thumb stands by the pose marker.
TEST(MainHudTest, TheTriggerButtonTakesClicksAndTheSliderThumbShowsThePose) {
    GameHarness game{BakedGameOptions()};
    ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game));
    MainHud* hud = MainHudWindow();
    ASSERT_TRUE(hud && MainSelectedCharacter());
    game.RunFrames(2);
    GuiControl& trigger = *hud->Slot(HudSlot::FireTrigger);
    ASSERT_FALSE(trigger.Hidden) << "the hero holds a firearm";
    EXPECT_EQ(
        hud->HitTest(trigger.X + trigger.Width / 2, trigger.Y + trigger.Height / 2, true, false),
        &trigger);

    auto& slider = static_cast<ScrollBar&>(*hud->Slot(HudSlot::PoseSlider));
    Monster& hero = *MainSelectedCharacter();
    int level = PoseIndex(static_cast<int>(hero.CurrentPose()),
                          static_cast<int>(hero.CurWalkType()), hero.Actions());
    ASSERT_GE(level, 0);
    float marker = static_cast<float>(slider.Y) + (125.0f - 25.0f * level + 13) * ScreenScaleY();
    float thumbMiddle = slider.ThumbStart() + slider.ThumbLength() / 2;
    EXPECT_NEAR(thumbMiddle, marker, 8 * ScreenScaleY());
}

// A press on the level beside the open trigger panel closes it; the panel's own button does not.
TEST(MainHudTest, APressBesideTheOpenTriggerPanelClosesIt) {
    GameHarness game{BakedGameOptions()};
    ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game));
    MainHud* hud = MainHudWindow();
    ASSERT_TRUE(hud && MainSelectedCharacter());
    game.RunFrames(2);
    hud->ToggleFireTrigger();
    ASSERT_TRUE(hud->FireTriggerOpen());
    int x = ScreenWidth() / 2, y = ScreenHeight() / 3;
    ASSERT_EQ(hud->HitTest(x, y, true, true), nullptr) << "the level shows there";
    game.Click(x, y);
    game.RunFrames(2);
    EXPECT_FALSE(hud->FireTriggerOpen());
}

// The cell pictures of the open trigger panel scale themselves to the screen as every interface
// picture does: each fills its own cell of the table and none spills over its neighbours.
TEST(MainHudTest, EachCellOfTheTriggerPanelFitsItsPlaceInTheTable) {
    GameHarness game{BakedGameOptions()};
    ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game));
    MainHud* hud = MainHudWindow();
    ASSERT_TRUE(hud && MainSelectedCharacter());
    game.RunFrames(2);
    hud->ToggleFireTrigger();
    ASSERT_TRUE(hud->FireTriggerOpen());

    std::set<const TextureResource*> sheets;
    auto sheetOf = [](const TextureResource* picture) {
        while (picture && picture->IsSprite() && picture->Master) picture = picture->Master;
        return picture;
    };
    for (const auto& group : HudPictures().FireMode)
        for (const TextureResource* picture : group) sheets.insert(sheetOf(picture));
    sheets.insert(sheetOf(HudPictures().TriggerDisabled));
    sheets.erase(nullptr);
    ASSERT_FALSE(sheets.empty());

    OverlayQueue& overlay = Installed<OverlayQueue>::Get();
    overlay.Clear();
    hud->Draw(1.0f / 60);
    // A cell is 25.78125 layout units square: 33 pixels on a screen 1024 wide and 768 high.
    const float cellWide = 25.78125f * ScreenScaleX(), cellTall = 25.78125f * ScreenScaleY();
    int cells = 0;
    for (const OverlayQueue::Entry& entry : overlay.Entries()) {
        const auto* batch = std::get_if<OverlayQueue::Batch>(&entry);
        if (!batch || !sheets.count(batch->Resource)) continue;
        for (std::size_t first = 0; first + 6 <= batch->Vertices.size(); first += 6) {
            float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
            for (std::size_t v = first; v < first + 6; ++v) {
                left = std::min(left, batch->Vertices[v].X);
                right = std::max(right, batch->Vertices[v].X);
                top = std::min(top, batch->Vertices[v].Y);
                bottom = std::max(bottom, batch->Vertices[v].Y);
            }
            EXPECT_LE(right - left, cellWide + 1);
            EXPECT_LE(bottom - top, cellTall + 1);
            ++cells;
        }
    }
    // The rifle's three aim kinds, each with its four cells.
    EXPECT_EQ(cells, 12);
    overlay.Clear();
}

// The tags of the enemies in sight stand up the right of the screen, each inside the screen and
// clear of the others and of the panel below them, and each tells the enemy's distance from the
// main mercenary; an enemy has no squad number to show.
TEST(MainHudTest, TheTagsOfEnemiesInSightFitTheScreenAndTellTheirDistance) {
    GameHarness game{BakedGameOptions()};
    ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game));
    MainHud* hud = MainHudWindow();
    Monster* main = MainSelectedCharacter();
    ASSERT_TRUE(hud && main);
    const TextureResource* tag = HudPictures().EnemyFrame;
    ASSERT_NE(tag, nullptr);
    const int width = tag->Width, height = tag->Height;
    const GuiControl& panel = *hud->Slot(HudSlot::ActionFrame);
    std::vector<MarkerPlace> places = NewEnemyMarkerPlaces(16, ScreenScaleX(), ScreenScaleY());
    for (std::size_t i = 0; i < places.size(); ++i) {
        const MarkerPlace& a = places[i];
        EXPECT_GE(a.X, 0);
        EXPECT_LE(a.X + width, ScreenWidth()) << i;
        EXPECT_GE(a.Y, 0);
        EXPECT_LE(a.Y + height, panel.Y) << i;
        for (std::size_t j = i + 1; j < places.size(); ++j) {
            const MarkerPlace& b = places[j];
            bool apart = a.X + width <= b.X || b.X + width <= a.X || a.Y + height <= b.Y ||
                         b.Y + height <= a.Y;
            EXPECT_TRUE(apart) << i << " and " << j;
        }
    }

    std::vector<Monster*> enemies = LivingEnemiesOfPlayer();
    ASSERT_FALSE(enemies.empty());
    Monster& enemy = *enemies.front();
    OverlayQueue& overlay = Installed<OverlayQueue>::Get();
    overlay.Clear();
    DrawNewEnemyMarkers({enemy.Id()}, 0);
    char distance[32];
    std::snprintf(distance, sizeof distance, "%4.1f m",
                  double(Length(enemy.Position() - main->Position())));
    EXPECT_TRUE(QueuedText(distance)) << distance;
    EXPECT_FALSE(QueuedText("0"));
    overlay.Clear();
}

// The pause banners stand clear of the message log's band at the top (kills and wounds fill it in a
// fight), of the camera link and of the order panel, and the pause and slow-motion banners read
// both at once.
TEST(MainHudTest, ThePauseBannersStandClearOfTheMessageLogAndThePanels) {
    GameHarness game{BakedGameOptions()};
    ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game));
    MainHud* hud = MainHudWindow();
    ASSERT_NE(hud, nullptr);
    const ConsoleInfo* log = Installed<ConsoleInfo>::Find();
    ASSERT_NE(log, nullptr);
    struct Box {
        int Left, Top, Right, Bottom;
    };
    auto box = [](const GuiControl& c) { return Box{c.X, c.Y, c.X + c.Width, c.Y + c.Height}; };
    auto meet = [](Box a, Box b) {
        return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
    };
    const GuiControl& link = *hud->Slot(HudSlot::LinkBack);
    Box linkBox{link.X - link.Width, link.Y, link.X, link.Y + link.Height};
    Box logBand{0, log->Y, ScreenWidth(), log->Y + log->Capacity() * log->LineHeight};
    const GuiControl* pause = hud->Slot(HudSlot::PauseMessage);
    const GuiControl* slow = hud->SlowMotionIndicator();
    const GuiControl* enemyPause = hud->EnemyPauseMessage();
    ASSERT_TRUE(pause && slow && enemyPause);
    for (const GuiControl* banner : {pause, slow, enemyPause}) {
        ASSERT_GT(banner->Width, 0);
        EXPECT_FALSE(meet(box(*banner), logBand));
        EXPECT_FALSE(meet(box(*banner), linkBox));
        EXPECT_FALSE(meet(box(*banner), box(*hud->Slot(HudSlot::ActionFrame))));
        EXPECT_LE(banner->Y + banner->Height, ScreenHeight());
    }
    EXPECT_FALSE(meet(box(*pause), box(*slow)));
}

// Over the level the pointer is the spot a walk would end on: it is seen across the village, not a
// speck under the camera.
TEST(MainHudTest, TheSpotAWalkWouldEndOnIsAsWideAsAPace) {
    GameHarness game{BakedGameOptions()};
    ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game));
    PlayerController* controller = FindPlayerController();
    ASSERT_NE(controller, nullptr);
    controller->ChangeMode(ControllerMode::Move);
    EffectWorld* world = CurrentEffectWorld();
    ASSERT_NE(world, nullptr);
    auto* spot = world->ResolveAs<ParticleEffect>(controller->Params().Target.Marker);
    ASSERT_NE(spot, nullptr);
    const BillboardParticle& marker = spot->Particle();
    ASSERT_FALSE(marker.Textures.empty());
    ASSERT_NE(marker.Textures.front(), nullptr);
    EXPECT_GE(marker.Textures.front()->Width * marker.WidthScale, 0.6f);
}

// The reload button puts a fresh magazine into the empty rifle and the mercenary then goes
// through the reload, which takes its time; with the magazine full the button does nothing.
TEST(MainHudTest, TheReloadButtonChangesTheMagazineAndTheReloadIsPlayed) {
    GameHarness game{BakedGameOptions()};
    ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game));
    MainHud* hud = MainHudWindow();
    Monster* hero = MainSelectedCharacter();
    ASSERT_TRUE(hud && hero);
    game.RunFrames(2);
    Item* rifle = hero->ItemInHand();
    ASSERT_TRUE(rifle && rifle->Kind() == ItemKind::Weapon);
    const ItemType* rounds = rifle->GetAmmoType();
    ASSERT_NE(UnloadWeapon(*rifle), nullptr);
    Item* magazine = hero->GiveItemByName("AR-7 Magazine");
    ASSERT_TRUE(magazine && CanCombineItems(*rifle, *magazine));
    magazine->SetRounds(magazine->GetRoundCapacity(), rounds);
    GuiControl& reload = *hud->Slot(HudSlot::Reload);
    ASSERT_FALSE(reload.Disabled);

    Installed<ActionTally> tally;
    auto reloads = [&] {
        return std::count_if(hero->Actions().begin(), hero->Actions().end(),
                             [](const ActionNode& node) { return node.Is(ActionKind::Reload); });
    };
    ASSERT_EQ(rifle->GetRounds(), 0);
    ClickControl(reload);
    EXPECT_EQ(rifle->GetRounds(), rifle->GetRoundCapacity());
    ASSERT_EQ(reloads(), 1);
    PlayUnpaused(game, 1);
    EXPECT_EQ(reloads(), 1) << "the reload takes more than a frame";
    for (int frame = 0; frame < 5 * 60 && hero->HasActions(); ++frame) PlayUnpaused(game, 1);
    EXPECT_FALSE(hero->HasActions());
    EXPECT_GT(tally->Of(ActionKind::Reload), 1);

    ClickControl(reload);
    EXPECT_EQ(reloads(), 0);
}

// The pause banner comes to the front when the game pauses, but not over the inventory and ground
// windows, whose titles and close buttons it would hide.
TEST(MainHudTest, ThePauseBannerStaysUnderTheItemWindows) {
    GameHarness game{BakedGameOptions()};
    ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game));
    MainHud* hud = MainHudWindow();
    ASSERT_TRUE(hud && MainSelectedCharacter());
    ClickControl(*hud->Slot(HudSlot::Inventory));
    game.RunFrames(2);
    ASSERT_TRUE(IsInventoryOpen());
    FindPause()->SwitchAllOff();  // whatever the first sighting of the village stopped
    game.Press(VirtualKey::Space);
    game.RunFrames(2);
    ASSERT_FALSE(hud->Slot(HudSlot::PauseMessage)->Hidden);
    ASSERT_GT(hud->Children.Size(), 0u);
    EXPECT_EQ(hud->Children.At(hud->Children.Size() - 1), CurrentItemPanels());
}

}  // namespace
}  // namespace w9
