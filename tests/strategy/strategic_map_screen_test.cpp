// The strategic map screen in the campaign's village, by clicks as a player gives them: opening
// it stops strategic time, a click on a sector gives the squad a route with a flag that can be
// dragged and deleted, the play button lets the squad walk in game time, the panels show the
// squad's values, and a click on a way into a sector enters it once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <variant>
#include <vector>

#include "core/base/installed.h"
#include "core/files/text_reader.h"
#include "gui/gui_context.h"
#include "gui/scroll_bar.h"
#include "level/level.h"
#include "level/level_frame.h"
#include "level/loaded_levels.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/world_facts.h"
#include "multiplayer/side_manager.h"
#include "platform/system/events.h"
#include "platform/system/virtual_keys.h"
#include "render/overlay/overlay_queue.h"
#include "render/textures/texture_cache.h"
#include "strategy/screens/strategic_map_screen.h"
#include "strategy/sector_map_tables.h"
#include "strategy/squads/strat_car.h"
#include "strategy/strat_squad.h"
#include "strategy/strategic_game.h"
#include "strategy/strategic_prompts.h"
#include "strategy/strategic_world.h"
#include "support/harness.h"
#include "support/village_campaign.h"
#include "world/console_variables.h"
#include "world/game_mode.h"
#include "world/game_requests.h"
#include "world/game_timer.h"
#include "world/pause_state.h"

namespace w9 {
namespace {

class StrategicMapScreenTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game));
        // The squad may leave the village once its patrols are at peace with it (dead, they
        // would bring the pictures of the village after the fight); what the map asks the
        // player is answered yes and kept.
        SideManager& sides = *Sides();
        for (Monster* enemy : LivingEnemiesOfPlayer()) {
            patrolSide = enemy->SideIndex();
            sides.SetRelation(sides.LocalSide(), enemy->SideIndex(), Relation::Neutral);
        }
        ASSERT_TRUE(LivingEnemiesOfPlayer().empty());
        SetStrategicPromptHandler([this](const StrategicPrompt& prompt) {
            prompts.push_back(prompt.TextId);
            return true;
        });
        ASSERT_TRUE(SwitchScreen(ScreenId::StrategicMap));
        game.RunFrames(1);
        map = CurrentStrategicMap();
        ASSERT_NE(map, nullptr);
        ASSERT_FALSE(StratSquads().empty());
        squad = StratSquads().front().get();
        orchard = StrategicWorld()->FindSectorByName("Orchard");
        ASSERT_NE(orchard, nullptr);
    }

    static void Centre(const GuiControl& control, int& x, int& y) {
        x = control.X + control.Width / 2;
        y = control.Y + control.Height / 2;
    }
    void ClickControl(const GuiControl& control, MouseMessage button = MouseMessage::LeftDown) {
        int x, y;
        Centre(control, x, y);
        game.Click(x, y, button);
        game.RunFrames(1);
    }
    // Orders the squad to the orchard by a click on the sector's label.
    void OrderToOrchard() {
        GuiControl* label = map->SectorLabel(orchard->Id());
        ASSERT_NE(label, nullptr);
        ASSERT_FALSE(label->Hidden);
        ClickControl(*label);
        ASSERT_FALSE(squad->Waypoints.empty());
    }

    GameHarness game{BakedGameOptions()};
    int patrolSide = -1;
    std::vector<int> prompts;
    StrategicMapScreen* map = nullptr;
    StratSquad* squad = nullptr;
    StratSector* orchard = nullptr;
};

TEST_F(StrategicMapScreenTest, OpeningStopsStrategicTimeUntilPlayIsPressed) {
    EXPECT_EQ(FindStrategicMapValues()->TimeButtonState, 1);
    EXPECT_TRUE(map->PauseButton()->Hidden);
    EXPECT_FALSE(map->PlayButton()->Hidden);
    EXPECT_TRUE(FindPause()->AutoPause());

    ClickControl(*map->PlayButton());
    EXPECT_EQ(FindStrategicMapValues()->TimeButtonState, 0);
    EXPECT_FALSE(FindPause()->AutoPause());
    // The slider at its right end runs 10000 game seconds for each real one.
    EXPECT_FLOAT_EQ(FindGameTimer()->Velocity(), 10000);
    EXPECT_TRUE(prompts.empty());

    ClickControl(*map->PauseButton());
    EXPECT_EQ(FindStrategicMapValues()->TimeButtonState, 1);
    EXPECT_TRUE(FindPause()->AutoPause());
}

