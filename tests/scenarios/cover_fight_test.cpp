// The first fight of the campaign as a player fights it, by the orders a player gives: on the easy
// and the normal level the squad crouches, walks into the cover of the sandbags at the head of the
// north lane and fires aimed shots at every militiaman it sees, beats the north patrol, and the
// hero loots a body through the HUD's ground window by clicks; on the normal level a squad that
// stands and fires in the open field in front of that patrol falls.
#include <gtest/gtest.h>

#include <vector>

#include "ai/actiongraph/reload_step.h"
#include "app/application.h"
#include "control/controller/player_controller.h"
#include "control/hud/main_hud.h"
#include "control/inventory/carried_item.h"
#include "control/inventory/ground_window.h"
#include "control/inventory/inventory_panel.h"
#include "control/inventory/item_panels.h"
#include "control/inventory/pocket_view.h"
#include "core/math/random.h"
#include "core/math/vector.h"
#include "items/container.h"
#include "monster/character_passes.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/pose.h"
#include "monster/selection.h"
#include "monster/world_facts.h"
#include "platform/system/events.h"
#include "support/harness.h"
#include "support/village_campaign.h"
#include "world/game_mode.h"

namespace w9 {
namespace {

constexpr int EasyLevel = 0;
constexpr int NormalLevel = 1;
constexpr FireMode AimedFire = FireMode::AimFire;
constexpr int FramesPerSecond = 60;

// Items in a character's pockets and hands, a weapon's magazine not counted apart.
int CountItems(const Monster& character) {
    int items = 0;
    for (const Pocket& pocket : character.Inventory()->Pockets())
        items += int(pocket.Items().size());
    return items;
}

Monster* NearestSeenEnemy(const Monster& member) {
    Monster* nearest = nullptr;
    float best = 0;
    for (Monster* enemy : LivingEnemiesOfPlayer()) {
        if (!member.SeesCharacter(*enemy)) continue;
        float distance = Length(enemy->Position() - member.Position());
        if (!nearest || distance < best) {
            nearest = enemy;
            best = distance;
        }
    }
    return nearest;
}

// What the player orders a member who has finished his last order: into his place, crouched
// (when in cover), a loaded weapon, then an aimed shot at the nearest enemy in sight.
void GiveNextOrder(Monster& member, const Vector3& place, bool crouch = true) {
    if (member.IsDead() || member.HasActions()) return;
    if (Length(member.Position() - place) > 1.0f) {
        member.AppendMoveTo(place, int(MoveMode::Walk), 0);
    } else if (crouch && member.CurrentPose() == Pose::Stand) {
        member.QueueSetPose(Pose::Sit, MoveMode::Walk, false);
    } else if (!member.CanFireHeldWeapon(false)) {
        TryReloadWeapon(member);
    } else if (Monster* enemy = NearestSeenEnemy(member)) {
        Vector3 point = enemy->ModelBoxCentre();
        member.QueueFireAction(enemy, point, true, false, false, GameRandom());
    }
}

// The campaign's first fight as the player wins it: the squad goes down, takes its places
// behind the sandbags (they run from (10.6, 81) to (10.6, 87)) and fires until the north patrol
// lies dead, within two minutes and with the hero alive. The patrol's members come back in north.
void WinTheFirstFight(GameHarness& game, std::vector<Monster*>& north, int level = EasyLevel) {
    ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game, level));
    std::vector<Monster*> party = PlayerParty();
    ASSERT_EQ(party.size(), 3u);
    north = NorthPatrol();
    ASSERT_EQ(north.size(), 4u);
    Monster* hero = MainSelectedCharacter();
    ASSERT_NE(hero, nullptr);
    // The level chosen for this campaign, not the stored one, sets how long the help lasts.
    EXPECT_EQ(BeginnerBonusKills(), level == EasyLevel ? 3 : 1);
    // Every member starts in a helmet: a head over the sandbags is what the patrol hits.
    for (Monster* member : party) EXPECT_NE(member->GetHeadArmour(), nullptr) << member->IniName();

