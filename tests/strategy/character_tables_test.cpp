// The character screen's counts and contract line, with the texts the game reads them from.
#include <gtest/gtest.h>

#include <array>

#include "core/base/installed.h"
#include "core/files/text_reader.h"
#include "core/settings/local_strings.h"
#include "strategy/screens/character_info_screen.h"

namespace w9 {
namespace {

TEST(CharacterCounts, AreWrittenInFullUpToAThousandThenInWholeThousands) {
    struct Case {
        int Value;
        const char* Text;
    };
    for (Case c :
         {Case{0, "0"}, Case{-3, "-3"}, Case{1000, "1000"}, Case{1001, "1K"}, Case{25999, "25K"}})
        EXPECT_EQ(FormatCount(c.Value), c.Text) << c.Value;
}

TEST(ContractLine, ShowsTheDaysLeftAndThePricesOnlyWhenAllThreeAreKnown) {
    Installed<LocalStringTable> texts;
    TextReader reader = TextReader::OverMemory(
        "English 905 \"%d left; %d for %d, %d for %d, %d for %d\" 906 \"Not for hire\" "
        "953 \"Own\"");
    texts->Read(reader);
    struct Case {
        std::array<int, 4> Values;
        bool Hero;
        const char* Text;
    };
    for (const Case& c : {
             Case{{-1, -1, -1, -1}, true, "Own"},
             Case{{100, 200, 300, -1}, false, "Not for hire"},
             Case{{100, 200, 300, 12}, false, "12 left; 7 for 100, 14 for 200, 21 for 300"},
             // One price the quest did not tell hides the other two.
             Case{{100, -1, 300, 12}, false, "12 left; 7 for 0, 14 for 0, 21 for 0"},
         })
        EXPECT_EQ(ContractText(c.Values, c.Hero), c.Text);
}

TEST(ContractLine, ATextWithTheWrongPlaceholdersKeepsThemAsWritten) {
    Installed<LocalStringTable> texts;
    TextReader reader = TextReader::OverMemory("English 905 \"%s days, %n\"");
    texts->Read(reader);
    EXPECT_EQ(ContractText({1, 2, 3, 4}, false), "%s days, %n");
}

}  // namespace
}  // namespace w9
