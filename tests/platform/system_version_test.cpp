#include "platform/system/system_version.h"

#include <gtest/gtest.h>

#include <regex>

namespace w9 {
namespace {

TEST(SystemVersion, AnswersInTheReportShape) {
    std::optional<std::string> text = SystemVersionText();
    ASSERT_TRUE(text);
    EXPECT_TRUE(std::regex_match(*text, std::regex(R"(\S+ \S+ \(Build \S+\))"))) << *text;
}

}  // namespace
}  // namespace w9
