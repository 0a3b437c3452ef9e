// The load counts of the campaigns: the file's form, the order that flips at every rewrite, and
// the number a new campaign takes.
#include "menus/load_counts.h"

#include <gtest/gtest.h>

#include "core/files/text_reader.h"
#include "core/files/text_stream.h"

namespace w9 {
namespace {

TEST(LoadCounts, TheFileIsReadNodeByNodeToTheFrontSoItsOrderFlips) {
    TextReader reader = TextReader::OverMemory(
        "LastID 7 LoadsCount\n"
        "Node ID 7 LoadsCount 2 ENDNode\n"
        "Node ID 5 LoadsCount 0 ENDNode\n"
        "ENDLoadsCount\n");
    LoadCountList list;
    list.Read(reader);
    EXPECT_EQ(list.LastId(), 7);
    using Entry = LoadCountList::Entry;
    EXPECT_EQ(list.Entries(), (std::vector<Entry>{{5, 0}, {7, 2}}));

    EXPECT_EQ(list.NewGame(), 8);
    EXPECT_EQ(list.Entries().front(), (Entry{8, 0}));
    TextStream out = TextStream::Deferred();
    list.Write(out);
    EXPECT_EQ(out.Text(),
              "\nLastID  8 \nLoadsCount  \nNode  \nID  8 \nLoadsCount  0 \nENDNode  \n"
              "Node  \nID  5 \nLoadsCount  0 \nENDNode  \nNode  \nID  7 \nLoadsCount  2 \n"
              "ENDNode  \nENDLoadsCount  ");
    TextReader again = TextReader::OverMemory(out.Text());
    list.Read(again);
    EXPECT_EQ(list.LastId(), 8);
    EXPECT_EQ(list.Entries(), (std::vector<Entry>{{7, 2}, {5, 0}, {8, 0}}));

    // An empty file, as a fresh game folder has it, starts the numbers at 1.
    TextReader empty = TextReader::OverMemory("");
    list.Read(empty);
    EXPECT_EQ(list.LastId(), 0);
    EXPECT_TRUE(list.Entries().empty());
    EXPECT_EQ(list.NewGame(), 1);
}

}  // namespace
}  // namespace w9
