// A squad's car in the village: it stands in the level as a scene object under the squad's id
// plus 10000, by the way the squad came in, and quests can place objects of their own.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/application.h"
#include "control/controller/player_controller.h"
#include "control/inventory/carried_item.h"
#include "control/inventory/ground_window.h"
#include "control/inventory/item_panels.h"
#include "control/talk.h"
#include "items/item.h"
#include "items/item_database.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "level/objects/scene_object.h"
#include "menus/ingame/context_entries.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "quest/game_functions.h"
#include "quest/quest_state.h"
#include "render/textures/texture_cache.h"
#include "save/game_entry.h"
#include "strategy/squads/strat_car.h"
#include "strategy/strat_squad.h"
#include "support/harness.h"
#include "support/village_campaign.h"

namespace w9 {
namespace {

class SquadCarTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(StartVillageCampaign(game)); }

    GameHarness game{BakedGameOptions()};
};

TEST_F(SquadCarTest, TheSquadsCarStandsInTheLevelAndTakesItsPlaceFromTheLevel) {
    ASSERT_FALSE(StratSquads().empty());
    StratSquad& squad = *StratSquads().front();
    Level* level = CurrentLevel();
    ASSERT_EQ(squad.SectorId, level->SectorIndex());

    StratCar& car = squad.SetCarByName("Field Car");
    EXPECT_FLOAT_EQ(car.Type().MaxSpeed, 140) << "the starter data's car types";
    EXPECT_EQ(car.Type().ObjectFile, "jeep.act");
    EXPECT_NE(car.Driver, -1);
    squad.CreateCarObject();
    SceneObject* object = level->FindSceneObject(squad.Id() + CarObjectIdBase);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->File(), "jeep.act");
    EXPECT_EQ(object->State, SceneObject::CarState);
    EXPECT_FLOAT_EQ(object->Position.X, car.Transform.M[3][0]);
    EXPECT_FLOAT_EQ(object->Position.Z, car.Transform.M[3][2]);

    // A new car takes the object of its model that the level has, and the old car's place;
    // the old car's object stays where the new one stood, as an object like any other.
    const Vector3 oldPlace = object->Position;
    SceneObject& lorry = level->LoadSceneObject(-1, "truck.act", Matrix4::Translation({5, 0, 6}));
    const int lorryId = lorry.Id();
    squad.SetCarByName("Lorry");
    EXPECT_EQ(lorry.Id(), squad.Id() + CarObjectIdBase);
    EXPECT_EQ(lorry.State, SceneObject::CarState);
    EXPECT_FLOAT_EQ(lorry.Position.X, oldPlace.X);
    EXPECT_EQ(object->State, 0);
    EXPECT_NE(object->Id(), lorryId);
    EXPECT_NE(object->Id(), squad.Id() + CarObjectIdBase);
    EXPECT_FLOAT_EQ(object->Position.X, 5);
    PlayUnpaused(game, 2);
}

TEST_F(SquadCarTest, ALoadedGameHasTheCarsOfTheSquadsInTheLevel) {
    ASSERT_FALSE(StratSquads().empty());
    StratSquad& squad = *StratSquads().front();
    squad.SetCarByName("Field Car");
    squad.CreateCarObject();
    const int carId = squad.Id() + CarObjectIdBase;
    ASSERT_NE(CurrentLevel()->FindSceneObject(carId), nullptr);
    const Vector3 place = CurrentLevel()->FindSceneObject(carId)->Position;
    ASSERT_TRUE(SaveGame("Car", SaveKind::Quick));
    ASSERT_TRUE(game.App().PostLoadGame("FastSave1.nsv"));
    game.RunFrames(1);
    ASSERT_TRUE(game.App().GameInProgress());
    const SceneObject* car = CurrentLevel()->FindSceneObject(carId);
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->File(), "jeep.act");
    EXPECT_EQ(car->State, SceneObject::CarState);
    EXPECT_TRUE(VectorsWithin(car->Position, place, 1e-3f));
}

