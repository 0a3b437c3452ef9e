// The player's squads with real characters: what travel does to them, whether they may depart
// and whom they must leave behind, their save record and the sighting of their mirror squads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ai/squad_ai.h"
#include "core/base/installed.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "core/settings/local_strings.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/roster/sector_roster.h"
#include "strategy/ai_manager.h"
#include "strategy/strat_squad.h"
#include "strategy/strategic_game.h"
#include "strategy/strategic_prompts.h"
#include "strategy/strategic_time.h"
#include "strategy/strategic_world.h"
#include "support/quest_records.h"
#include "world/game_mode.h"

namespace w9::test {
namespace {

class SquadMembersTest : public ::testing::Test {
protected:
    QuestRecords m_QuestRecords;
    Installed<StrategicGame> m_Strategy;
    void SetUp() override {
        CreateStrategicWorld();
        CreateAiManager();
        SetStrategicPromptHandler([this](const StrategicPrompt& prompt) {
            m_Told.push_back(prompt.TextId);
            return m_Answer;
        });
    }
    void TearDown() override {
        SetStrategicPromptHandler({});
        ClearStratSquads();
        FreeSectorActorList();
        DeleteAiManager();
        DeleteStrategicWorld();
    }

    // A character of the player's side, listed in the roster in the sector.
    Monster& Member(int id, int sector) {
        m_Registry->SetNextId(MonsterId(id));
        Monster& character = m_Registry->Create({}, "Merc", true);
        character.SetQuestSide(GlobalSide::Player);
        SectorActorEntry entry;
        entry.Id = character.Id();
        entry.Sector = sector;
        SectorActors().Add(std::move(entry));
        return character;
    }

