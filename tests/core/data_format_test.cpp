#include "core/base/data_format.h"

#include <gtest/gtest.h>

namespace w9 {
namespace {

TEST(FormatDataText, FillsCheckedPlaceholders) {
    EXPECT_EQ(FormatDataText("File %s not found", "tips.txt").Text, "File tips.txt not found");
    EXPECT_EQ(FormatDataText("%d%% of %i", 50, 7).Text, "50% of 7");
    EXPECT_EQ(FormatDataText("[%5d|%-4s|%03i]", 42, "ab", 7).Text, "[   42|ab  |007]");
    EXPECT_EQ(FormatDataText("%.2f %g %x %X %c", 1.005f * 2, 0.5, 255, 255, 'A').Text,
              "2.01 0.5 ff FF A");
    EXPECT_EQ(FormatDataText("%u %x", -1, -1).Text, "4294967295 ffffffff");
    EXPECT_EQ(FormatDataText("%.3s|%ld|%I64d", "abcdef", 5, 6).Text, "abc|5|6");
    EXPECT_EQ(FormatDataText("%f", 2).Text, "2.000000");  // an integer is a number too
    EXPECT_TRUE(FormatDataText("%s", "x").Ok());
    EXPECT_EQ(FormatDataText("no placeholders", 1).Text, "no placeholders");
}

TEST(FormatDataText, RefusesWhatItCannotCheck) {
    struct Case {
        const char* Format;
        const char* Expected;
    };
    // A name of a file given to each: only "%s" may take it.
    const Case cases[] = {
        {"%d missing", "%d missing"},
        {"%n%s", "%nSaves"},
        {"%p", "%p"},
        {"%*d", "%*d"},
        {"%s and %s", "Saves and %s"},
        {"%9999999s", "%9999999s"},
        {"%q", "%q"},
        {"ends with %", "ends with %"},
        {"%.9999f", "%.9999f"},
    };
    for (const Case& c : cases) {
        DataFormatResult result = FormatDataText(c.Format, "Saves");
        EXPECT_FALSE(result.Ok()) << c.Format;
        EXPECT_EQ(result.Text, c.Expected) << c.Format;
    }
    EXPECT_NE(FormatDataText("%d", "x").Error.find("integer"), std::string::npos);
}

}  // namespace
}  // namespace w9
