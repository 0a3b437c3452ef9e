#include "menus/game_statistics.h"

#include <gtest/gtest.h>

#include "core/files/text_reader.h"
#include "core/files/text_stream.h"

namespace w9 {
namespace {

GameStatistics Sample() {
    GameStatistics stats;
    stats.GameId = 7;
    stats.Saves = 3;
    stats.LoadsCount = 2;
    stats.GameTime = 5400.5f;
    stats.GameTimeDelta = 100.25f;
    stats.RealTime = 1800;
    stats.RealTimeDelta = 42;
    stats.Pauses = 9;
    stats.Money = 12500;
    stats.MembersKilled = 1;
    stats.EnemiesKilled = 11;
    stats.SoldiersKilled = 8;
    stats.CiviliansKilled = 2;
    stats.SlightWounds = 4;
    stats.SeriousWounds = 5;
    stats.Shots = 300;
    stats.Hits = 120;
    return stats;
}

TEST(GameStatistics, TheBlockReadsBackAsWritten) {
    GameStatistics written = Sample();
    TextStream stream = TextStream::Deferred();
    written.Save(stream);
    std::string text(stream.Text());
    EXPECT_NE(text.find("FinishedOn"), std::string::npos);

    TextReader reader = TextReader::OverMemory(text, "stats");
    GameStatistics read;
    read.Load(reader);
    EXPECT_EQ(read.GameId, 7);
    EXPECT_EQ(read.Saves, 3);
    EXPECT_EQ(read.LoadsCount, 2);
    EXPECT_FLOAT_EQ(read.GameTime, 5400.5f);
    EXPECT_FLOAT_EQ(read.GameTimeDelta, 100.25f);
    EXPECT_FLOAT_EQ(read.RealTime, 1800);
    EXPECT_FLOAT_EQ(read.RealTimeDelta, 42);
    EXPECT_EQ(read.Pauses, 9);
    EXPECT_EQ(read.Money, 12500);
    EXPECT_EQ(read.EnemiesKilled, 11);
    EXPECT_EQ(read.CiviliansKilled, 2);
    EXPECT_EQ(read.SeriousWounds, 5);
    EXPECT_EQ(read.Shots, 300);
    EXPECT_EQ(read.Hits, 120);
    EXPECT_TRUE(read.FinishedOn.empty());
}

TEST(GameStatistics, MissingOptionalKeysKeepWhatTheRecordHeld) {
    std::string text =
        "Saves 1 GameTimeDelta 0 RealTimeDelta 0 GameTime 10 RealTime 20 Pauses 0 Money 5 "
        "MembersKilled 0 EnemiesKilled 0 SoldiersKilled 0 CiviliansKilled 0 SlightWounds 0 "
        "SeriousWounds 0 Shots 4 Hits 2\n";
    TextReader reader = TextReader::OverMemory(text, "stats");
    GameStatistics read;
    read.GameId = 12;
    read.LoadsCount = 6;
    read.FinishedOn = "1 May";
    read.Load(reader);
    EXPECT_EQ(read.GameId, 12);
    EXPECT_EQ(read.LoadsCount, 6);
    EXPECT_EQ(read.FinishedOn, "1 May");
    EXPECT_EQ(read.Saves, 1);
    EXPECT_EQ(read.Money, 5);
    EXPECT_EQ(read.Hits, 2);
}

TEST(GameStatistics, ScoreFallsWithTheGameTime) {
    struct Case {
        float GameTime;
        int Score;
    };
    for (Case c : {Case{0, 1000000}, Case{125, 1000000}, Case{125999, 1000}, Case{251999, 500}}) {
        GameStatistics stats;
        stats.GameTime = c.GameTime;
        EXPECT_EQ(stats.Score(), c.Score) << c.GameTime;
    }
}

TEST(GameStatistics, UpdatingCountsFromTheClockBasesAndClearingKeepsThem) {
    GameStatistics stats = Sample();
    stats.ResetClockBases(1000, 50);
    stats.Update(1600, 80, 777);
    EXPECT_FLOAT_EQ(stats.GameTime, 5400.5f + 600);
    EXPECT_FLOAT_EQ(stats.RealTime, 1830);
    EXPECT_EQ(stats.Money, 777);

    stats.Clear();
    EXPECT_EQ(stats.Shots, 0);
    EXPECT_EQ(stats.GameId, 0);
    EXPECT_FLOAT_EQ(stats.GameTime, 0);
    EXPECT_FLOAT_EQ(stats.GameTimeDelta, 1600);
    EXPECT_FLOAT_EQ(stats.RealTimeDelta, 80);
    // 3599 seconds round to one hour, 1799 to none.
    stats.RealTime = 3599;
    stats.GameTime = 1799;
    EXPECT_EQ(stats.RealHours(), 1);
    EXPECT_EQ(stats.GameHours(), 0);
}

}  // namespace
}  // namespace w9
