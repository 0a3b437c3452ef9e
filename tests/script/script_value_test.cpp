#include <gtest/gtest.h>

#include <climits>

#include "core/files/byte_reader.h"
#include "core/files/byte_writer.h"
#include "script/script_value.h"

namespace w9 {
namespace {

TEST(ScriptValue, ConvertsInPlace) {
    ScriptValue value(INT_MIN);
    EXPECT_EQ(value.AsText(), "-2147483648");
    EXPECT_TRUE(value.IsText());
    EXPECT_EQ(value.AsInt(), INT_MIN);
    EXPECT_FALSE(value.IsText());

    ScriptValue text(std::string_view("  -12abc"));
    EXPECT_EQ(text.AsInt(), -12);
    ScriptValue none(std::string_view("abc"));
    EXPECT_EQ(none.AsInt(), 0);
    EXPECT_EQ(ParseScriptInt("99999999999"), static_cast<std::int32_t>(99999999999LL));
}

TEST(ScriptValue, WireForm) {
    struct Case {
        ScriptValue Value;
        std::vector<std::uint8_t> Bytes;
    };
    const Case cases[] = {
        {ScriptValue(7), {0x00, 0x07, 0x00, 0x00, 0x00}},
        {ScriptValue(-1), {0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
        {ScriptValue(std::string_view("abc")), {0x01, 0x03, 'a', 'b', 'c'}},
        {ScriptValue(std::string_view("")), {0x01, 0x00}},
    };
    for (const Case& c : cases) {
        ByteWriter out;
        EXPECT_EQ(c.Value.Pack(out), c.Bytes.size());
        EXPECT_EQ(std::vector<std::uint8_t>(out.Data().begin(), out.Data().end()), c.Bytes);
        ByteReader in(c.Bytes, "wire");
        ScriptValue back;
        ASSERT_TRUE(back.Unpack(in));
        EXPECT_EQ(back, c.Value);
    }
}

TEST(ScriptValue, WireFormBounds) {
    ByteWriter out;
    ScriptValue(std::string(300, 'x')).Pack(out);
    EXPECT_EQ(out.Offset(), 257u);  // cut to the 255 characters the length byte holds

    const std::uint8_t shortText[] = {0x01, 0x05, 'a', 'b'};
    ByteReader in(shortText, "wire");
    ScriptValue value(3);
    EXPECT_FALSE(value.Unpack(in));
    EXPECT_EQ(value, ScriptValue(3));
    const std::uint8_t badTag[] = {0x02, 0, 0, 0, 0};
    ByteReader tag(badTag, "wire");
    EXPECT_FALSE(value.Unpack(tag));
}

}  // namespace
}  // namespace w9
