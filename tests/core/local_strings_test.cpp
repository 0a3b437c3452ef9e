#include "core/settings/local_strings.h"

#include <gtest/gtest.h>

#include "core/files/scrambler.h"
#include "core/files/text_reader.h"
#include "core/settings/tips.h"
#include "support/damaged_files.h"
#include "support/temp_folder.h"

namespace w9 {
namespace {

std::string Scrambled(std::string text) {
    ScrambleBuffer(std::span(reinterpret_cast<std::uint8_t*>(text.data()), text.size()),
                   DataFileKey);
    return text;
}

TEST(LocalStrings, FirstTextOfAnIdWinsAndBadIdsFallBack) {
    TextReader reader = TextReader::OverMemory(
        "English\n5 \"A\"\n5 \"B\"\n7 \"two\nlines\"\n2048 \"out\" -1 \"out\"\n"
        "9 \"" +
        std::string(2000, 'x') + "\"\n");
    LocalStringTable table;
    table.Read(reader);
    EXPECT_EQ(table.Language(), "English");
    EXPECT_EQ(table.Get(5), "A");
    EXPECT_EQ(table.Get(7), "two\nlines");
    EXPECT_EQ(table.Get(9).size(), LocalStringTable::MaxLength);
    EXPECT_EQ(table.Get(2048, "default"), "default");
    EXPECT_EQ(table.Get(-1), "");
    EXPECT_EQ(table.Get(6, "none"), "none");
    EXPECT_EQ(table.Find(0), nullptr);  // the blank after the last pair adds no text
}

TEST(LocalStrings, LoadsTheScrambledFileOrDefaults) {
    test::TempFolder temp;
    temp.InstallGameFolder();
    LocalStringTable table;
    EXPECT_FALSE(table.Load());
    EXPECT_EQ(table.Language(), "Russian");
    EXPECT_EQ(table.Get(1, "d"), "d");

    temp.Write("Local.txt", Scrambled("Ukrainian 678 \"Folder %s is missing\""));
    Installed<LocalStringTable> installed;
    EXPECT_TRUE(installed->Load());
    EXPECT_EQ(installed->Language(), "Ukrainian");
    EXPECT_EQ(GetLocalString(LocalText::MissingFolder), "Folder %s is missing");
}

TEST(LocalStrings, SurviveDamagedFiles) {
    const std::string good = "English 1 \"One\" 2 \"Two // not a comment\" 3 \"Three\"";
    test::FeedDamagedCopies(good, [](std::span<const std::uint8_t> bytes) {
        TextReader reader = TextReader::OverMemory(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        LocalStringTable table;
        table.Read(reader);
        return table.Find(3) != nullptr;
    });
}

TEST(Tips, DrawnByWeightUpToEnd) {
    TextReader reader = TextReader::OverMemory("1 \"first\" 3 \"second\" END 5 \"after\"");
    TipList tips;
    tips.Read(reader);
    ASSERT_EQ(tips.Count(), 2u);
    Random random(99);
    int second = 0;
    for (int i = 0; i < 4000; ++i) second += *tips.Pick(random) == "second";
    EXPECT_NEAR(second / 4000.0, 0.75, 0.03);
}

TEST(Tips, NoTipsWithoutWeightOrEnd) {
    struct Case {
        std::string_view Text;
        std::size_t Count;
    };
    const Case cases[] = {
        {"0 \"never\" 0 \"drawn\" END", 0},  // a sum of 0 gives no tips
        {"2 \"no end\" 1 \"word\"", 2},      // the data ends without END
        {"2 \"no end\"   ", 1},
        {"", 0},
        {"END", 0},
    };
    Random random(1);
    for (const Case& c : cases) {
        TextReader reader = TextReader::OverMemory(c.Text);
        TipList tips;
        tips.Read(reader);
        EXPECT_EQ(tips.Count(), c.Count) << c.Text;
        if (c.Count == 0) {
            EXPECT_EQ(tips.Pick(random), nullptr) << c.Text;
        }
    }

    std::string many;
    for (int i = 0; i < 1500; ++i) many += "1 \"tip\" ";
    TextReader reader = TextReader::OverMemory(many);
    TipList tips;
    tips.Read(reader);
    EXPECT_EQ(tips.Count(), TipList::MaxTips);
}

TEST(Tips, LoadsTheScrambledFile) {
    test::TempFolder temp;
    temp.InstallGameFolder();
    TipList tips;
    tips.Load();
    EXPECT_EQ(tips.Count(), 0u);
    temp.Write("tips.txt", Scrambled("1 \"Take cover\" END"));
    tips.Load();
    Random random(5);
    ASSERT_EQ(tips.Count(), 1u);
    EXPECT_EQ(*tips.Pick(random), "Take cover");
}

}  // namespace
}  // namespace w9