// The first start of time settles the level that stood still under the map, and its dead lie
// from then on; a later start leaves their time alone.
TEST_F(StrategicMapScreenTest, TheFirstPlaySettlesTheLevelAndItsDeadLieFromThen) {
    Monster* fallen = FindMonsterByName("Ivo Brandt");
    ASSERT_NE(fallen, nullptr);
    Characters()->AddCorpse(fallen->Id());
    fallen->SetDeathTime(5);
    const double before = CurrentGameTime();
    ClickControl(*map->PlayButton());
    EXPECT_GE(fallen->DeathTime(), static_cast<float>(before));
    EXPECT_LE(fallen->DeathTime(), static_cast<float>(CurrentGameTime()));
    EXPECT_FLOAT_EQ(FindGameTimer()->Velocity(), 10000) << "the map's pace, not the settled one";

    ClickControl(*map->PauseButton());
    fallen->SetDeathTime(7);
    ClickControl(*map->PlayButton());
    EXPECT_FLOAT_EQ(fallen->DeathTime(), 7);
}

TEST_F(StrategicMapScreenTest, AClickOnASectorGivesARouteWithAFlagThatDragsAndDeletes) {
    ASSERT_NO_FATAL_FAILURE(OrderToOrchard());
    EXPECT_EQ(squad->LongDestination, (Vector2{orchard->X, orchard->Y}));
    ASSERT_TRUE(squad->Waypoints.back().PlayerPlaced);
    GuiControl* flag = map->WaypointFlag(squad->Id(), 0);
    ASSERT_NE(flag, nullptr);
    // The flag's lower left corner stands on the waypoint.
    Vector2 corner = map->ToScreen({orchard->X, orchard->Y});
    EXPECT_NEAR(flag->X, corner.X, 1);
    EXPECT_NEAR(flag->Y + flag->Height, corner.Y, 1);

    // Dragged 40 pixels down, the flag takes the route's end along.
    int x, y;
    Centre(*flag, x, y);
    game.Events().Push(MouseEvent{MouseMessage::Move, x, y});
    game.Events().Push(MouseEvent{MouseMessage::LeftDown, x, y});
    game.RunFrames(1);
    for (int step = 1; step <= 4; ++step) {
        game.Events().Push(MouseEvent{MouseMessage::Move, x, y + step * 10});
        game.RunFrames(1);
    }
    game.Events().Push(MouseEvent{MouseMessage::LeftUp, x, y + 40});
    game.RunFrames(1);
    ASSERT_FALSE(squad->Waypoints.empty());
    const StratWaypoint& end = squad->Waypoints.back();
    EXPECT_TRUE(end.PlayerPlaced);
    Vector2 moved = map->ToScreen({end.X, end.Y});
    EXPECT_NEAR(moved.Y, corner.Y + 40, 2);
    EXPECT_NEAR(moved.X, corner.X, 2);
    EXPECT_EQ(squad->LongDestination, (Vector2{end.X, end.Y}));

    // A right click on the flag takes the waypoint, and with it the whole route, away.
    flag = map->WaypointFlag(squad->Id(), 0);
    ASSERT_NE(flag, nullptr);
    ClickControl(*flag, MouseMessage::RightDown);
    EXPECT_TRUE(squad->Waypoints.empty());
    game.RunFrames(1);
    EXPECT_EQ(map->WaypointFlag(squad->Id(), 0), nullptr);
}

