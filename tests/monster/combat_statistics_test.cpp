#include <gtest/gtest.h>

#include "core/base/installed.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "core/settings/local_strings.h"
#include "menus/game_statistics.h"
#include "monster/stats/commentator.h"
#include "monster/stats/nick_names.h"
#include "monster/stats/sighting_remarks.h"

namespace w9 {
namespace {

KillFacts EnemyKill(float now, Vector3 where) {
    KillFacts kill;
    kill.Kind = KillKind::Rifle;
    kill.Now = now;
    kill.VictimPosition = where;
    kill.VictimEnemyOfLocalSide = true;
    kill.VictimEnemyOfKiller = true;
    kill.VictimKilled = true;
    return kill;
}

TEST(Commentator, KillsCountByKindSideTypeAndIntoTheCampaign) {
    MonsterCommentator stats;
    GameStatistics campaign;
    auto first = stats.RecordKill(EnemyKill(10.0f, {0, 0, 0}), &campaign);
    EXPECT_EQ(first, std::vector<std::string_view>{MonsterCommentator::KillPhrase});

    KillFacts second = EnemyKill(10.5f, {3, 0, 0});
    second.VictimKilledByFirstHit = true;
    EXPECT_EQ(stats.RecordKill(second, &campaign),
              (std::vector<std::string_view>{MonsterCommentator::MultiKillPhrase,
                                             MonsterCommentator::OneShotKillPhrase}));
    // Too far from the last one for a double kill.
    EXPECT_EQ(stats.RecordKill(EnemyKill(10.8f, {9, 0, 0}), &campaign).size(), 1u);

    KillFacts animal = EnemyKill(50, {});
    animal.Kind = KillKind::HandToHand;
    animal.VictimSideType = SideType::Animal;
    animal.VictimEnemyOfKiller = false;
    stats.RecordKill(animal, nullptr);
    KillFacts stray = EnemyKill(60, {});
    stray.Kind = 40;  // no such kind: the victim counts, no kind does
    stats.RecordKill(stray, nullptr);

    EXPECT_EQ(stats.GetValue(StatisticCode::TotalKills), 4);
    EXPECT_EQ(stats.GetValue(StatisticCode::RifleKills), 3);
    EXPECT_EQ(stats.GetValue(StatisticCode::HandToHandKills), 1);
    EXPECT_EQ(stats.GetValue(StatisticCode::SoldiersKilled), 4);
    EXPECT_EQ(stats.GetValue(StatisticCode::AnimalsKilled), 1);
    EXPECT_EQ(campaign.SoldiersKilled, 3);
    EXPECT_EQ(campaign.EnemiesKilled, 3);
    EXPECT_EQ(stats.GetValue(StatisticCode::IsSniper), 0);
}

TEST(Commentator, CivilianRemarksWaitFiveSeconds) {
    MonsterCommentator stats;
    GameStatistics campaign;
    auto civilian = [](float now) {
        KillFacts kill;
        kill.Now = now;
        kill.VictimSideType = SideType::Civilian;
        return kill;
    };
    auto says = [&](float now) {
        auto phrases = stats.RecordKill(civilian(now), &campaign);
        return std::find(phrases.begin(), phrases.end(), MonsterCommentator::CivilianKillPhrase) !=
               phrases.end();
    };
    EXPECT_TRUE(says(1));
    EXPECT_FALSE(says(5));
    EXPECT_TRUE(says(11));
    EXPECT_EQ(campaign.CiviliansKilled, 3);

    KillFacts friendly = civilian(30);
    friendly.VictimAttackerRelation = 0;  // attacked by a friend: no civilian kill
    stats.RecordKill(friendly, &campaign);
    EXPECT_EQ(stats.GetValue(StatisticCode::CiviliansKilled), 3);
}

TEST(Commentator, OneHitPerShotAndNoneOnTheDead) {
    MonsterCommentator stats;
    GameStatistics campaign;
    stats.RecordShot(&campaign);
    for (int pellet = 0; pellet < 3; ++pellet) stats.RecordHit(true, &campaign);
    stats.RecordShot(&campaign);
    stats.RecordHit(false, &campaign);
    EXPECT_TRUE(stats.CanCountHit());
    stats.RecordShot(&campaign);
    stats.RecordHit(true, &campaign);
    EXPECT_EQ(stats.GetValue(StatisticCode::ShotsMade), 3);
    EXPECT_EQ(stats.GetValue(StatisticCode::HitsMade), 2);
    EXPECT_EQ(stats.GetValue(StatisticCode::HitPercent), 66);
    EXPECT_EQ(campaign.Shots, 3);
    EXPECT_EQ(campaign.Hits, 2);
}

TEST(Commentator, WoundsByTheirSeverity) {
    EXPECT_EQ(ClassifyWound(10, 60, 100, 50, 100), WoundSeverity::Slight);
    EXPECT_EQ(ClassifyWound(20, 60, 100, 50, 100), WoundSeverity::Serious);
    EXPECT_EQ(ClassifyWound(20, 25, 100, 50, 100), WoundSeverity::Heavy);
    EXPECT_EQ(ClassifyWound(70, 60, 100, 50, 100), WoundSeverity::Heavy);
    EXPECT_EQ(ClassifyWound(5, 60, 100, 5, 100), WoundSeverity::Heavy);
}

TEST(Commentator, TheSaveBlockReadsBack) {
    MonsterCommentator stats;
    stats.RecordKill(EnemyKill(1, {}), nullptr);
    stats.RecordShot(nullptr);
    stats.RecordWound(WoundSeverity::Serious, nullptr);
    stats.RecordThrow();
    stats.AddLuck(3.7f);
    TextStream out = TextStream::Deferred();
    stats.Save(out);
    TextReader in = TextReader::OverMemory(out.Text());
    MonsterCommentator loaded;
    loaded.Load(in);
    for (int code = 0; code < StatisticCodeCount; ++code) {
        EXPECT_EQ(loaded.GetValue(code), stats.GetValue(code)) << code;
    }
    EXPECT_TRUE(loaded.CanCountHit());
}

class NickNames : public ::testing::Test {
protected:
    NickNames() {
        TextReader texts =
            TextReader::OverMemory("English 759 \"Kills\" 768 \"Hits\" 775 \"Wounds\"");
        m_Texts->Read(texts);
    }

