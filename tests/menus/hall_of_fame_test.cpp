// The hall of fame's table: its ranking, its file read back in the order it was written, the
// refusal of a damaged file, and the counts as the screen shows them.
#include "menus/endgame/hall_of_fame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "menus/endgame/hall_of_fame_screen.h"
#include "menus/load_counts.h"

namespace w9 {
namespace {

// The score is 126000000 / (game seconds + 1): more game time ranks lower.
GameStatistics Played(float gameSeconds, int shots = 0) {
    GameStatistics statistics;
    statistics.GameTime = gameSeconds;
    statistics.Shots = shots;
    return statistics;
}

std::vector<std::string> Names(const HallOfFame& table) {
    std::vector<std::string> names;
    for (const HallOfFameEntry& entry : table.Entries) names.push_back(entry.Name);
    return names;
}

HallOfFame ReadBack(const HallOfFame& table, int lastResult) {
    TextStream out = TextStream::Deferred();
    table.Write(out, lastResult);
    TextReader reader = TextReader::OverMemory(out.Text(), "HOF.dir");
    HallOfFame read;
    EXPECT_EQ(read.Read(reader, false), std::nullopt);
    return read;
}

TEST(HallOfFame, EntriesRankByScoreAndAnEqualScoreGoesBeforeTheOlder) {
    HallOfFame table;
    table.Insert(Played(36000), nullptr, 0, "slow");
    table.Insert(Played(3600), nullptr, 1, "fast");
    EXPECT_EQ(table.InsertPosition, 0);
    table.Insert(Played(36000), nullptr, 2, "slow again");
    EXPECT_EQ(table.InsertPosition, 1);
    table.Insert(Played(360000), nullptr, 3, "slowest");
    EXPECT_EQ(table.InsertPosition, 3);
    EXPECT_EQ(Names(table), (std::vector<std::string>{"fast", "slow again", "slow", "slowest"}));

    // 126000000 / 3601 and one game hour, rounded.
    EXPECT_EQ(table.Entries[0].ScoreText, "34990");
    EXPECT_EQ(table.Entries[0].GameHoursText, "1");
    EXPECT_EQ(table.Entries[1].GameHoursText, "10");
}

TEST(HallOfFame, TheFileReadsBackInItsOrderWithTheLastResultSelected) {
    HallOfFame table;
    table.LineId = 4;
    table.Insert(Played(7200, 2500), nullptr, 0, "first \"won\"");
    table.Insert(Played(7200), nullptr, 3, "second");
    HallOfFame read = ReadBack(table, 1);
    // Ties keep the order they were written in: the newer first, read after read.
    EXPECT_EQ(Names(read), (std::vector<std::string>{"second", "first 'won'"}));
    EXPECT_EQ(Names(ReadBack(read, 1)), Names(read));
    EXPECT_EQ(read.LineId, 4);
    EXPECT_EQ(read.Selected, 0);
    EXPECT_EQ(read.Entries[0].ScreenShot, 3);
    EXPECT_EQ(read.Entries[1].Statistics.Shots, 2500);

    // Without a last result nothing is selected (the screen then takes the first row).
    EXPECT_EQ(ReadBack(table, 0).Selected, -1);
}

TEST(HallOfFame, ADamagedFileIsRefusedAndLeavesTheTableEmpty) {
    struct Case {
        const char* What;
        const char* Text;
    };
    const std::string entry =
        "ScreenShot 0 Name \"a\" GameStats Saves 0 GameTimeDelta 0 "
        "RealTimeDelta 0 GameTime 0 RealTime 0 Pauses 0 Money 0 "
        "MembersKilled 0 EnemiesKilled 0 SoldiersKilled 0 "
        "CiviliansKilled 0 SlightWounds 0 SeriousWounds 0 Shots 0 Hits 0 ";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"another file", "LastID 3 LoadsCount ENDLoadsCount"},
        {"a negative count", "HOF.dir Number -1 LineID 0"},
        {"a huge count", "HOF.dir Number 99999999 LineID 0 " + entry},
        {"fewer entries than counted", "HOF.dir Number 3 LineID 1 " + entry},
        {"an entry cut short", "HOF.dir Number 2 LineID 1 " + entry + "ScreenShot 1"},
        {"a negative picture number", "HOF.dir Number 1 LineID -5 " + entry},
    };
    for (const auto& [what, text] : cases) {
        SCOPED_TRACE(what);
        TextReader reader = TextReader::OverMemory(text, "HOF.dir");
        HallOfFame table;
        table.Insert(Played(1), nullptr, 0, "old");
        EXPECT_NE(table.Read(reader, false), std::nullopt);
        EXPECT_TRUE(table.Entries.empty());
        EXPECT_EQ(table.Selected, -1);
    }
    TextReader good = TextReader::OverMemory("HOF.dir Number 1 LineID 1 " + entry, "HOF.dir");
    HallOfFame table;
    EXPECT_EQ(table.Read(good, false), std::nullopt);
    EXPECT_EQ(table.Entries.size(), 1u);
}

TEST(HallOfFame, CountsAboveAThousandShowInThousands) {
    for (auto [value, text] : std::vector<std::pair<int, std::string>>{
             {0, "0"}, {1000, "1000"}, {1001, "1K"}, {2500, "2K"}, {-3, "-3"}}) {
        EXPECT_EQ(FormatHallOfFameCount(value), text) << value;
    }
}

TEST(LoadCounts, ADamagedListIsRefusedAndLoadsCountForTheirCampaign) {
    for (const char* text : {"LastID -2 LoadsCount ENDLoadsCount", "HOF.dir Number 1",
                             "LastID 2 LoadsCount Node ID 2 LoadsCount 1",
                             "LastID 2 LoadsCount Node ID 2 ENDNode ENDLoadsCount"}) {
        SCOPED_TRACE(text);
        TextReader reader = TextReader::OverMemory(text);
        LoadCountList list;
        EXPECT_NE(list.Read(reader), std::nullopt);
        EXPECT_EQ(list.LastId(), 0);
        EXPECT_TRUE(list.Entries().empty());
    }
    LoadCountList list;
    list.NewGame();
    list.NewGame();
    list.CountLoad(1);
    list.CountLoad(1);
    list.CountLoad(9);  // no such campaign
    using Entry = LoadCountList::Entry;
    EXPECT_EQ(list.Entries(), (std::vector<Entry>{{2, 0}, {1, 2}}));
}

}  // namespace
}  // namespace w9