TEST_F(StrategicMapScreenTest, ShiftClicksBuildOneRouteThatAPlainClickCompletes) {
    Vector2 a = map->ToScreen({orchard->X - 40, orchard->Y + 30});
    Vector2 b = map->ToScreen({orchard->X - 20, orchard->Y + 40});
    game.Events().Push(KeyDown{VirtualKey::Shift});
    game.Click(static_cast<int>(a.X), static_cast<int>(a.Y));
    game.Click(static_cast<int>(b.X), static_cast<int>(b.Y));
    game.RunFrames(1);
    EXPECT_EQ(map->PendingRoute().size(), 2u);
    EXPECT_TRUE(squad->Waypoints.empty());
    game.Events().Push(KeyUp{VirtualKey::Shift});
    ASSERT_NO_FATAL_FAILURE(OrderToOrchard());
    EXPECT_TRUE(map->PendingRoute().empty());
    int placed = 0;
    for (const StratWaypoint& waypoint : squad->Waypoints) placed += waypoint.PlayerPlaced;
    EXPECT_EQ(placed, 3);
    // A right click on the map drops a route still being built.
    game.Events().Push(KeyDown{VirtualKey::Shift});
    game.Click(static_cast<int>(a.X), static_cast<int>(a.Y));
    game.Events().Push(KeyUp{VirtualKey::Shift});
    game.Click(static_cast<int>(b.X), static_cast<int>(b.Y) + 30, MouseMessage::RightDown);
    game.RunFrames(1);
    EXPECT_TRUE(map->PendingRoute().empty());
}

TEST_F(StrategicMapScreenTest, PlayLetsTheSquadWalkInGameTimeToTheSectorAndEnterIt) {
    ASSERT_NO_FATAL_FAILURE(OrderToOrchard());
    Vector2 start = squad->Position;
    double before = FindGameTimer()->GlobalTime();
    game.RunFrames(30);
    EXPECT_EQ(squad->Position, start) << "time is stopped until play is pressed";

    ClickControl(*map->PlayButton());
    game.RunFrames(20);
    EXPECT_GT(FindGameTimer()->GlobalTime(), before + 60);
    EXPECT_GT(Length(squad->Position - start), 0);

    // On arrival the squad enters the orchard, and its level replaces the village's.
    for (int i = 0; i < 3000 && !(CurrentLevel() && CurrentLevel()->SectorIndex() == orchard->Id());
         ++i) {
        game.RunFrames(1);
    }
    ASSERT_NE(CurrentLevel(), nullptr);
    EXPECT_EQ(CurrentLevel()->SectorIndex(), orchard->Id());
    EXPECT_EQ(squad->SectorId, orchard->Id());
    EXPECT_TRUE(FindGameMode()->Is(ScreenId::MainHud));
}

TEST_F(StrategicMapScreenTest, TheSquadsPanelShowsTheSquadsValues) {
    EXPECT_EQ(GridLabel({999, 0}), "J0");
    EXPECT_EQ(GridLabel({1000, 250}), "2");
    EXPECT_EQ(GridLabel({520, 488}), "F4");
    EXPECT_EQ(ArrivalText(-1), "");
    EXPECT_EQ(ArrivalText(0.5f).substr(0, 3), " 30");
    EXPECT_EQ(ArrivalText(2.4f).substr(0, 2), " 2");

    // The middle of the pace slider leaves every modifier at 0; its ends trade speed for cover.
    ApplySpeedSlider(*squad, 50);
    EXPECT_FLOAT_EQ(squad->SpeedMod, 0);
    EXPECT_FLOAT_EQ(squad->CamouflageMod, 0);
    ApplySpeedSlider(*squad, 100);
    EXPECT_FLOAT_EQ(squad->SpeedMod, 0.25f);
    EXPECT_FLOAT_EQ(squad->CamouflageMod, -0.75f);
    EXPECT_FLOAT_EQ(squad->StaminaMod, -1.0f);
    // A squad that stands still is never less alert for its pace.
    EXPECT_FLOAT_EQ(squad->AlertnessMod, 0);
    ApplySpeedSlider(*squad, 0);
    EXPECT_FLOAT_EQ(squad->SpeedMod, -0.4f);
    EXPECT_FLOAT_EQ(squad->CamouflageMod, 0.5f);
    EXPECT_FLOAT_EQ(squad->StaminaMod, -0.25f);
    EXPECT_FLOAT_EQ(squad->AlertnessMod, 1.0f);
}

