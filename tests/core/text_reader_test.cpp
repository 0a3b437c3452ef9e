#include "core/files/text_reader.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <vector>

#include "core/files/scrambler.h"
#include "core/math/random.h"
#include "support/damaged_files.h"
#include "support/temp_folder.h"

namespace w9 {
namespace {

std::vector<std::string> AllWords(TextReader& reader) {
    std::vector<std::string> words;
    while (reader.HasMoreData()) {
        std::string word = reader.ReadWord();
        if (!word.empty()) words.push_back(word);
    }
    return words;
}

TEST(TextReader, SplitsWordsAndLeavesCommentsOut) {
    struct Case {
        std::string_view Text;
        std::vector<std::string> Words;
    };
    const Case cases[] = {
        {"Key  12 // the rest is comment\nNext", {"Key", "12", "Next"}},
        {"ab/* inside */cd ef", {"abcd", "ef"}},
        {"ab//x y\ncd", {"ab", "cd"}},
        {"a\tb\r\nc\rd", {"a", "b", "c", "d"}},
        {"/* one */ /* two */word/**/", {"word"}},
        {"x /* never closed", {"x"}},
        {"\xC0\xE1\xE2 z", {"\xC0\xE1\xE2", "z"}},
        {"\"quoted text\"", {"\"quoted", "text\""}},
        {"", {}},
        {"  \n\t ", {}},
        {"// only a comment", {}},
    };
    for (const Case& c : cases) {
        TextReader reader = TextReader::OverMemory(c.Text);
        EXPECT_EQ(AllWords(reader), c.Words) << c.Text;
    }
}

TEST(TextReader, UnclosedBlockCommentEndsTheData) {
    TextReader reader = TextReader::OverMemory("a /* b c");
    EXPECT_EQ(reader.ReadWord(), "a");
    EXPECT_FALSE(reader.IsAtEnd());
    EXPECT_EQ(reader.ReadWord(), "");
    EXPECT_TRUE(reader.IsAtEnd());
    EXPECT_FALSE(reader.HasMoreData());
}

TEST(TextReader, OwnCommentMarkers) {
    TextReader reader = TextReader::OverMemory("a ; b\nc {d} e# f\ng");
    reader.AddLineCommentMarker(";");
    reader.AddLineCommentMarker("#");
    reader.AddBlockCommentMarker("{}");
    reader.AddBlockCommentMarker("odd");  // halves of unequal length: ignored
    EXPECT_EQ(AllWords(reader), (std::vector<std::string>{"a", "c", "e", "g"}));
}

TEST(TextReader, KeywordsLookAheadAndRewind) {
    TextReader reader = TextReader::OverMemory("Key 12 Other 5 Target 7");
    EXPECT_FALSE(reader.TestKeyword("key"));  // case counts
    EXPECT_TRUE(reader.TestKeyword("Key", false));
    EXPECT_TRUE(reader.TestKeyword("Key"));  // still unread after the test without commit
    EXPECT_EQ(reader.PeekInt(), 12);
    reader.Rewind();
    EXPECT_EQ(reader.GetInt(), 12);

    EXPECT_TRUE(reader.FindKeyword("Target", false));
    EXPECT_EQ(reader.ReadWord(), "Target");
    EXPECT_EQ(reader.GetInt(), 7);
    EXPECT_FALSE(reader.FindKeyword("Missing"));
    EXPECT_FALSE(reader.HasMoreData());

    TextReader skipping = TextReader::OverMemory("Anything 3");
    skipping.SkipKeyword("Checked");  // not checked
    EXPECT_EQ(skipping.GetInt(), 3);
}

TEST(TextReader, QuotedTexts) {
    struct Case {
        std::string_view Text;
        std::string First;
        std::string NextWord;
    };
    const Case cases[] = {
        {"Name \"two words\" next", "two words", "next"},
        {"\"line one\nline two\" x", "line one\nline two", "x"},
        {"\"a // b /* c\" d", "a // b /* c", "d"},
        {"// \"not this\"\n\"this\" e", "this", "e"},
        {"/* \"nor this\" */ \"this\"", "this", ""},
        {"\"\" f", "", "f"},
        {"\"never closed", "never closed", ""},
        {"no quote at all", "", ""},
    };
    for (const Case& c : cases) {
        TextReader reader = TextReader::OverMemory(c.Text);
        EXPECT_EQ(reader.ReadDelimited('"'), c.First) << c.Text;
        EXPECT_EQ(reader.ReadWord(), c.NextWord) << c.Text;
    }

    const std::string longText(5000, 'x');
    const std::string source = "\"" + longText + "\" after";
    TextReader reader = TextReader::OverMemory(source);
    EXPECT_TRUE(reader.ReadDelimited() == longText);
    EXPECT_EQ(reader.ReadWord(), "after");
}

TEST(TextReader, Integers) {
    struct Case {
        std::string_view Word;
        int Value;
    };
    const Case cases[] = {
        {"12", 12},
        {"-3", -3},
        {"+7", 7},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"3.9", 3},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
        {"Big", 1000},
        {"Name", 0},
    };
    for (const Case& c : cases) {
        std::string text(c.Word);
        TextReader reader = TextReader::OverMemory(text);
        reader.DefineInt("Big", 1000);
        reader.DefineString("Name", "77");  // no number read looks at a text constant
        EXPECT_EQ(reader.GetInt(), c.Value) << c.Word;
    }
}

TEST(TextReader, FloatsAndBooleans) {
    struct Case {
        std::string_view Word;
        float Value;
    };
    const Case cases[] = {
        {"1.5", 1.5f}, {"-2e3", -2000.0f}, {"abc", 0.0f},  {"3", 3.0f},    {".5", 0.5f},
        {"0x10", 16},  {"1e-999", 0.0f},   {"2.5m", 2.5f}, {"Half", 0.5f}, {"Ten", 0.0f},
    };
    for (const Case& c : cases) {
        std::string text(c.Word);
        TextReader reader = TextReader::OverMemory(text);
        reader.DefineFloat("Half", 0.5f);
        reader.DefineInt("Ten", 10);  // an integer constant is no float
        EXPECT_EQ(reader.GetFloat(), c.Value) << c.Word;
    }
    TextReader huge = TextReader::OverMemory("1e999 -1e999");
    EXPECT_EQ(huge.GetFloat(), INFINITY);
    EXPECT_EQ(huge.GetFloat(), -INFINITY);

    TextReader reader = TextReader::OverMemory("TRUE Maybe 2 No yes 0");
    reader.DefineBoolWords();
    const bool expected[] = {true, false, true, false, true, false};
    for (bool value : expected) EXPECT_EQ(reader.GetBool(), value);
}

TEST(TextReader, VectorsAndMatrices) {
    TextReader reader = TextReader::OverMemory(
        "1 2.5 -3  Up  Up  Half 2 Half  0.5 7  "
        "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16");
    reader.DefineVector("Up", {0, 1, 0});
    reader.DefineFloat("Half", 0.5f);
    EXPECT_EQ(reader.GetVector3(), (Vector3{1, 2.5f, -3}));
    EXPECT_EQ(reader.GetVector3(), (Vector3{0, 1, 0}));  // from the one word
    EXPECT_EQ(reader.GetFloat(), 0.0f);                  // a vector constant is no float
    // The first component is never a float constant; the others may be.
    EXPECT_EQ(reader.GetVector3(), (Vector3{0, 2, 0.5f}));
    EXPECT_EQ(reader.GetVector2(), (Vector2{0.5f, 7}));
    Matrix4 matrix = reader.ReadMatrix();
    EXPECT_EQ(matrix.M[0][1], 2.0f);   // element 12
    EXPECT_EQ(matrix.M[3][0], 13.0f);  // element 41
    EXPECT_EQ(matrix.M[3][3], 16.0f);
}

TEST(TextReader, NamedConstantsNewestWins) {
    TextReader reader = TextReader::OverMemory("Speed Speed");
    reader.DefineInt("Speed", 1);
    reader.DefineInt("Speed", 2);
    EXPECT_EQ(reader.GetInt(), 2);
    ASSERT_TRUE(reader.FindConstant("Speed"));
    reader.DefineString("Title", "Chief");
    EXPECT_EQ(std::get<std::string>(*reader.FindConstant("Title")), "Chief");
    reader.ClearConstants();
    EXPECT_FALSE(reader.FindConstant("Speed"));
    EXPECT_EQ(reader.GetInt(), 0);
}

TEST(TextReader, PresetNames) {
    TextReader reader = TextReader::OverMemory("InfoScreen Vest2 AmmoPlace Holster Key Field");
    reader.DefineBodySlotNames();
    reader.DefineDollPlaceNames();
    reader.DefineItemClassNames();
    EXPECT_EQ(reader.GetInt(), 14);
    EXPECT_EQ(reader.GetInt(), 3);
    EXPECT_EQ(reader.GetInt(), 74);
    EXPECT_EQ(reader.GetInt(), 39);
    EXPECT_EQ(reader.GetInt(), 12);
    EXPECT_EQ(reader.GetInt(), 5);
}

TEST(TextReader, RandomRanges) {
    struct Case {
        std::string_view Text;
        int Midpoint;
        int Low, High;  // without the midpoint: Low to High, both included
    };
    const Case cases[] = {
        {"RND 5 10", 7, 5, 9},     {"RND 4 4", 4, 4, 4}, {"RND -3 4", 0, -3, 3},
        {"RND -5 -2", -3, -5, -3}, {"12", 12, 12, 12},   {"Five", 5, 5, 5},
    };
    SeedRandom(12345);
    for (const Case& c : cases) {
        TextReader midpoint = TextReader::OverMemory(c.Text);
        midpoint.DefineInt("Five", 5);
        EXPECT_EQ(midpoint.GetIntOrRandom(true), c.Midpoint) << c.Text;
        for (int draw = 0; draw < 50; ++draw) {
            TextReader reader = TextReader::OverMemory(c.Text);
            reader.DefineInt("Five", 5);
            int value = reader.GetIntOrRandom(false);
            EXPECT_GE(value, c.Low) << c.Text;
            EXPECT_LE(value, c.High) << c.Text;
            EXPECT_FALSE(reader.HasMoreData()) << c.Text;
        }
    }
}

TEST(TextReader, RandomChoiceLeavesTheNextWord) {
    std::set<std::string> seen;
    for (int draw = 0; draw < 60; ++draw) {
        TextReader reader = TextReader::OverMemory("\"first one\" OR \"second\" OR \"third\" Next");
        seen.insert(reader.ReadRandomChoice());
        EXPECT_EQ(reader.ReadWord(), "Next");
    }
    EXPECT_EQ(seen, (std::set<std::string>{"first one", "second", "third"}));

    TextReader single = TextReader::OverMemory("\"only\" ORNOT");
    EXPECT_EQ(single.ReadRandomChoice(), "only");
    EXPECT_EQ(single.ReadWord(), "ORNOT");
}

TEST(TextReader, LinesEndAtCarriageReturns) {
    TextReader reader = TextReader::OverMemory("  Title of it /* x */all\r\nNext\nlast line");
    EXPECT_EQ(reader.ScanLine(), "Title of it all");
    reader.Rewind();
    EXPECT_EQ(reader.ReadLine(), "Title of it all");
    // Without a carriage return the line runs on to the end.
    EXPECT_EQ(reader.ReadLine(), "Next\nlast line");
    EXPECT_FALSE(reader.HasMoreData());
}

TEST(TextReader, ErrorsNameTheFileAndLine) {
    TextReader reader = TextReader::OverMemory("Key 1\nOther 2\r\nBad", "INI/Test.ini");
    EXPECT_EQ(reader.Line(), 1);
    reader.FindKeyword("Bad");  // the place after it
    FileError error = reader.ErrorHere("unknown key");
    EXPECT_EQ(error.Text(), "INI/Test.ini at offset 18: line 3: unknown key");
}

TEST(TextReader, EmptyAndMissingSources) {
    TextReader empty = TextReader::OverMemory("");
    EXPECT_TRUE(empty.HasSource());
    EXPECT_EQ(empty.ReadWord(), "");
    EXPECT_EQ(empty.GetInt(), 0);
    EXPECT_EQ(empty.GetFloat(), 0.0f);
    EXPECT_EQ(empty.GetVector3(), Vector3{});
    EXPECT_FALSE(empty.HasMoreData());

    test::TempFolder temp;
    temp.InstallGameFolder();
    TextReader missing("INI\\Nothing.ini");
    EXPECT_FALSE(missing.HasSource());
    EXPECT_TRUE(missing.IsAtEnd());
    EXPECT_EQ(missing.GetInt(), 0);
    EXPECT_EQ(missing.ReadDelimited(), "");
}

TEST(TextReader, OpensScrambledFilesUnderTheDataRoot) {
    test::TempFolder temp;
    GameFolder& folder = temp.InstallGameFolder();
    std::string text = "Russian 5 \"A\"";
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    ScrambleBuffer(bytes, DataFileKey);
    temp.Write("MODs/M/Local.txt", std::string(bytes.begin(), bytes.end()));
    temp.Write("local.txt", "wrong");
    folder.SetDataRoot("MODs\\M");

    TextReader reader("local.txt", true);
    EXPECT_TRUE(reader.HasSource());
    EXPECT_EQ(reader.Name(), "local.txt");
    EXPECT_EQ(reader.ReadWord(), "Russian");
    EXPECT_EQ(reader.GetInt(), 5);
    EXPECT_EQ(reader.ReadDelimited(), "A");

    TextReader memory = TextReader::OverScrambledMemory(
        std::string_view(reinterpret_cast<char*>(bytes.data()), bytes.size()));
    EXPECT_EQ(memory.ReadWord(), "Russian");
}

// Reads a file the way the loaders do, touching every kind of read.
bool ReadLikeALoader(std::span<const std::uint8_t> bytes) {
    TextReader reader = TextReader::OverMemory(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), "damaged");
    reader.DefineBoolWords();
    reader.DefineVector("Up", {0, 1, 0});
    int keys = 0;
    while (reader.HasMoreData()) {
        if (reader.TestKeyword("Name")) {
            reader.ReadDelimited();
        } else if (reader.TestKeyword("Count")) {
            reader.GetIntOrRandom(false);
        } else if (reader.TestKeyword("Pos")) {
            reader.GetVector3();
        } else if (reader.TestKeyword("Pick")) {
            reader.ReadRandomChoice();
        } else if (reader.TestKeyword("Title")) {
            reader.ReadLine();
        } else if (reader.TestKeyword("On")) {
            reader.GetBool();
        } else if (reader.TestKeyword("M")) {
            reader.ReadMatrix();
        } else {
            reader.SkipWord();
            continue;
        }
        ++keys;
    }
    reader.Rewind();
    reader.FindKeyword("Nothing");
    return keys > 0;
}

TEST(TextReader, SurvivesDamagedFiles) {
    const std::string good =
        "// a sample\nName \"Alpha Beta\"\nCount RND 2 9 /* block */\nPos Up\nPos 1 2 3\n"
        "Pick \"a\" OR \"b\" OR \"c\"\nTitle Some title\r\nOn TRUE\n"
        "M 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\n";
    SeedRandom(7);
    test::FeedDamagedCopies(good, ReadLikeALoader);
}

}  // namespace
}  // namespace w9
