#include <gtest/gtest.h>

#include "core/base/installed.h"
#include "core/files/text_reader.h"
#include "core/settings/local_strings.h"
#include "gui/message_log.h"
#include "monster/character_fixture.h"
#include "monster/character_passes.h"
#include "monster/vitals/hit_messages.h"
#include "monster/world_facts.h"
#include "multiplayer/side_manager.h"
#include "world/command_queue.h"

namespace w9 {
namespace {

struct DeathTest : CharacterTest {
    // Carries out the queued deaths as the application does between frames.
    int RunCommands() {
        int deaths = 0;
        while (std::optional<Command> command = commands->TakeNext()) {
            if (command->Type != CommandType::CharacterDeath) continue;
            ProcessCharacterDeath(MonsterId{command->Key},
                                  std::get_if<DeathRecord>(&command->Payload));
            ++deaths;
        }
        return deaths;
    }

    Installed<CommandQueue> commands;
};

TEST_F(DeathTest, AFatalWoundEndsInOneDeathWithTheKillBookedOnce) {
    Monster& victim = Make();
    Monster& killer = Make();
    victim.Body().ApplyWound(killer.Id().Value, 5, BodyPart::Torso, 150, 0);
    victim.QueueAction(action::Wait{}, {}, {}, 5);
    victim.UpdateStatusEffects(0.1f);
    victim.UpdateStatusEffects(0.1f);  // already asked for: no second request
    // Someone else decides the same death before the command runs.
    victim.RequestDeath(&killer, 3);
    EXPECT_EQ(RunCommands(), 2);
    EXPECT_TRUE(m_Registry->IsCorpse(victim.Id()));
    EXPECT_EQ(killer.Stats().TotalKills(), 1);
    EXPECT_FLOAT_EQ(victim.Body().Health, -1);
    EXPECT_TRUE(victim.Body().Wounds.empty());
    EXPECT_FALSE(victim.HasActions());
    EXPECT_FALSE(victim.HasSide());
    // Killed out of every side's sight, the body is still seen by all.
    EXPECT_TRUE(victim.VisibleToSide(0) && victim.VisibleToSide(3) && victim.VisibleToSide(15));
    // The body stays: found among the corpses only.
    EXPECT_EQ(FindMonsterById(victim.Id()), nullptr);
    EXPECT_EQ(FindMonsterById(victim.Id(), true), &victim);
    // A corpse asks for nothing more.
    victim.RequestDeath(&killer, 0);
    EXPECT_EQ(RunCommands(), 0);
}

TEST_F(DeathTest, OnlyEnemiesOfTheLocalSideUseUpTheBeginnersHelp) {
    Installed<SideManager> sides;
    int local = sides->CreateLocalSide();
    int enemy = sides->AddSide(true);
    int friends = sides->AddSide(true);
    sides->SetRelation(local, enemy, Relation::Enemy);
    sides->SetRelation(local, friends, Relation::Friend);
    SetEnemyKillCountdown(1);
    Monster& ally = Make();
    ally.SetSideIndex(friends);
    ally.Die();
    RunCommands();
    EXPECT_EQ(BeginnerBonusKills(), 1);
    for (int i = 0; i < 2; ++i) {  // the second enemy finds the help used up: it stays at 0
        Monster& foe = Make();
        foe.SetSideIndex(enemy);
        foe.Die();
        RunCommands();
        EXPECT_EQ(BeginnerBonusKills(), 0);
    }
    SetEnemyKillCountdown(-2);
    EXPECT_EQ(BeginnerBonusKills(), 0);
}

// The log tells a death by how the player's side stood to the dead: an enemy's with its killer,
// "?" for a death without one (a script's, or a kill by someone already gone), an ally's
// without names, one of the player's own by name, a neutral's not at all.
TEST_F(DeathTest, TheLogTellsADeathByHowThePlayersSideStoodToTheDead) {
    Installed<SideManager> sides;
    int local = sides->CreateLocalSide();
    int enemy = sides->AddSide(true);
    int friends = sides->AddSide(true);
    int neutral = sides->AddSide(true);
    sides->SetRelation(local, enemy, Relation::Enemy);
    sides->SetRelation(local, friends, Relation::Friend);
    sides->SetRelation(local, neutral, Relation::Neutral);
    Installed<LocalStringTable> texts;
    TextReader wording = TextReader::OverMemory(
        R"(English 468 "%s killed an enemy." 470 "An ally has been killed." 472 "%s has been killed.")");
    texts->Read(wording);
    Installed<ConsoleInfo> log;
    log->Reset();
    Monster& rook = Make();
    rook.SetName("Rook");
    Monster& dead = Make();
    dead.SetName("Ivo");
    struct Case {
        int Side;
        const Monster* Killer;
        const char* Line;  // none: nothing is told
    };
    for (Case c :
         {Case{enemy, &rook, "Rook killed an enemy."}, Case{enemy, nullptr, "? killed an enemy."},
          Case{friends, &rook, "An ally has been killed."},
          Case{local, &rook, "Ivo has been killed."}, Case{neutral, &rook, nullptr}}) {
        std::size_t before = log->Lines().size();
        ReportDeath(dead, c.Killer, c.Side);
        if (!c.Line) {
            EXPECT_EQ(log->Lines().size(), before) << c.Side;
            continue;
        }
        ASSERT_EQ(log->Lines().size(), before + 1) << c.Line;
        EXPECT_EQ(log->Lines().back().Text, c.Line);
    }
}

TEST_F(DeathTest, ACorpseExpiresOnlyWithATimeOfDeath) {
    Monster& corpse = Make();
    corpse.SetDeathTime(0);
    EXPECT_FALSE(corpse.IsCorpseExpired());
    // Game time 0 without a clock: a death at -200000 s lies more than two days back.
    corpse.SetDeathTime(-200000.0f);
    EXPECT_FALSE(corpse.IsCorpseExpired());
    m_Registry->AddCorpse(corpse.Id());
    RemoveExpiredCorpses();
    EXPECT_TRUE(m_Registry->IsCorpse(corpse.Id()));
}

TEST_F(DeathTest, OthersForgetTheCharacterThatGoes) {
    Monster& gone = Make();
    Monster& shooter = Make();
    Monster& wounded = Make();
    wounded.Body().ApplyWound(gone.Id().Value, 5, BodyPart::Torso, 5, 5);
    FireRecord fire;
    fire.Target = gone.Id();
    shooter.QueueAction(action::FireAt{fire}, {}, {}, 1);
    wounded.Visibility().SeeMeInfo.push_back({gone.Id(), 1.0f});
    wounded.Visibility().SeeMeInfo.push_back({shooter.Id(), 1.0f});
    gone.RemoveAllReferences();
    EXPECT_EQ(wounded.Body().Wounds[0].Attacker, -1);
    EXPECT_FALSE(shooter.HasActions());
    // The one gone no longer notices anybody; the others still do.
    EXPECT_EQ(wounded.Visibility().Find(gone.Id()), nullptr);
    EXPECT_NE(wounded.Visibility().Find(shooter.Id()), nullptr);
}

}  // namespace
}  // namespace w9