// The top left corner of every copy of the picture that the overlay queue holds. A sprite is
// queued as a rectangle of its sheet, which the states of a picture share: the rectangle's top
// tells them apart.
std::vector<Vector2> QueuedAt(const TextureResource* picture) {
    std::vector<Vector2> corners;
    if (!picture) return corners;
    const TextureResource* sheet = picture;
    float top = 0;
    while (sheet->IsSprite() && sheet->Master) {
        top += sheet->Rect.Top;
        sheet = sheet->Master;
    }
    const float sheetTop = sheet->Height > 0 ? top / sheet->Height : 0;
    for (const OverlayQueue::Entry& entry : Installed<OverlayQueue>::Get().Entries()) {
        const auto* batch = std::get_if<OverlayQueue::Batch>(&entry);
        if (!batch || batch->Resource != sheet) continue;
        for (std::size_t quad = 0; quad + 6 <= batch->Vertices.size(); quad += 6) {
            Vector2 corner{batch->Vertices[quad].X, batch->Vertices[quad].Y};
            float v = batch->Vertices[quad].V;
            for (std::size_t i = quad; i < quad + 6; ++i) {
                corner.X = std::min(corner.X, batch->Vertices[i].X);
                corner.Y = std::min(corner.Y, batch->Vertices[i].Y);
                v = std::min(v, batch->Vertices[i].V);
            }
            if (std::abs(v - sheetTop) < 1e-4f) corners.push_back(corner);
        }
    }
    return corners;
}

// A squad's car has a row of its own above the members: its picture named after the car's type,
// dimmed while the car is not chosen, with the face of its driver on it at half size.
TEST_F(StrategicMapScreenTest, TheSquadsPanelShowsTheCarWithItsDriver) {
    auto drawFrame = [&] {
        Installed<OverlayQueue>::Get().Clear();
        map->Draw(0);
    };
    drawFrame();
    GuiControl* portrait = map->SquadPortrait(squad->Id(), 0);
    ASSERT_NE(portrait, nullptr);
    const int membersWithoutCar = portrait->Y;
    EXPECT_EQ(map->SquadCarPicture(squad->Id()), nullptr);

    StratCar& car = squad->SetCarByName("Field Car");
    car.Selected = true;
    drawFrame();
    GuiControl* picture = map->SquadCarPicture(squad->Id());
    ASSERT_NE(picture, nullptr);
    TextureResource* carPicture = GetBmpTexture("CarPics\\Field Car.w9b", "HUD\\");
    ASSERT_NE(carPicture, nullptr);
    EXPECT_FALSE(carPicture->Failed);
    EXPECT_EQ(picture->Picture.Normal, carPicture);
    EXPECT_TRUE(picture->Hidden) << "the panel draws it over its row, the window's pass does not";
    EXPECT_EQ(picture->Y, membersWithoutCar);
    const TextureResource* row = GetBmpTexture("NewStratMap\\MercsFrame.w9b", "HUD\\");
    EXPECT_NEAR(portrait->Y - membersWithoutCar, row->Height, 1) << "the members move down a row";
    std::vector<Vector2> drawn = QueuedAt(carPicture);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_NEAR(drawn[0].X, picture->X, 1);
    EXPECT_NEAR(drawn[0].Y, picture->Y, 1);

    const Monster* driver = FindMonsterById(MonsterId(car.Driver));
    ASSERT_NE(driver, nullptr);
    ASSERT_NE(driver->FacePicture(), driver->FaceDisabledPicture());
    auto faceOnTheCar = [&](const TextureResource* face) {
        for (Vector2 at : QueuedAt(face))
            if (std::abs(at.X - (picture->X + 2 * ScreenScaleX())) < 1 &&
                std::abs(at.Y - (picture->Y + 2 * ScreenScaleY())) < 1)
                return true;
        return false;
    };
    const TextureResource* shadow = GetBmpTexture("NewStratMap\\MercShadow.w9b", "HUD\\");
    auto shadowed = [&] {
        for (Vector2 at : QueuedAt(shadow))
            if (std::abs(at.X - picture->X) < 1 && std::abs(at.Y - picture->Y) < 1) return true;
        return false;
    };
    EXPECT_TRUE(faceOnTheCar(driver->FacePicture()));
    EXPECT_FALSE(shadowed());
    car.Selected = false;
    drawFrame();
    EXPECT_TRUE(faceOnTheCar(driver->FaceDisabledPicture()));
    EXPECT_TRUE(shadowed());

    // A new car brings its own picture; the map opens with the car not chosen.
    squad->SetCarByName("Lorry");
    drawFrame();
    ASSERT_NE(map->SquadCarPicture(squad->Id()), nullptr);
    EXPECT_EQ(map->SquadCarPicture(squad->Id())->Picture.Normal,
              GetBmpTexture("CarPics\\Lorry.w9b", "HUD\\"));
    squad->Car()->Selected = true;
    game.Press(VirtualKey::Escape);
    game.RunFrames(1);
    ASSERT_TRUE(SwitchScreen(ScreenId::StrategicMap));
    game.RunFrames(1);
    EXPECT_FALSE(squad->Car()->Selected);
}