    std::vector<Vector3> places;
    for (std::size_t i = 0; i < party.size(); ++i) {
        places.push_back(GroundAt(9.9f, 82.5f + 1.5f * float(i)));
        party[i]->CursorAimingType = AimedFire;
        party[i]->QueueSetPose(Pose::Sit, MoveMode::Walk, false);  // down before anything else
    }
    for (int quarter = 0; quarter < 4 * 120 && !Living(north).empty(); ++quarter) {
        PlayUnpaused(game, FramesPerSecond / 4);
        ASSERT_TRUE(game.App().Running());
        ASSERT_FALSE(hero->IsDead()) << "at " << quarter / 4 << " s";
        for (std::size_t i = 0; i < party.size(); ++i) GiveNextOrder(*party[i], places[i]);
    }
    ASSERT_TRUE(Living(north).empty());
    EXPECT_EQ(FindGameMode()->Screen(), ScreenId::MainHud);
}

// A game on the easy level that the squad in cover wins.
HarnessOptions EasyWinOptions() {
    HarnessOptions options = BakedGameOptions();
    options.Seed = 2;
    return options;
}

// The middle of a control, where a click lands on it.
void ClickMiddle(GameHarness& game, const GuiControl& control) {
    game.Events().Push(MouseEvent{MouseMessage::Move, control.X + control.Width / 2,
                                  control.Y + control.Height / 2});
    game.RunFrames(2);
    game.Click(control.X + control.Width / 2, control.Y + control.Height / 2);
    game.RunFrames(2);
}

// A screen point on the row of the ground window, or false when it shows no such row.
bool RowPoint(const GroundWindow& ground, int row, int& x, int& y) {
    x = ground.X + ground.Width / 2;
    for (y = ground.Y; y < ground.Y + ground.Height; ++y)
        if (ground.EntryAt(x, y) == row) return true;
    return false;
}

// On a seed where the squad wins.
TEST(CoverFightTest, OnTheEasyLevelACrouchedSquadBehindTheSandbagsBeatsTheNorthPatrol) {
    GameHarness game{EasyWinOptions()};
    std::vector<Monster*> north;
    ASSERT_NO_FATAL_FAILURE(WinTheFirstFight(game, north));
}

// Without the easy level's help the patrol shoots back harder, and the squad in cover still wins:
// on a seed where it does.
TEST(CoverFightTest, OnTheNormalLevelACrouchedSquadBehindTheSandbagsBeatsTheNorthPatrol) {
    HarnessOptions options = BakedGameOptions();
    options.Seed = 4;
    GameHarness game{options};
    std::vector<Monster*> north;
    ASSERT_NO_FATAL_FAILURE(WinTheFirstFight(game, north, NormalLevel));
}