TEST_F(SquadCarTest, TheGroundWindowOpensTheTrunkOfACarNearByAndFillsAndEmptiesIt) {
    ASSERT_FALSE(StratSquads().empty());
    StratSquad& squad = *StratSquads().front();
    Monster* hero = MainSelectedCharacter();
    PlayerController* controller = FindPlayerController();
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(controller, nullptr);
    squad.SetCarByName("Field Car");
    squad.CreateCarObject();
    const SceneObject* object = CurrentLevel()->FindSceneObject(squad.Id() + CarObjectIdBase);
    ASSERT_NE(object, nullptr);
    auto stored = std::make_unique<Item>(*FindItemTypeByName("AR-7 Magazine"));
    const Item* magazine = stored.get();
    ASSERT_TRUE(squad.Car()->AddToTrunk(stored, 0));

    // Far from the car the window does not list it.
    hero->SetPosition(object->Position + Vector3{30, 0, 0});
    for (const GroundEntry& entry : CollectGroundEntries(*hero, {}, squad.Id())) {
        EXPECT_EQ(entry.CarSquad, -1);
    }
    hero->SetPosition(object->Position + Vector3{2, 0, 0});
    CurrentItemPanels()->SetGroundOpen(true);
    game.RunFrames(1);
    GroundWindow* ground = CurrentItemPanels()->Ground();
    ASSERT_NE(ground, nullptr);
    auto carRow = [&] {
        const std::vector<GroundEntry>& rows = ground->Entries();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].What == GroundEntry::Kind::Car) return static_cast<int>(i);
        }
        return -1;
    };
    const int row = carRow();
    ASSERT_GE(row, 0);
    // The car's row shows the car's own picture, named after its type.
    const TextureResource* picture = GetTexture(squad.Car()->GroundPictureName());
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(picture->Failed);
    EXPECT_GT(picture->Width, picture->Height);
    ASSERT_TRUE(ground->Take(row));
    EXPECT_EQ(ground->OpenedCar(), squad.Id());
    ASSERT_EQ(ground->Entries().size(), static_cast<std::size_t>(row) + 2);
    EXPECT_EQ(ground->Entries()[row + 1].Shown, magazine);

    // The magazine onto the cursor and out of the trunk, then back in through the open trunk.
    ASSERT_TRUE(ground->Take(row + 1));
    EXPECT_EQ(ItemOnCursor(), magazine);
    EXPECT_TRUE(squad.Car()->Trunk().empty());
    ASSERT_TRUE(ground->DropTarget().DropCarried(*controller, 0, 0));
    EXPECT_EQ(ItemOnCursor(), nullptr);
    ASSERT_EQ(squad.Car()->Trunk().size(), 1u);
    EXPECT_EQ(squad.Car()->Trunk()[0].Stored.get(), magazine);
    game.RunFrames(1);
}

TEST_F(SquadCarTest, AMercenaryRowOffersTheWheelOfTheSquadsCarToOneWhoDoesNotDrive) {
    ASSERT_FALSE(StratSquads().empty());
    StratSquad& squad = *StratSquads().front();
    ASSERT_GE(squad.MemberCount(), 2);
    auto offersWheel = [](Monster& member) {
        for (const MenuEntry& entry : BuildMercenaryMenu(&member, true))
            if (entry.Command == MenuCommand::DriveCar) return true;
        return false;
    };
    Monster* first = FindMonsterById(MonsterId{squad.Members()[0]});
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(offersWheel(*first));  // no car yet
    squad.SetCarByName("Field Car");
    for (int id : squad.Members()) {
        Monster* member = FindMonsterById(MonsterId{id});
        ASSERT_NE(member, nullptr);
        EXPECT_EQ(offersWheel(*member), squad.Car()->Driver != id) << member->Name();
    }
    int other = squad.Members()[0] == squad.Car()->Driver ? squad.Members()[1] : squad.Members()[0];
    Monster* passenger = FindMonsterById(MonsterId{other});
    EXPECT_TRUE(CarryOutMercenaryCommand(MenuCommand::DriveCar, *passenger));
    EXPECT_EQ(squad.Car()->Driver, other);
    EXPECT_FALSE(offersWheel(*passenger));
}

TEST_F(SquadCarTest, AQuestGivesTheTalkingMercenarysSquadACar) {
    ASSERT_FALSE(StratSquads().empty());
    StratSquad& squad = *StratSquads().front();
    ASSERT_FALSE(squad.Members().empty());
    std::vector<ScriptValue> values{ScriptValue(std::string_view("Lorry"))};
    ScriptValue result;
    UserFunc(Quests(), 120, ScriptArguments(values), result);
    EXPECT_EQ(squad.Car(), nullptr) << "no talk runs";

    TalkRecord* talk = FindTalkRecord();
    ASSERT_NE(talk, nullptr);
    talk->Speaker = MonsterId(squad.Members().front());
    talk->Running = true;
    UserFunc(Quests(), 120, ScriptArguments(values), result);
    talk->Running = false;
    ASSERT_NE(squad.Car(), nullptr);
    EXPECT_EQ(squad.Car()->Name(), "Lorry");
    EXPECT_FLOAT_EQ(squad.CurSpeed, 110);
}

TEST_F(SquadCarTest, AQuestPlacesAnObjectTurnedByHalfDegrees) {
    Level* level = CurrentLevel();
    const std::size_t before = level->SceneObjectList().size();
    std::vector<ScriptValue> values{ScriptValue(std::string_view("barrel.act")), ScriptValue(3),
                                    ScriptValue(0), ScriptValue(4), ScriptValue(180)};
    ScriptValue result;
    UserFunc(Quests(), 129, ScriptArguments(values), result);
    ASSERT_EQ(level->SceneObjectList().size(), before + 1);
    const SceneObject& barrel = *level->SceneObjectList().back();
    EXPECT_EQ(barrel.File(), "barrel.act");
    EXPECT_FLOAT_EQ(barrel.Position.X, 3);
    EXPECT_FLOAT_EQ(barrel.Position.Z, 4);
    // 180 half degrees: a quarter turn about the vertical, as near as the game's unit comes.
    EXPECT_NEAR(std::abs(barrel.World.M[0][0]), 0, 1e-4f);
    EXPECT_NEAR(std::abs(barrel.World.M[0][2]), 1, 1e-4f);

    values[0] = ScriptValue(std::string_view("..\\barrel.act"));
    UserFunc(Quests(), 129, ScriptArguments(values), result);
    EXPECT_EQ(level->SceneObjectList().size(), before + 1) << "a name leaving the folder";
}

}  // namespace
}  // namespace w9