// While enemies stand in the sector, the map takes along on a journey only the members who wait
// at a way out of it.
TEST_F(StrategicMapScreenTest, AmongEnemiesOnlyTheMembersAtAWayOutAreChosenToTravel) {
    game.Press(VirtualKey::Escape);
    game.RunFrames(1);
    ASSERT_TRUE(FindGameMode()->Is(ScreenId::MainHud));
    ASSERT_GE(patrolSide, 0);
    Sides()->SetRelation(Sides()->LocalSide(), patrolSide, Relation::Enemy);
    ASSERT_FALSE(LivingEnemiesOfPlayer().empty());
    StratSector* village = StrategicWorld()->Sector(CurrentLevel()->SectorIndex());
    ASSERT_NE(village, nullptr);
    ASSERT_FALSE(village->ExitPoints.empty());
    const std::vector<int> members = squad->Members();
    ASSERT_GE(members.size(), 2u);
    const Vector3 wayOut = ExitCentre(village->ExitPoints.front());
    for (int member : members) {
        Monster* character = FindMonsterById(MonsterId(member));
        ASSERT_NE(character, nullptr);
        character->SetPosition(member == members.front() ? wayOut : wayOut + Vector3{0, 0, 60});
        ASSERT_EQ(FindLoadedSectorExitArea(character->Position()) != nullptr,
                  member == members.front());
    }
    ASSERT_TRUE(SwitchScreen(ScreenId::StrategicMap));
    game.RunFrames(1);
    EXPECT_TRUE(squad->Selected);
    EXPECT_TRUE(squad->SelectedForTravel(members.front()));
    for (std::size_t i = 1; i < members.size(); ++i)
        EXPECT_FALSE(squad->SelectedForTravel(members[i])) << members[i];

    game.Press(VirtualKey::Escape);
    game.RunFrames(1);
    FindMonsterById(MonsterId(members.front()))->SetPosition(wayOut + Vector3{0, 0, 60});
    ASSERT_TRUE(SwitchScreen(ScreenId::StrategicMap));
    game.RunFrames(1);
    EXPECT_FALSE(squad->Selected);
}

// The map and the character screen hand each other the pause that the game had before them, so
// that the way back through both leaves the game paused as it was.
TEST_F(StrategicMapScreenTest, TheMapAndTheCharacterScreenGiveBackThePauseTheGameHadBefore) {
    game.Press(VirtualKey::Escape);
    game.RunFrames(1);
    ASSERT_TRUE(FindGameMode()->Is(ScreenId::MainHud));
    PauseState& pause = *FindPause();
    pause.SetHardPause(true);
    for (ScreenId screen :
         {ScreenId::StrategicMap, ScreenId::CharacterInfo, ScreenId::StrategicMap}) {
        ASSERT_TRUE(SwitchScreen(screen));
        game.RunFrames(2);
        ASSERT_TRUE(FindGameMode()->Is(screen));
        EXPECT_FALSE(pause.HardPause()) << static_cast<int>(screen);
        EXPECT_TRUE(pause.AutoPause()) << static_cast<int>(screen);
    }
    game.Press(VirtualKey::Escape);
    game.RunFrames(1);
    ASSERT_TRUE(FindGameMode()->Is(ScreenId::MainHud));
    EXPECT_TRUE(pause.HardPause());
    EXPECT_FALSE(pause.AutoPause());
}

TEST_F(StrategicMapScreenTest, TheMessageLogStandsUnderTheMap) {
    AddStrategicMessage("Squad 2 destroyed");
    const TextList& log = FindStrategicMapValues()->Messages;
    ASSERT_GT(log.LineCount(), 0);
    EXPECT_EQ(log.Lines().back().Source, "Squad 2 destroyed");
    const GuiControl& area = *map->MapArea();
    EXPECT_GE(log.X, area.X);
    EXPECT_GE(log.Y, area.Y + area.Height - 2);
    EXPECT_LE(log.Y + log.Height, ScreenHeight());
}

