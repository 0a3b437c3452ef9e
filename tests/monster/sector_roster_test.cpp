#include "monster/roster/sector_roster.h"

#include <gtest/gtest.h>

#include "core/base/installed.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "monster/files/monster_refs.h"
#include "monster/files/placed_groups.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "multiplayer/side_manager.h"
#include "quest/quest_groups.h"
#include "save/load_fixups.h"
#include "strategy/strategic_game.h"
#include "support/quest_records.h"

namespace w9 {
namespace {

class Roster : public ::testing::Test {
protected:
    test::QuestRecords m_QuestRecords;  // before the characters, whose going they hear of
    Installed<StrategicGame> m_Strategy;
    SectorActorEntry& Named(std::string_view name, bool owned = true) {
        Monster& character = m_Registry->Create({}, "Merc", true);
        character.SetName(name, true);
        SectorActorEntry entry;
        entry.Id = character.Id();
        entry.Owned = owned;
        return m_Roster->Add(std::move(entry));
    }

    Installed<SectorRoster> m_Roster;
    Installed<MonsterRegistry> m_Registry;
};

TEST_F(Roster, LooksUpByIdAndExactNameNewestFirst) {
    SectorActorEntry& dessa = Named("Dessa Marr");
    SectorActorEntry& oskar = Named("Oskar Lind", false);
    EXPECT_EQ(m_Roster->Entries().front().get(), &oskar);
    EXPECT_EQ(m_Roster->Find(dessa.Id), &dessa);
    EXPECT_EQ(m_Roster->FindByName("Oskar Lind"), &oskar);
    EXPECT_EQ(m_Roster->FindByName("oskar lind"), nullptr);
    EXPECT_EQ(m_Roster->Find(MonsterId(99)), nullptr);
    EXPECT_FALSE(m_Roster->HasPlayerSide());
    oskar.Character()->SetQuestSide(GlobalSide::Player);
    EXPECT_TRUE(m_Roster->HasPlayerSide());

    // A character deleted elsewhere is no longer found by name.
    m_Registry->RequestDelete(dessa.Id);
    m_Registry->DeleteRequested();
    EXPECT_EQ(m_Roster->FindByName("Dessa Marr"), nullptr);

    MonsterId kept = oskar.Id;
    m_Roster->Remove(dessa.Id);
    EXPECT_EQ(m_Roster->Entries().size(), 1u);
    m_Roster->Free();
    EXPECT_TRUE(m_Roster->Empty());
    m_Registry->DeleteRequested();
    EXPECT_NE(m_Registry->Find(kept), nullptr);  // the roster did not make it: it stays
}

TEST_F(Roster, FreeingDeletesTheCharactersTheRosterMade) {
    MonsterId made = Named("Tamsin Okoro").Id;
    m_Roster->Free();
    m_Registry->DeleteRequested();
    EXPECT_EQ(m_Registry->Find(made), nullptr);
}

TEST(RosterTasks, AWaitingTaskIsDroppedOnceAnotherOfTheWalkRan) {
    using Kind = RosterTaskKind;
    auto walk = [](std::deque<RosterTask> tasks) {
        WalkSectorTasks(tasks, [](const RosterTask& task) {
            if (task.Kind == int(Kind::WalkToPlace)) return TaskOutcome::Waits;
            if (task.Kind == int(Kind::Die)) return TaskOutcome::EndWalk;
            return TaskOutcome::Ran;
        });
        return tasks;
    };
    RosterTask goTo{int(Kind::WalkToPlace), 4};
    RosterTask nothing{int(Kind::Nothing), 0};
    RosterTask die{int(Kind::Die), 0};
    EXPECT_EQ(walk({goTo, nothing}), std::deque<RosterTask>{goTo});
    EXPECT_TRUE(walk({nothing, goTo}).empty());
    EXPECT_EQ(walk({die, nothing}), std::deque<RosterTask>{nothing});
}

TEST(RosterTasks, TaskLinesAndSideSlotsReadBack) {
    std::deque<RosterTask> tasks{{0, 5}, {5, 0}};
    TextStream out = TextStream::Deferred();
    WriteSectorTasks(out, tasks);
    SavedSideSlot{7, 2, 3}.Save(out);
    EXPECT_EQ(out.Text(), "\nTask  0 5 \nTask  5 0 7 2 3 ");
    TextReader in = TextReader::OverMemory(out.Text());
    EXPECT_EQ(ReadSectorTasks(in), tasks);
    EXPECT_EQ(SavedSideSlot::Load(in), (SavedSideSlot{7, 2, 3}));
}

TEST(RosterFiles, TheTutorialReadsItsOwnMainCharacter) {
    EXPECT_EQ(SectorActorFileName("mAIn", true), "Tutorial_Main");
    EXPECT_EQ(SectorActorFileName("Main", false), "Main");
    EXPECT_EQ(SectorActorFileName("Brenna", true), "Brenna");
}

TEST(DeadActors, ARecordReadsBackAndTheSectorMayBeMissing) {
    DeadActorRecord record{12, "Corvec Adeyemi", "Corvec", "Corvec", 4};
    TextStream out = TextStream::Deferred();
    record.Save(out);
    TextReader in = TextReader::OverMemory(out.Text());
    EXPECT_EQ(DeadActorRecord::Load(in), record);

    TextReader older =
        TextReader::OverMemory("GUMID 3 Name \"Ivo\" ININame \"Ivo\" FaceMapName \"Ivo\"");
    EXPECT_EQ(DeadActorRecord::Load(older).SectorId, -1);
}

TEST_F(Roster, CharacterReferencesReadBackDirectlyAndDeferred) {
    Installed<LoadFixupList> fixups;
    Monster& later = m_Registry->Create({}, "Merc", true);
    TextStream out = TextStream::Deferred();
    WriteMonsterRef(out, static_cast<const Monster*>(nullptr));
    WriteMonsterRef(out, &later);
    WriteMonsterRef(out, MonsterId(77));

    TextReader direct = TextReader::OverMemory(out.Text());
    EXPECT_EQ(ReadMonsterRef(direct), nullptr);
    EXPECT_EQ(ReadMonsterRef(direct), &later);
    EXPECT_EQ(ReadMonsterRef(direct), nullptr);

    // The registry resolves the deferred references; a corpse is found as well.
    later.Body().Health = 0;
    Monster* slots[3] = {&later, nullptr, &later};
    TextReader deferred = TextReader::OverMemory(out.Text());
    for (Monster*& slot : slots) {
        ReadMonsterRefDeferred(deferred, [&slot](Monster* found) { slot = found; });
    }
    EXPECT_EQ(slots[1], nullptr);  // nothing happens before the save is read
    ResolveLoadFixups(false);
    EXPECT_EQ(slots[0], nullptr);
    EXPECT_EQ(slots[1], &later);
    EXPECT_EQ(slots[2], nullptr);
}

TEST_F(Roster, APlacedCharacterReplacesTheLevelsOwnAtTheSameSpotOfTheSameRoom) {
    Installed<SideManager> sides;
    int guards = sides->AddSide(true);
    auto standing = [&](const Vector3& at, std::string_view room) -> MonsterId {
        Monster& character = m_Registry->Create(at, "Merc", true);
        character.SetSideIndex(guards);
        character.SetRoomName(std::string(room));
        return character.Id();
    };
    MonsterId placed = standing({5, 0, 5}, "Hall");
    MonsterId twin = standing({5.1f, 0, 5}, "Hall");
    MonsterId apart = standing({5.3f, 0, 5}, "Hall");
    MonsterId elsewhere = standing({5, 0, 5}, "Cellar");
    MonsterId named = standing({5, 0, 5.1f}, "Hall");
    SectorActorEntry entry;
    entry.Id = named;
    SectorActors().Add(std::move(entry));

    RemovePlacedDuplicates({placed});
    EXPECT_TRUE(m_Registry->Find(placed));  // it does not double itself
    EXPECT_FALSE(m_Registry->Find(twin));
    EXPECT_TRUE(m_Registry->Find(apart));
    EXPECT_TRUE(m_Registry->Find(elsewhere));
    EXPECT_TRUE(m_Registry->Find(named));  // the roster's characters stay
    SectorActors().Remove(named);
}

TEST_F(Roster, LeavingASectorThatIsNotLoadedKeepsTheSideAsASlot) {
    SectorActorEntry& nobody = Named("Ivo Brandt");
    RemoveFromSector(nobody, true);  // without a sector nothing changes
    EXPECT_TRUE(nobody.SideSlots.empty());

    SectorActorEntry& dessa = Named("Dessa Marr");
    dessa.Sector = 7;
    Monster& character = *dessa.Character();
    character.SetSideIndex(3);
    character.SetAssignedToGroup(2);
    RemoveFromSector(dessa, true);
    EXPECT_EQ(dessa.SideSlots, (std::vector<SavedSideSlot>{{7, 2, 3}}));
    EXPECT_EQ(dessa.Sector, -1);
    EXPECT_EQ(character.SideIndex(), NoSide);
    EXPECT_EQ(character.AssignedToGroup(), -1);
}

TEST_F(Roster, OrdersForASectorThePlayerIsNotInWaitAsTheOnlyTask) {
    SectorActorEntry& dessa = Named("Dessa Marr");
    SectorActorEntry& oskar = Named("Oskar Lind");
    dessa.Sector = 4;
    oskar.Sector = 5;
    dessa.Tasks = {{int(RosterTaskKind::Nothing), 0}, {int(RosterTaskKind::LeavePlayer), 0}};
    dessa.GoToCharacter(oskar, true);
    EXPECT_EQ(dessa.Tasks, (std::deque<RosterTask>{{3, oskar.Id.Value}}));
    dessa.Kill();
    EXPECT_EQ(dessa.Tasks, (std::deque<RosterTask>{{4, 0}}));
    EXPECT_FALSE(dessa.Character()->IsDead());
}

TEST_F(Roster, ATaskTakesAQuestGroupOutOfTheLevel) {
    SectorActorEntry& dessa = Named("Dessa Marr");
    Monster& guard = m_Registry->Create({}, "Merc", true);
    guard.SetSideIndex(1);
    QuestGroup& group = QuestGroups().NewGroup();
    const int id = group.Id;
    QuestGroups().Add(id, guard.Id().Value);
    dessa.Tasks = {{int(RosterTaskKind::RemoveQuestGroup), id}};
    RunSectorTasks(dessa);
    EXPECT_TRUE(dessa.Tasks.empty());
    EXPECT_FALSE(m_Registry->Find(guard.Id()));
    EXPECT_FALSE(QuestGroups().Find(id));  // the emptied group goes
}

TEST_F(Roster, AHiredCharacterJoinsTheLocalSideWithItsSkillsAsItsFirstAndTheHerosAttitudes) {
    Installed<SideManager> sides;
    int village = sides->AddSide(true);
    Monster& hero = m_Registry->Create({}, "Merc", true);
    ASSERT_EQ(hero.Id(), MonsterId(0));
    hero.SetAttitudeToSide(GlobalSide::Side5, Relation::Enemy);
    SectorActorEntry heroEntry;
    heroEntry.Id = hero.Id();
    SectorActors().Add(std::move(heroEntry));
    SectorActorEntry& ivo = Named("Ivo Brandt");
    Monster& recruit = *ivo.Character();
    recruit.SetQuestSide(GlobalSide::Merc);
    recruit.SetSideIndex(village);
    recruit.Actions().push_back(ActionNode{action::Wait{}});
    // A skill a quest raised before the hiring stays, and what he learns is counted from it.
    recruit.Skills().InitialValues[int(Skill::SHT)] = 40;
    recruit.Skills()[Skill::SHT] = 55;

    ivo.JoinPlayer();
    EXPECT_EQ(recruit.Skills()[Skill::SHT], 55);
    EXPECT_EQ(recruit.Skills().Initial(Skill::SHT), 55);
    EXPECT_TRUE(recruit.TempNpc);
    EXPECT_EQ(recruit.QuestSide(), GlobalSide::Player);
    EXPECT_EQ(recruit.SideIndex(), sides->LocalSide());
    EXPECT_TRUE(recruit.Actions().empty());
    EXPECT_EQ(recruit.AttitudeTo(GlobalSide::Side5), Relation::Enemy);
    SectorActors().Remove(hero.Id());
}

}  // namespace
}  // namespace w9
