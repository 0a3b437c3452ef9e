#include "gui/message_log.h"

#include <gtest/gtest.h>

#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "gui_fixture.h"

namespace w9 {
namespace {

constexpr Argb Red = 0xFFFF0000u;

class MessageLogTest : public test::GuiFixture {
protected:
    MessageLogTest() {
        Log.Reset();
        Log.Clock = [this] { return Now; };
    }

    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const ConsoleInfo::Line& line : Log.Lines()) texts.push_back(line.Text);
        return texts;
    }

    ConsoleInfo Log;
    ClockReading Now{7, 5, 3.25f};
};

TEST_F(MessageLogTest, LongTextsAreSplitAtBlanksNearFortyCharacters) {
    const std::string forty(40, 'a');
    struct Case {
        std::string Text;
        std::vector<std::string> Pieces;
    };
    const Case cases[] = {
        {forty, {forty}},
        {"abc " + forty, {"abc", forty}},
        {forty + "bb cc", {forty + "bb", "cc"}},  // no blank before 40: the first one after it
        {forty + "bbbb", {forty + "bbbb"}},       // none at all: kept whole
        {std::string(200, 'z'), {std::string(127, 'z')}},
    };
    for (const Case& c : cases) {
        Log.Reset();
        Log.AddLine(c.Text, Red);
        EXPECT_EQ(Texts(), c.Pieces) << c.Text;
    }
    // Only the first piece carries the stamp.
    Log.Reset();
    Log.AddLine("abc " + forty, Red);
    EXPECT_EQ(Log.Lines()[0].Stamp, "07:05:03.25");
    EXPECT_EQ(Log.Lines()[1].Stamp, "");
}

TEST_F(MessageLogTest, TheLogKeepsItsCapacityOfLines) {
    for (int i = 0; i < 9; ++i) Log.AddLine("line " + std::to_string(i), Red);
    ASSERT_EQ(Log.Lines().size(), 8u);
    EXPECT_EQ(Log.Lines().front().Text, "line 1");

    Log.SetCapacity(0);
    EXPECT_EQ(Log.Capacity(), 1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"line 8"}));
    Log.SetCapacity(1000);
    EXPECT_EQ(Log.Capacity(), ConsoleInfo::MaxCapacity);
}

TEST_F(MessageLogTest, AFormattedLineIsCutToItsBuffer) {
    Log.SetCapacity(40);
    Log.AddFormattedLine(Red, "{} hit {}", "Ivan", std::string(600, 'x'));
    std::size_t total = 0;
    for (const std::string& text : Texts()) total += text.size() + 1;
    EXPECT_LE(total, ConsoleInfo::MaxFormattedLength + 1);
    EXPECT_EQ(Texts().front(), "Ivan hit");
}

TEST_F(MessageLogTest, StampsShowOnlyWhileTheyHaveATimeToFade) {
    Log.AddLine("Wounded", Red);
    Log.Draw(0.1f);
    ASSERT_EQ(QueuedTexts().size(), 1u);
    EXPECT_EQ(*QueuedTexts()[0].Copy, "Wounded");
    EXPECT_EQ(QueuedTexts()[0].Slot, 8);

    Overlay->Clear();
    Log.StampSeconds = 2;
    Log.Draw(0.5f);
    auto texts = QueuedTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(*texts[0].Copy, "07:05:03.25");
    EXPECT_EQ(texts[0].X + test::TestTextWidth("07:05:03.25"), 300 - 3);
    EXPECT_EQ(texts[0].Colour >> 24, 0xBFu);  // faded by a quarter: 0.75 x 255
    EXPECT_FLOAT_EQ(Log.Lines()[0].Fade, 0.75f);
}

TEST_F(MessageLogTest, LinesCreepUpAndTheTopOneLeaves) {
    Log.AddLine("first", Red);
    Log.AddLine("second", Red);
    Log.Draw(0.4f);  // the timer starts at 0.4: one step
    EXPECT_EQ(Log.ScrollOffset(), -1);
    // y 4 and rows of 14: the top line leaves once the offset passes -18.
    for (int i = 0; i < 18; ++i) Log.Draw(0.4f);
    EXPECT_EQ(Log.ScrollOffset(), -5);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"second"}));
}

TEST_F(MessageLogTest, ASavedLogComesBackAsItWas) {
    Log.AddLine("Squad arrived", Red);
    Now.Minute = 6;
    Log.AddLine("Item sold", 0xFF00FF00u);
    Log.StampSeconds = 4;
    Log.Draw(1.0f);
    TextStream stream = TextStream::Deferred();
    Log.Write(stream);

    ConsoleInfo loaded;
    loaded.Reset();
    TextReader reader = TextReader::OverMemory(stream.Text());
    ASSERT_TRUE(loaded.Read(reader));
    ASSERT_EQ(loaded.Lines().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(loaded.Lines()[i].Text, Log.Lines()[i].Text);
        EXPECT_EQ(loaded.Lines()[i].Stamp, Log.Lines()[i].Stamp);
        EXPECT_EQ(loaded.Lines()[i].Colour, Log.Lines()[i].Colour);
        EXPECT_FLOAT_EQ(loaded.Lines()[i].Fade, 0.75f);
    }
    EXPECT_FLOAT_EQ(loaded.ScrollTimer(), Log.ScrollTimer());
    EXPECT_EQ(loaded.ScrollOffset(), Log.ScrollOffset());
}

TEST_F(MessageLogTest, ASaveWithTooManyLinesKeepsTheNewestForty) {
    std::string block = "ConsoleInfo 100";
    for (int i = 0; i < 100; ++i) block += " \"line " + std::to_string(i) + "\" \"\" 1 -1";
    block += " 0.4 0";
    TextReader reader = TextReader::OverMemory(block);
    ASSERT_TRUE(Log.Read(reader));
    ASSERT_EQ(Log.Lines().size(), 40u);
    EXPECT_EQ(Log.Lines().front().Text, "line 60");
    EXPECT_EQ(Log.Lines().front().Colour, 0xFFFFFFFFu);
}

}  // namespace
}  // namespace w9
