#include <gtest/gtest.h>
#include <iconv.h>

#include "platform/system/text_1251.h"

namespace w9 {
namespace {

// The C library's converter is the independent judge of the code page.
char32_t UnicodeByIconv(std::uint8_t code) {
    iconv_t converter = iconv_open("UTF-32LE", "CP1251");
    char in = static_cast<char>(code);
    char out[4] = {};
    char* inAt = &in;
    char* outAt = out;
    std::size_t inLeft = 1;
    std::size_t outLeft = 4;
    std::size_t result = iconv(converter, &inAt, &inLeft, &outAt, &outLeft);
    iconv_close(converter);
    if (result == static_cast<std::size_t>(-1)) return 0xFFFD;
    return static_cast<char32_t>(static_cast<std::uint8_t>(out[0]) |
                                 static_cast<std::uint8_t>(out[1]) << 8 |
                                 static_cast<std::uint8_t>(out[2]) << 16);
}

TEST(Text1251, EveryByteMatchesTheSystemConverterAndComesBack) {
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        char32_t expected = UnicodeByIconv(static_cast<std::uint8_t>(code));
        EXPECT_EQ(UnicodeOf1251(static_cast<std::uint8_t>(code)), expected);
        if (code != 0x98) {
            EXPECT_EQ(To1251(expected), code);
        }
    }
    EXPECT_EQ(To1251(0xFFFD), std::nullopt);
}

TEST(Text1251, Utf8ConversionBothWays) {
    // "Ёж №5 €" in UTF-8 and in the code page.
    std::string utf8 =
        "\xD0\x81\xD0\xB6 \xE2\x84\x96"
        "5 \xE2\x82\xAC";
    std::string cp1251 =
        "\xA8\xE6 \xB9"
        "5 \x88";
    EXPECT_EQ(Utf8To1251(utf8), cp1251);
    EXPECT_EQ(Utf8From1251(cp1251), utf8);
}

TEST(Text1251, MissingAndMalformedCharactersBecomeQuestionMarks) {
    EXPECT_EQ(Utf8To1251("a\xE4\xB8\xAD"
                         "b"),
              "a?b");  // a CJK character
    EXPECT_EQ(Utf8To1251("a\xFF"
                         "b\xC3"),
              "a?b?");                       // stray and cut-off bytes
    EXPECT_EQ(Utf8To1251("\xC0\x80"), "?");  // an overlong zero
    EXPECT_EQ(Utf8Characters("\xF0\x9F\x99\x82"), U"\U0001F642");
}

}  // namespace
}  // namespace w9
