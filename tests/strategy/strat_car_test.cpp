// A squad's car: its type from the car types' file, the pace it gives the squad on the map, the
// trunk and its trades, and the car's place in the squad's save record.
#include "strategy/squads/strat_car.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ai/squad_ai.h"
#include "core/base/installed.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "items/item.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/roster/sector_roster.h"
#include "strategy/ai_manager.h"
#include "strategy/strat_squad.h"
#include "strategy/strategic_game.h"
#include "strategy/strategic_time.h"
#include "strategy/strategic_world.h"
#include "support/quest_records.h"
#include "world/game_mode.h"

namespace w9::test {
namespace {

constexpr const char* CarTypes = R"(
CAR "Field Car" ObjFile "jeep.act" MaxSpeed 140 Camouflage 30 Allertness 40 Stamina 90
  PassabilityLimit 40 MaxWeight 2
CAR "Lorry" ObjFile "truck.act" MaxSpeed 110 Camouflage 15 Allertness 30 Stamina 95
  PassabilityLimit 100 MaxWeight 600
END
CAR "After the end" ObjFile "x.act" MaxSpeed 1 Camouflage 1 Allertness 1 Stamina 1
  PassabilityLimit 1 MaxWeight 1
)";

CarType TypeNamed(const char* name) {
    TextReader reader = TextReader::OverMemory(CarTypes);
    return ReadCarType(reader, name);
}

TEST(CarTypes, AreFoundByTheirExactNameBeforeTheEnd) {
    CarType lorry = TypeNamed("Lorry");
    EXPECT_EQ(lorry.ObjectFile, "truck.act");
    EXPECT_FLOAT_EQ(lorry.MaxSpeed, 110);
    EXPECT_FLOAT_EQ(lorry.Camouflage, 15);
    EXPECT_FLOAT_EQ(lorry.Alertness, 30);
    EXPECT_FLOAT_EQ(lorry.Stamina, 95);
    EXPECT_FLOAT_EQ(lorry.PassabilityLimit, 100);
    EXPECT_FLOAT_EQ(lorry.MaxWeight, 600);
    for (const char* missing : {"lorry", "After the end", "Tank"}) {
        CarType none = TypeNamed(missing);
        EXPECT_TRUE(none.ObjectFile.empty()) << missing;
        EXPECT_FLOAT_EQ(none.MaxSpeed, 0) << missing;
    }
}

std::unique_ptr<Item> Weighing(const ItemType& type) { return std::make_unique<Item>(type); }

TEST(CarTrunk, TakesItemsUntilFullAndTradesOnCopies) {
    const ItemType kilo{.Name = "Kilo", .Kind = ItemKind::Other, .Weight = 1000};
    const ItemType feather{.Name = "Feather", .Kind = ItemKind::Other, .Weight = 0};
    StratCar car("Field Car", TypeNamed("Field Car"));  // holds 2 kg
    std::unique_ptr<Item> first = Weighing(kilo);
    Item* firstItem = first.get();
    ASSERT_TRUE(car.AddToTrunk(first, 0));
    EXPECT_EQ(first, nullptr) << "the trunk owns it now";
    std::unique_ptr<Item> second = Weighing(kilo);
    ASSERT_TRUE(car.AddToTrunk(second, 2));
    std::unique_ptr<Item> light = Weighing(feather);
    EXPECT_FALSE(car.AddToTrunk(light, 0)) << "exactly full takes not even a feather";
    EXPECT_NE(light, nullptr);
    EXPECT_EQ(car.TrunkWeight(), 2000);
    EXPECT_EQ(car.CollectTrunkItems(0), std::vector<Item*>{firstItem});
    EXPECT_EQ(car.CollectTrunkItems(2).size(), 1u);

    // A cancelled trade leaves the trunk as it was.
    car.BeginTrade();
    EXPECT_EQ(car.Trunk().size(), 1u) << "only the unflagged item is offered";
    EXPECT_NE(car.Trunk()[0].Stored.get(), firstItem) << "as a copy";
    car.CancelTrade();
    ASSERT_EQ(car.Trunk().size(), 2u);
    EXPECT_EQ(car.Trunk()[1].Stored.get(), firstItem);

    std::unique_ptr<Item> out = car.RemoveFromTrunk(*firstItem);
    EXPECT_EQ(out.get(), firstItem);
    EXPECT_EQ(car.RemoveFromTrunk(*firstItem), nullptr) << "no longer in the trunk";
    EXPECT_TRUE(car.AddToTrunk(light, 0));

    // A committed trade keeps what the trade left in the trunk, a sale taken out and a purchase
    // put in, and brings back the items held out of it.
    car.BeginTrade();
    ASSERT_EQ(car.Trunk().size(), 1u);
    std::unique_ptr<Item> sold = car.RemoveFromTrunk(*car.Trunk()[0].Stored);
    ASSERT_NE(sold, nullptr);
    std::unique_ptr<Item> bought = Weighing(feather);
    Item* boughtItem = bought.get();
    ASSERT_TRUE(car.AddToTrunk(bought, 0));
    car.CommitTrade();
    ASSERT_EQ(car.Trunk().size(), 2u);
    EXPECT_EQ(car.Trunk()[0].Stored->Type().Name, "Kilo");
    EXPECT_EQ(car.Trunk()[0].Flag, 1);
    EXPECT_EQ(car.Trunk()[1].Stored.get(), boughtItem);
    EXPECT_EQ(car.Trunk()[1].Flag, 0);
    EXPECT_FALSE(car.Trading());
}

class SquadCarTest : public ::testing::Test {
protected:
    QuestRecords m_QuestRecords;
    Installed<StrategicGame> m_Strategy;
    void SetUp() override {
        CreateStrategicWorld();
        CreateAiManager();
        StratWorld& world = *StrategicWorld();
        for (int x = 0; x < TerrainCells; ++x)
            for (int y = 0; y < TerrainCells; ++y) world.Terrain().SetCell(x, y, 200, 100);
    }
    void TearDown() override {
        ClearStratSquads();
        FreeSectorActorList();
        DeleteAiManager();
        DeleteStrategicWorld();
    }