TEST_F(StrategicMapScreenTest, TimeOfDayShortensSightAtNight) {
    struct Case {
        int Hour, Minute;
        float Factor;
    };
    for (Case c : {Case{5, 59, 2}, Case{6, 0, 2.5f}, Case{8, 0, 1.5f}, Case{9, 0, 1},
                   Case{20, 0, 1}, Case{22, 0, 2}, Case{22, 59, 2.4917f}, Case{23, 0, 2}}) {
        EXPECT_NEAR(TimeOfDaySightFactor(c.Hour, c.Minute), c.Factor, 1e-3)
            << c.Hour << ":" << c.Minute;
    }
}

TEST_F(StrategicMapScreenTest, TheSectorPanelShowsTheLoadedSector) {
    ClickControl(*map->ModeButton(MapInfoMode::Sector));
    EXPECT_EQ(map->InfoMode(), MapInfoMode::Sector);
    ASSERT_GT(map->SectorDescription().LineCount(), 0);
    StratSector* village = StrategicWorld()->Sector(CurrentLevel()->SectorIndex());
    ASSERT_NE(village, nullptr);
    EXPECT_NE(
        map->SectorDescription().Lines().front().Source.find(village->Description.substr(0, 10)),
        std::string::npos);
    // Under the description a line and a game tip, unless the console turned tips off.
    ASSERT_EQ(map->SectorDescription().LineCount(), 3);
    ConsoleVars().ShowTips = 0;
    map->ForgetLevelPicture();
    game.RunFrames(1);
    EXPECT_EQ(map->SectorDescription().LineCount(), 1);
    ConsoleVars().ShowTips = 1;
    // Tab goes on to the squads panel from the sector panel.
    game.Press(VirtualKey::Tab);
    game.RunFrames(1);
    EXPECT_EQ(map->InfoMode(), MapInfoMode::Squads);
}

TEST_F(StrategicMapScreenTest, TheQuestsPanelListsWhatTheQuestProgramDescribes) {
    ClickControl(*map->ModeButton(MapInfoMode::Quests));
    EXPECT_EQ(map->InfoMode(), MapInfoMode::Quests);
    // The campaign's three goals: the village, and the militia's two sectors beyond it; the
    // quest described first lies last.
    ASSERT_EQ(map->QuestCount(), 3);
    GuiControl* quest = map->QuestButton(2);
    ASSERT_NE(quest, nullptr);
    EXPECT_FALSE(quest->Hidden);
    // Held with the right button, the quest shows its description.
    int x, y;
    Centre(*quest, x, y);
    game.Events().Push(MouseEvent{MouseMessage::Move, x, y});
    game.Events().Push(MouseEvent{MouseMessage::RightDown, x, y});
    game.RunFrames(1);
    std::string text;
    for (const TextList::Line& line : map->QuestText().Lines()) text += line.Source + "|";
    EXPECT_NE(text.find("Free Ashgrove"), std::string::npos) << text;
    EXPECT_NE(text.find("Sector: Village"), std::string::npos) << text;
    EXPECT_NE(text.find("militia still holds"), std::string::npos) << text;
    game.Events().Push(MouseEvent{MouseMessage::RightUp, x, y});
    game.RunFrames(1);
    // Asked again, the program describes its quests once more, and nothing is left selected.
    ClickControl(*map->ModeButton(MapInfoMode::Squads));
    ClickControl(*map->ModeButton(MapInfoMode::Quests));
    EXPECT_EQ(map->QuestCount(), 3);
}

TEST(SectorMapTablesTest, LevelPositionsMapOntoThePicture) {
    SectorMapTables tables;
    // Without parameters and without a level the plan spans -100..100, x running right to left.
    Vector2 topLeft = tables.LevelToPicture({100, 0, -100}, 0);
    Vector2 bottomRight = tables.LevelToPicture({-100, 0, 100}, 0);
    EXPECT_FLOAT_EQ(topLeft.X, 0);
    EXPECT_FLOAT_EQ(topLeft.Y, 0);
    EXPECT_FLOAT_EQ(bottomRight.X, 1);
    EXPECT_FLOAT_EQ(bottomRight.Y, 1);
    // With a level, by its half extent.
    Vector2 corner = tables.LevelToPicture({-60, 0, 60}, 60);
    EXPECT_FLOAT_EQ(corner.X, 1);
    EXPECT_FLOAT_EQ(corner.Y, 1);
}

}  // namespace
}  // namespace w9