    Installed<GameMode> m_Mode;
    Installed<SectorRoster> m_Roster;  // before the characters, as in the world
    Installed<MonsterRegistry> m_Registry;
    std::vector<int> m_Told;
    bool m_Answer = true;
};

TEST_F(SquadMembersTest, TravelTiresTheWalkersAndWearsTheirSuppliesAndHearing) {
    StratWorld& world = *StrategicWorld();
    for (int x = 0; x < TerrainCells; ++x)
        for (int y = 0; y < TerrainCells; ++y) world.Terrain().SetCell(x, y, 200, 100);
    Monster& walker = Member(4, -1);
    walker.Skills()[Skill::STM] = 60;
    walker.Skills()[Skill::DXT] = 40;
    walker.HearVisCam[0] = 0.00001f;
    StratSquad& squad = AddStratSquad(std::make_unique<StratSquad>(false, 100, 100));
    squad.AddMember(4);
    squad.UpdateStats();
    EXPECT_FLOAT_EQ(squad.CurStamina, 60);
    EXPECT_FLOAT_EQ(squad.CurSpeed, 0.75f * 60 + 0.25f * 40);  // skills of the real character

    // Walking (a waypoint ahead) at stamina 60 loses (0 x 0.0133 + 1) x 5 x s of energy.
    squad.TimeToNextRandomFight = 1e9f;
    squad.Holding = true;  // held: the squad does not move, but rests
    walker.Body().StrategicEnergy = 50;
    UpdateStrategicWorld(10000);  // one strategic time unit
    EXPECT_FLOAT_EQ(walker.Body().StrategicEnergy, 52.4f);
    squad.Holding = false;
    squad.Waypoints = {StratWaypoint{900, 900}};
    squad.State = SquadState::Travelling;
    UpdateStrategicWorld(10000);
    EXPECT_FLOAT_EQ(walker.Body().StrategicEnergy, 47.4f);
    // Supplies for (280 - 200) per unit, twice; hearing fades but not below 0.
    EXPECT_FLOAT_EQ(walker.ResourceDecreaseDuringSleep, 160);
    EXPECT_FLOAT_EQ(walker.HearVisCam[0], 0);

    // Asleep, the member stops what it was doing.
    walker.QueueAction(action::Wait{}, walker.Position(), walker.Position(), 5);
    squad.StartSleeping();
    EXPECT_TRUE(walker.Body().Sleeping);
    EXPECT_FALSE(walker.HasActions());
}

TEST_F(SquadMembersTest, MembersLeftBehindAreDismissedOnlyWhenThePlayerAgrees) {
    StratSector* farm = StrategicWorld()->CreateSector("Farm");
    ASSERT_NE(farm, nullptr);
    Member(5, -1);
    Monster& stayer = Member(6, farm->Id());
    StratSquad& squad = AddStratSquad(std::make_unique<StratSquad>(false, 100, 100));
    squad.SectorId = farm->Id();
    EXPECT_FALSE(squad.CanDepart());  // nobody to go
    squad.AddMember(5);
    squad.AddMember(6);
    EXPECT_TRUE(squad.CanDepart());
    EXPECT_TRUE(m_Told.empty());

    // The farm holds enemies now: the member there stays unless the player lets it go.
    farm->Leavable = false;
    m_Answer = false;
    EXPECT_FALSE(squad.CanDepart());
    EXPECT_EQ(m_Told, std::vector<int>{1001});
    m_Answer = true;
    EXPECT_TRUE(squad.CanDepart());

    // A hired hand is asked about by name; the player's own character is never left behind.
    m_Told.clear();
    stayer.TempNpc = true;
    EXPECT_TRUE(squad.CanDepart());
    EXPECT_EQ(m_Told, std::vector<int>{999});
    m_Told.clear();
    Member(0, farm->Id());
    squad.AddMember(0);
    EXPECT_FALSE(squad.CanDepart());
    EXPECT_EQ(m_Told, std::vector<int>{1002});
}

TEST_F(SquadMembersTest, ASectorIsNotFreeWhileACharacterThereIsTheEnemyOfThePlayer) {
    StratSector* farm = StrategicWorld()->CreateSector("Farm");
    ASSERT_NE(farm, nullptr);
    Member(0, -1);
    m_Registry->SetNextId(MonsterId(9));
    Monster& bandit = m_Registry->Create({}, "Merc", true);
    SectorActorEntry entry;
    entry.Id = bandit.Id();
    entry.Sector = farm->Id();
    SectorActors().Add(std::move(entry));
    bandit.SetAttitudeToSide(GlobalSide::Player, Relation::Friend);
    EXPECT_TRUE(farm->IsFreeOfEnemies());
    bandit.SetAttitudeToSide(GlobalSide::Player, Relation::Enemy);
    EXPECT_FALSE(farm->IsFreeOfEnemies());

    // Someone in a sector the player cannot enter freely cannot be marked available; someone in
    // no sector always can, and the flag is always cleared.
    SectorActorEntry& there = *SectorActors().Find(bandit.Id());
    EXPECT_FALSE(there.IsReachable());
    there.SetAvailable(true);
    EXPECT_FALSE(there.Available);
    SectorActorEntry& free = *SectorActors().Find(MonsterId(0));
    free.SetAvailable(true);
    EXPECT_TRUE(free.Available);
    free.SetAvailable(false);
    EXPECT_FALSE(free.Available);
}

TEST_F(SquadMembersTest, ASavedSquadKeepsItsRecordAndTakesItsIdInTheFreeTable) {
    Member(3, 2);
    auto saved = std::make_unique<StratSquad>(true, 120, 80, 10);
    saved->AddMember(3);
    saved->AddMember(44);  // not in the roster when read back
    saved->SetSelectedForTravel(3, true);
    saved->Waypoints = {StratWaypoint{130, 90, true}};
    saved->State = SquadState::Leaving;
    saved->SectorId = 2;
    saved->TimeToNextRandomFight = 7.5f;
    SelectStratSquad(saved->Id());
    TextStream out = TextStream::Deferred();
    saved->Write(out);
    std::string record(out.Text());
    ASSERT_EQ(saved->Id(), 0);
    int mirror = saved->MirrorSquad;
    saved.reset();  // its id is free again, its mirror gone

    // Squads 0 and 1 exist when the record of squad 0 is read into a third one (id 2).
    std::string text = record;
    AddStratSquad(std::make_unique<StratSquad>(false, 0, 0));
    AddStratSquad(std::make_unique<StratSquad>(false, 0, 0));
    auto read = std::make_unique<StratSquad>(false, 0, 0);
    ASSERT_EQ(read->Id(), 2);
    std::string changed = text.replace(text.find("ID  0"), 5, "ID 5");
    TextReader reader = TextReader::OverMemory(changed);
    read->Read(reader);
    EXPECT_EQ(read->Id(), 5);
    EXPECT_EQ(SelectedStratSquad(), 5);
    EXPECT_EQ(read->Members(), std::vector<int>{3});
    EXPECT_TRUE(read->SelectedForTravel(3));
    EXPECT_EQ(read->State, SquadState::InSector);  // leaving is stored as standing
    EXPECT_EQ(read->SectorId, 2);
    EXPECT_FLOAT_EQ(read->MovingType, 10);
    ASSERT_EQ(read->Waypoints.size(), 1u);
    EXPECT_TRUE(read->Waypoints[0].PlayerPlaced);
    EXPECT_FLOAT_EQ(read->TimeToNextRandomFight, 7.5f);
    EXPECT_EQ(read->MirrorSquad, -1);  // the mirror of that id is gone
    EXPECT_GE(mirror, 0);
    // The id it was made with is free, the one it read is taken.
    EXPECT_TRUE(IsSquadIdFree(2));
    EXPECT_FALSE(IsSquadIdFree(5));
    EXPECT_EQ(StratSquad(false, 0, 0).Id(), 2);
}

TEST_F(SquadMembersTest, MirrorSquadsSightComputerSquadsByTheirExposureAndAlertness) {
    StratWorld& world = *StrategicWorld();
    for (int x = 0; x < TerrainCells; ++x)
        for (int y = 0; y < TerrainCells; ++y) world.Terrain().SetCell(x, y, 200, 100);
    StratSquad& squad = AddStratSquad(std::make_unique<StratSquad>(true, 100, 100));
    StratAISquad* mirror = PlayerStratSide()->FindSquad(squad.MirrorSquad);
    ASSERT_NE(mirror, nullptr);
    EXPECT_FLOAT_EQ(mirror->Alertness, 20);
    mirror->Strength = 1;  // as for a squad of one
    StratSide& militia = *StrategicAi()->Side(1);
    // Two sectors keep the militia's squads on the map while the player has a squad.
    for (const char* name : {"Post", "Mill"}) {
        StratSector* sector = world.CreateSector(name);
        sector->OwnerSide = 1;
        sector->Income = 5;
    }
    // Range 100 x 20 / (163.333 - 44.4) + 10 = 26.8 world units.
    StratAISquad& near = militia.AddSquad(126, 100, 4);
    StratAISquad& far = militia.AddSquad(128, 100, 4);
    StrategicAi()->Update(0.001f);
    EXPECT_TRUE(near.SeenBy[0]);
    EXPECT_FALSE(far.SeenBy[0]);
    EXPECT_TRUE(mirror->SeenBy[1]);  // and the militia, as alert, sees the mirror

    // The mirror of a squad without members has no strength: the step removes it.
    StratSquad& empty = AddStratSquad(std::make_unique<StratSquad>(true, 300, 300));
    ASSERT_NE(PlayerStratSide()->FindSquad(empty.MirrorSquad), nullptr);
    StrategicAi()->Update(0.001f);
    EXPECT_EQ(PlayerStratSide()->FindSquad(empty.MirrorSquad), nullptr);
    EXPECT_EQ(PlayerStratSide()->FindSquad(squad.MirrorSquad), mirror);
    TextStream out = TextStream::Deferred();
    empty.Write(out);
    EXPECT_EQ(std::string(out.Text()).find("InstanceForAI_ID"), std::string::npos);
    TextStream kept = TextStream::Deferred();
    squad.Write(kept);
    EXPECT_NE(std::string(kept.Text()).find("InstanceForAI_ID"), std::string::npos);
}

// Texts of "local.txt" come from the game's data (and a modification may replace them): what they
// ask for is checked against what is given, and nothing else is read or written.
TEST(StrategicPrompts, LocalTextsFillOnlyThePlaceholdersTheirArgumentsFit) {
    Installed<StrategicGame> strategy;  // which keeps the handler
    Installed<LocalStringTable> texts;
    TextReader local = TextReader::OverMemory(
        "English 504 \"%s is worn out.\" 1047 \"Leave in %.0f s\" 508 \"Enter %s?\" "
        "965 \"%s%n%s\" 966 \"%d left\"");
    texts->Read(local);
    std::vector<std::string> shown;
    SetStrategicPromptHandler([&](const StrategicPrompt& prompt) {
        shown.push_back(prompt.Text);
        return true;
    });
    AskPlayer(PromptKind::YesNo, 504, "Dana");
    AskPlayer(PromptKind::Ok, 1047, 3.4f);
    AskPlayer(PromptKind::YesNo, 508, "Mill", " At its border.");
    AskPlayer(PromptKind::Ok, 965, "Dana");  // a text that would write through %n
    AskPlayer(PromptKind::Ok, 966, "Dana");  // a number asked for, a name given
    SetStrategicPromptHandler({});
    const std::vector<std::string> expected = {"Dana is worn out.", "Leave in 3 s",
                                               "Enter Mill? At its border.", "Dana%n%s", "%d left"};
    EXPECT_EQ(shown, expected);
}

}  // namespace
}  // namespace w9::test
