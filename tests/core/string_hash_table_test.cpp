#include "core/base/string_hash_table.h"

#include <gtest/gtest.h>

namespace w9 {
namespace {

TEST(HashString, CountsTheFirstCharacterTwice) {
    EXPECT_EQ(HashString(131, ""), 0u);
    EXPECT_EQ(HashString(131, "A"), 129u);  // 65 + 3 x 65 = 260
    EXPECT_EQ(HashString(131, "AB"), 60u);  // 3 x 260 + 66 = 846
    // A byte above 127 counts as negative: -1 + 3 x -1 = -4, taken as 2^32 - 4.
    EXPECT_EQ(HashString(131, "\xFF"), (4294967296u - 4u) % 131u);
}

TEST(StringHashTable, NewestEntryOfAKeyWinsUntilRemoved) {
    StringHashTable<int> table;
    table.Insert("Up", 1);
    table.Insert("Up", 2);
    table.Insert("up", 3);
    ASSERT_TRUE(table.Find("Up"));
    EXPECT_EQ(table.Find("Up")->Value, 2);
    EXPECT_TRUE(table.Remove("Up"));
    EXPECT_EQ(table.Find("Up")->Value, 1);
    EXPECT_TRUE(table.Remove("Up"));
    EXPECT_FALSE(table.Find("Up"));
    EXPECT_FALSE(table.Remove("Up"));
    EXPECT_EQ(table.Find("up")->Value, 3);
    EXPECT_EQ(table.Count(), 1u);
}

TEST(StringHashTable, FindByValueSearchesTheBucketsInOrder) {
    StringHashTable<int> table(5);
    table.Insert("AB", 7);  // bucket 846 % 5 = 1
    table.Insert("A", 7);   // bucket 260 % 5 = 0
    ASSERT_TRUE(table.FindByValue(7));
    EXPECT_EQ(table.FindByValue(7)->Key, "A");
    EXPECT_FALSE(table.FindByValue(8));
}

}  // namespace
}  // namespace w9
