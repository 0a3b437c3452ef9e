// The phrase table and the manager's choice of what is said and when, on a manual clock.
#include <gtest/gtest.h>

#include "audio/phrases.h"
#include "core/files/text_reader.h"

namespace w9 {
namespace {

constexpr const char* Table = R"(
PhraseInfo NumberOfPhrases 4 NumberOfLevels 3
Phrase 0 "Close Call " Level = 0 ValidTime = 3 MinTime = 2 MinRelax = 0 DepPhrases
Phrase 1 "Locked " Level = 2 ValidTime = 3 MinTime = 0 MinRelax = 10 DepPhrases 0 9 -1
Phrase 7 "Out of range " Level = 0 ValidTime = 3 MinTime = 0 MinRelax = 0 DepPhrases
Phrase 3 "No level " Level = 5 ValidTime = 3 MinTime = 0 MinRelax = 0 DepPhrases
end_PhraseInfo)";

class PhrasesTest : public ::testing::Test {
protected:
    PhrasesTest() {
        TextReader reader = TextReader::OverMemory(Table);
        PhraseSurroundings world;
        world.Now = [this] { return m_Now; };
        world.CommonMinRelax = [] { return 0.0f; };
        world.SpeakerName = [this](int id) -> std::optional<std::string> {
            if (id == m_Gone) return std::nullopt;
            return "Merc" + std::to_string(id);
        };
        world.Say = [this](std::string_view phrase, std::string_view speaker) {
            m_Said.push_back(std::string(phrase) + std::string(speaker));
        };
        m_Manager.emplace(ReadPhrases(reader), world);
    }

    void Frame(double seconds = 0.1) {
        m_Now += seconds;
        m_Manager->Update();
    }

    double m_Now = 100.0;
    int m_Gone = -1;
    std::vector<std::string> m_Said;
    std::optional<PhraseManager> m_Manager;
};

TEST_F(PhrasesTest, ReadsTheTableAndSkipsBadIndexes) {
    const PhraseTable& table = m_Manager->Table();
    ASSERT_EQ(table.Phrases.size(), 4u);
    EXPECT_EQ(table.Find("close call "), 0);
    EXPECT_EQ(table.Find("Out of range "), -1);
    EXPECT_TRUE(table.Phrases[1].Related[0]);
    EXPECT_FALSE(table.Phrases[1].Related[1]);
    EXPECT_EQ(table.Phrases[1].MinRelax, 10.0f);

    m_Manager->Say("No level ", 1);  // its level is outside the table's
    m_Manager->Say("Unknown ", 1);
    EXPECT_EQ(m_Manager->Pending(), 0u);

    // Cut off anywhere, the reading ends.
    std::string text = Table;
    for (std::size_t length = 0; length < text.size(); length += 3) {
        TextReader reader = TextReader::OverMemory(text.substr(0, length));
        ReadPhrases(reader);
    }
}

TEST_F(PhrasesTest, LevelsQuietTimesAndExpiry) {
    m_Manager->Say("Locked ", 1);
    m_Manager->Say("Close Call ", 2);
    Frame();
    ASSERT_EQ(m_Said, std::vector<std::string>{"Close Call Merc2"});
    // The level-2 request waits behind the 2 s MinTime, and at 3 s it has expired.
    Frame(1.0);
    EXPECT_EQ(m_Said.size(), 1u);
    Frame(2.0);
    EXPECT_EQ(m_Said.size(), 1u);
    EXPECT_EQ(m_Manager->Pending(), 0u);

    // "Locked " waits 10 s after "Close Call ", which it lists as related.
    m_Manager->Say("Locked ", 1);
    Frame();
    EXPECT_EQ(m_Said.size(), 1u);
    m_Now += 7.0;
    m_Manager->Say("Locked ", 1);
    Frame();
    EXPECT_EQ(m_Said.back(), "Locked Merc1");
}

TEST_F(PhrasesTest, AGoneSpeakerSaysNothingAndResetTimesAfterLoading) {
    m_Gone = 5;
    m_Manager->Say("Close Call ", 5);
    Frame();
    EXPECT_TRUE(m_Said.empty());

    m_Manager->Say("Close Call ", 1);
    Frame();
    ASSERT_EQ(m_Said.size(), 1u);
    // A loaded game sets the clock back: without the reset every phrase would wait.
    m_Now = 10.0;
    m_Manager->ResetTimes();
    m_Manager->Say("Locked ", 1);
    Frame();
    EXPECT_EQ(m_Said.back(), "Locked Merc1");
}

}  // namespace
}  // namespace w9