    std::vector<FileError> Load(std::string text) {
        return m_Rules.Read([text] { return TextReader::OverMemory(text, "NickNames"); });
    }

    std::string Nick(const MonsterCommentator& stats) {
        auto result = m_Rules.Compute(stats, true);
        return result ? result->NickName : "<none>";
    }

    NickNameRules m_Rules;
    Installed<LocalStringTable> m_Texts;
};

MonsterCommentator WithShots(int shots, int hits) {
    MonsterCommentator stats;
    for (int i = 0; i < shots; ++i) {
        stats.RecordShot(nullptr);
        if (i < hits) stats.RecordHit(true, nullptr);
    }
    return stats;
}

TEST_F(NickNames, WordRulesPickTheFirstMatchOfEachWordInTurn) {
    EXPECT_TRUE(Load(R"(
        set_nick word# 1 Str "Steady" Shots_Made 5 infinity HitPercent 50 100 end_set_nick
        set_nick word# 1 Str "Green" end_set_nick
        set_nick word# 2 Str "Hand" hits_made 3 infinity end_set_nick
        set_nick word# 4 Str "Never" end_set_nick
    )")
                    .empty());
    EXPECT_EQ(Nick(WithShots(10, 6)), "Steady Hand");
    EXPECT_EQ(Nick(WithShots(10, 2)), "Green");  // the first rule fails, the second matches
    EXPECT_EQ(Nick(WithShots(0, 0)), "Green");
}

TEST_F(NickNames, TheTreeTakesTheFirstBoundAtLeastTheValue) {
    Load(R"(
        node Shots_Made
          bound 3 Str "Quiet" NULL
          bound 10 Str "Busy" NULL
          bound infinity Str "Loud" NULL
        end_node
        synonyms "Loud" "Thunder" 1.0 end_synonyms
    )");
    EXPECT_EQ(Nick(WithShots(10, 0)), "Busy");
    EXPECT_EQ(Nick(WithShots(11, 0)), "Thunder");
    EXPECT_EQ(m_Rules.Compute(WithShots(11, 0), false)->NickName, "Loud");
}

TEST_F(NickNames, ReasonListsTheUsedStatisticsInOrder) {
    Load(R"(
        set_nick word# 1 Str "Killer" Total_Kills 5 infinity Hits_Made 0 infinity Bogus 0 0
        end_set_nick
    )");
    MonsterCommentator stats = WithShots(30, 20);
    for (int i = 0; i < 5; ++i) stats.RecordKill(EnemyKill(100.0f * i, {}), nullptr);
    auto result = m_Rules.Compute(stats, true);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->NickName, "Killer");
    EXPECT_EQ(result->Reason, "Kills: 5; Hits: 20.");
}

TEST_F(NickNames, AMalformedBlockIsReportedAndEndsItsSection) {
    std::vector<FileError> errors = Load("node Luck bound 1 Str \"Lucky\" NULL oops");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].File, "NickNames");
    EXPECT_TRUE(m_Rules.Nodes().empty());
    EXPECT_EQ(Nick(MonsterCommentator{}), "<none>");
}

TEST(SightingRemarks, ASecondEnemyWithinTheDelayMakesItMultiple) {
    SightingState state = SightingState::Idle;
    RemarkStep step = OnEnemySighted(state);
    EXPECT_TRUE(step.Phrase.empty());
    EXPECT_EQ(step.Timer, 0.5f);
    step = OnEnemySighted(state);  // 0.3 s later
    EXPECT_EQ(step.Phrase, SeesMultipleEnemiesPhrase);
    step = OnRemarkTimer(state);  // the first timer finds the state quiet
    EXPECT_TRUE(step.Phrase.empty());
    EXPECT_EQ(state, SightingState::Idle);

    EXPECT_EQ(OnEnemySighted(state).Timer, 0.5f);
    EXPECT_EQ(OnRemarkTimer(state).Phrase, SeesEnemyPhrase);
    EXPECT_EQ(OnEnemySighted(state).Phrase, SeesAnotherEnemyPhrase);
    EXPECT_EQ(state, SightingState::Quiet);
    EXPECT_TRUE(OnEnemySighted(state).Phrase.empty());
}

}  // namespace
}  // namespace w9
