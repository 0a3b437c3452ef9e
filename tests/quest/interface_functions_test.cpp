// The subtitle table of voiced lines and how long a voiced line shows.
#include <gtest/gtest.h>

#include "core/files/text_reader.h"
#include "quest/subtitles.h"
#include "support/quest_records.h"

namespace w9 {
namespace {

TEST(SubtitlesTest, ReadsPairsUpToEndAndFindsTheFirstKeyInAnyCase) {
    test::QuestRecords quests;
    TextReader reader = TextReader::OverMemory(
        "// voiced lines\n"
        "\"Speech\\Hello.wav\" \"Hi there.\"\n"
        "\"speech\\HELLO.wav\" \"A second one, never found.\"\n"
        "\"Quiet.wav\" \"\"\n"
        "END\n"
        "\"After.wav\" \"Past the end.\"\n");
    std::vector<SubtitlePair> pairs = ReadSubtitles(reader);
    ASSERT_EQ(pairs.size(), 3u);
    EXPECT_EQ(pairs[2].first, "Quiet.wav");

    SetSubtitles(std::move(pairs));
    EXPECT_EQ(FindSubtitle("SPEECH\\hello.WAV"), "Hi there.");
    EXPECT_EQ(FindSubtitle("quiet.wav"), "");  // an empty subtitle still replaces the text
    EXPECT_EQ(FindSubtitle("After.wav"), std::nullopt);
    EXPECT_EQ(FindSubtitle("Missing.wav"), std::nullopt);
}

TEST(SubtitlesTest, ReadsToTheEndOfDataWithoutEnd) {
    TextReader reader = TextReader::OverMemory("\"A.wav\" \"a\"\n  \n");
    std::vector<SubtitlePair> pairs = ReadSubtitles(reader);
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].second, "a");
}

TEST(SubtitlesTest, VoicedLinesShowForWholeSecondsOfTheirSoundAtLeastTwo) {
    EXPECT_EQ(SpeechSeconds(0.0f), 2);
    EXPECT_EQ(SpeechSeconds(1.2f), 2);
    EXPECT_EQ(SpeechSeconds(7.9f), 7);
}

}  // namespace
}  // namespace w9
