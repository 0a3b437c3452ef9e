// A squad's car in the village: it stands in the level as a scene object under the squad's id
// plus 10000, by the way the squad came in, and quests can place objects of their own.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "control/talk.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "level/objects/scene_object.h"
#include "quest/game_functions.h"
#include "quest/quest_state.h"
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