// After the fight the hero goes to a dead militiaman, opens his pockets and the ground window
// from the HUD, opens the body's row and carries its first item into his backpack.
TEST(CoverFightTest, AfterTheWinTheHeroLootsADeadMilitiamanThroughTheGroundWindow) {
    GameHarness game{EasyWinOptions()};
    std::vector<Monster*> north;
    ASSERT_NO_FATAL_FAILURE(WinTheFirstFight(game, north));
    Monster* hero = MainSelectedCharacter();
    Monster* body = nullptr;
    // The first of them in the group that carried something.
    for (Monster* character : north)
        if (!body && character->IsDead() && character->Inventory() &&
            !character->Inventory()->Pockets().empty() && CountItems(*character) > 0)
            body = character;
    ASSERT_NE(body, nullptr);
    const int bodyItems = CountItems(*body);
    const int heroItems = CountItems(*hero);
    hero->CancelActions(CancelScope::All);
    hero->AppendMoveTo(GroundAt(body->Position().X - 1, body->Position().Z), int(MoveMode::Run), 0);
    PlayUnpaused(game, 60 * FramesPerSecond);
    ASSERT_LT(Length(hero->Position() - body->Position()), GroundReach);

    MainHud* hud = MainHudWindow();
    ASSERT_NE(hud, nullptr);
    // With a body at hand, the ground window comes up beside the inventory by itself.
    ClickMiddle(game, *hud->Slot(HudSlot::Inventory));
    auto* panels = CurrentItemPanels();
    ASSERT_TRUE(panels && panels->Ground() && panels->Inventory());
    GroundWindow& ground = *panels->Ground();
    const std::vector<GroundEntry> rows = ground.Entries();
    int bodyRow = -1;
    for (int i = 0; i < int(rows.size()); ++i)
        if (rows[std::size_t(i)].What == GroundEntry::Kind::Character &&
            rows[std::size_t(i)].Body == body->Id())
            bodyRow = i;
    ASSERT_GE(bodyRow, 0);
    int x = 0, y = 0;
    ASSERT_TRUE(RowPoint(ground, bodyRow, x, y));
    game.Click(x, y);  // the body opens into the rows of what he carried
    game.RunFrames(2);
    ASSERT_GT(ground.Entries().size(), rows.size());
    ASSERT_TRUE(RowPoint(ground, bodyRow + 1, x, y));
    game.Click(x, y);  // his first item onto the cursor
    game.RunFrames(2);
    ASSERT_NE(ItemOnCursor(), nullptr);

    PocketView* bag = nullptr;
    for (const auto& view : panels->Inventory()->Views())
        if (view->GetPocket() && view->GetPocket()->Rules().Kind == PocketKind::Bag)
            bag = view.get();
    ASSERT_NE(bag, nullptr);
    // A free place in the bag for it, and the point that puts the corner of the item's picture,
    // which hangs off the cursor as it was taken, on that place's corner.
    int cellX = 0, cellY = 0;
    ASSERT_TRUE(bag->GetPocket()->FindPlace(ItemOnCursor()->Type(), cellX, cellY));
    const GuiControl& cells = bag->Control();
    const ModeCarry& carry = FindPlayerController()->Params().Carry;
    const int cellWidth = cells.Width / bag->GetPocket()->Rules().Width;
    const int cellHeight = cells.Height / bag->GetPocket()->Rules().Height;
    game.Click(cells.X + cellX * cellWidth - carry.GrabOffsetX,
               cells.Y + cellY * cellHeight - carry.GrabOffsetY);
    game.RunFrames(2);
    EXPECT_EQ(ItemOnCursor(), nullptr);
    EXPECT_EQ(CountItems(*hero), heroItems + 1);
    EXPECT_EQ(CountItems(*body), bodyItems - 1);
}

// A game in which it falls, as it does on the seeds 0 and 5.
TEST(CoverFightTest, OnTheNormalLevelASquadStandingInTheOpenFieldFalls) {
    HarnessOptions options = BakedGameOptions();
    options.Seed = 0;
    GameHarness game{options};
    ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game, NormalLevel));
    std::vector<Monster*> party = PlayerParty();
    ASSERT_EQ(party.size(), 3u);
    // Out past the sandbags into the field, towards the patrol, and there they stand and fire.
    std::vector<Vector3> places;
    for (std::size_t i = 0; i < party.size(); ++i) {
        places.push_back(GroundAt(18, 82 + 2 * float(i)));
        party[i]->CursorAimingType = AimedFire;
    }
    bool heroFell = false;
    for (int quarter = 0; quarter < 4 * 120 && !heroFell; ++quarter) {
        PlayUnpaused(game, FramesPerSecond / 4);
        heroFell = !game.App().Running() || FindGameMode()->Screen() == ScreenId::MainMenu;
        for (std::size_t i = 0; i < party.size(); ++i) GiveNextOrder(*party[i], places[i], false);
    }
    EXPECT_TRUE(heroFell) << "the hero's death ends the game in the main menu";
}

}  // namespace
}  // namespace w9
