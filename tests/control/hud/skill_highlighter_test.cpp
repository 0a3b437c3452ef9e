#include <gtest/gtest.h>

#include "control/hud/skill_highlighter.h"
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"

namespace w9 {
namespace {

TEST(SkillHighlighter, AnUnchangedSkillIsNeverRecent) {
    SkillHighlighter highlighter;
    int difference = 99;
    EXPECT_FALSE(highlighter.IsRecent(1, 13, 40, 40, 12, true, 5, 50, &difference));
    EXPECT_EQ(difference, 0);
    EXPECT_TRUE(highlighter.Records().empty());
}

TEST(SkillHighlighter, AChangeIsRecentForTheWindowThenAgainWhenItChanges) {
    SkillHighlighter highlighter;
    int difference = 0;
    EXPECT_TRUE(highlighter.IsRecent(1, 13, 42, 40, 12, true, 100, 5000, &difference));
    EXPECT_EQ(difference, 2);
    EXPECT_TRUE(highlighter.IsRecent(1, 13, 42, 40, 12, true, 111.9f, 5000));
    EXPECT_FALSE(highlighter.IsRecent(1, 13, 42, 40, 12, true, 112, 5000));
    // Game time is counted on its own clock.
    EXPECT_TRUE(highlighter.IsRecent(1, 13, 42, 40, 172800, false, 500, 6000));
    EXPECT_TRUE(highlighter.IsRecent(1, 13, 43, 40, 12, true, 200, 7000));
    EXPECT_TRUE(highlighter.IsRecent(1, 13, 43, 40, 12, true, 211, 7000));
    ASSERT_EQ(highlighter.Records().size(), 1u);
    EXPECT_TRUE(highlighter.IsRecent(2, 13, 43, 40, 12, true, 200, 7000));
    EXPECT_EQ(highlighter.Records().size(), 2u);
}

TEST(SkillHighlighter, SaveAndLoadKeepTheRecords) {
    SkillHighlighter highlighter;
    highlighter.IsRecent(1, 13, 42, 40, 12, true, 100, 5000);
    highlighter.IsRecent(7, 16, 30, 35, 12, true, 101.5f, 5002);
    TextStream stream = TextStream::Deferred();
    highlighter.Save(stream);

    SkillHighlighter loaded;
    TextReader reader = TextReader::OverMemory(stream.Text());
    loaded.Load(reader);
    ASSERT_EQ(loaded.Records().size(), 2u);
    EXPECT_FALSE(loaded.IsRecent(1, 13, 42, 40, 12, true, 112, 5000));
    EXPECT_TRUE(loaded.IsRecent(7, 16, 30, 35, 12, true, 113, 5000));

    SkillHighlighter empty;
    TextReader other = TextReader::OverMemory("GameTimer 1 2 3");
    empty.Load(other);
    EXPECT_TRUE(empty.Records().empty());

    // A block cut short stops at the end of the data.
    std::string cut(stream.Text().substr(0, stream.Text().size() / 2));
    TextReader shortReader = TextReader::OverMemory(cut);
    empty.Load(shortReader);
    EXPECT_LE(empty.Records().size(), 2u);
}

}  // namespace
}  // namespace w9