    StratSquad& SquadOf(std::vector<float> energies) {
        StratSquad& squad = AddStratSquad(std::make_unique<StratSquad>(false, 100, 100));
        for (float energy : energies) {
            Monster& character = m_Registry->Create({}, "Merc", true);
            character.Skills()[Skill::STM] = 60;
            character.Skills()[Skill::DXT] = 40;
            character.Skills()[Skill::CAM] = 50;
            character.Body().StrategicEnergy = energy;
            SectorActorEntry entry;
            entry.Id = character.Id();
            SectorActors().Add(std::move(entry));
            squad.AddMemberAtEnd(character.Id().Value);
        }
        return squad;
    }

    Installed<GameMode> m_Mode;
    Installed<SectorRoster> m_Roster;
    Installed<MonsterRegistry> m_Registry;
};

TEST_F(SquadCarTest, ACarSetsTheSquadsPaceAndTheRestedestDrives) {
    StratSquad& squad = SquadOf({40, 90, 60});
    squad.UpdateStats();
    const float walking = squad.CurSpeed;
    const float walkingCamouflage = squad.CurCamouflage;
    Vector2 walk = squad.GetVelocity({300, 100}, {100, 100});

    squad.SetCar(std::make_unique<StratCar>("Field Car", TypeNamed("Field Car")));
    ASSERT_NE(squad.Car(), nullptr);
    EXPECT_EQ(squad.Car()->Driver, squad.Members()[1]) << "the most strategic energy";
    EXPECT_FLOAT_EQ(squad.CurSpeed, 140);
    EXPECT_GT(squad.CurSpeed, walking);
    EXPECT_FLOAT_EQ(squad.CurStamina, 90);
    EXPECT_FLOAT_EQ(squad.CurCamouflage, std::min(walkingCamouflage, 30.0f));
    Vector2 drive = squad.GetVelocity({300, 100}, {100, 100});
    EXPECT_NEAR(drive.X / walk.X, 140 / walking, 1e-4f);

    // Ground rougher than the car drives on stops it; ground just above its limit slows it.
    StratWorld& world = *StrategicWorld();
    world.Terrain().SetCell(TerrainCell(100), TerrainCell(100), 39, 100);
    Vector2 stuck = squad.GetVelocity({300, 100}, {100, 100});
    world.Terrain().SetCell(TerrainCell(100), TerrainCell(100), 70, 100);
    Vector2 slowed = squad.GetVelocity({300, 100}, {100, 100});
    EXPECT_NEAR(stuck.X, 140 * 20 / 3000.0f * MovingCoef(), 1e-9f) << "the map's floor of 20";
    EXPECT_NEAR(slowed.X, 140 * 60 / 3000.0f * MovingCoef(), 1e-9f) << "2 x 70 - 2 x 40";

    // A car type that the file lacks cannot move, and the route estimate still ends.
    squad.SetCar(std::make_unique<StratCar>("Tank", TypeNamed("Tank")));
    EXPECT_FLOAT_EQ(squad.CurSpeed, 0);
    squad.SetRoute({StratWaypoint{400, 100, true}});
    EXPECT_GE(squad.PathLength, 0);
}

TEST_F(SquadCarTest, TheSaveRecordKeepsTheCarItsPlaceAndTrunk) {
    StratSquad& squad = SquadOf({50});
    squad.SetCar(std::make_unique<StratCar>("Lorry", TypeNamed("Lorry")));
    squad.Car()->Health = 75;
    squad.Car()->ArmourCoefficient = 0.5f;
    squad.Car()->Transform.SetTranslation({3, 4, 5});
    TextStream out = TextStream::Deferred();
    squad.Write(out);
    const std::string record(out.Text());
    EXPECT_NE(record.find("CAR"), std::string::npos);

    auto read = std::make_unique<StratSquad>(false, 0, 0);
    TextReader reader = TextReader::OverMemory(record);
    read->Read(reader);
    ASSERT_NE(read->Car(), nullptr);
    EXPECT_EQ(read->Car()->Name(), "Lorry");
    EXPECT_FLOAT_EQ(read->Car()->Health, 75);
    EXPECT_FLOAT_EQ(read->Car()->ArmourCoefficient, 0.5f);
    EXPECT_FLOAT_EQ(read->Car()->Transform.M[3][1], 4);
    EXPECT_EQ(read->Members(), squad.Members()) << "the record goes on after the car";

    // A record without the car's placement keeps the default one.
    std::string placeless = record;
    std::size_t pos = placeless.find("Pos", placeless.find("CAR"));
    std::size_t health = placeless.find("Health", pos);
    placeless.erase(pos, health - pos);
    TextReader second = TextReader::OverMemory(placeless);
    auto again = std::make_unique<StratSquad>(false, 0, 0);
    again->Read(second);
    ASSERT_NE(again->Car(), nullptr);
    EXPECT_FLOAT_EQ(again->Car()->Transform.M[3][1], 0);
    EXPECT_FLOAT_EQ(again->Car()->Health, 75);
}

}  // namespace
}  // namespace w9::test
