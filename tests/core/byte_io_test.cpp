#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/files/byte_reader.h"
#include "core/files/byte_writer.h"
#include "support/damaged_files.h"

namespace w9 {
namespace {

TEST(ByteReader, ReadsLittleEndianFields) {
    const std::vector<std::uint8_t> bytes = {0x01, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xFF,
                                             0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xC0, 0x3F};
    ByteReader reader(bytes, "test.bin");
    EXPECT_EQ(reader.U8(), 0x01);
    EXPECT_EQ(reader.U16(), 0x1234);
    EXPECT_EQ(reader.U32(), 0x12345678u);
    EXPECT_EQ(reader.I32(), -1);
    EXPECT_EQ(reader.F32(), 1.5f);
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_TRUE(reader.Ok());
}

TEST(ByteReader, FailureNamesTheFileAndOffsetAndSticks) {
    const std::vector<std::uint8_t> bytes = {1, 2, 3, 4, 5, 6};
    ByteReader reader(bytes, "Saves/a.nsv");
    EXPECT_EQ(reader.U32(), 0x04030201u);
    EXPECT_EQ(reader.U32(), 0u);
    EXPECT_FALSE(reader.Ok());
    EXPECT_EQ(reader.Error().File, "Saves/a.nsv");
    EXPECT_EQ(reader.Error().Offset, 4u);
    EXPECT_NE(reader.Error().Text().find("Saves/a.nsv at offset 4"), std::string::npos);
    EXPECT_EQ(reader.U8(), 0);  // stays failed although a byte is left
    EXPECT_EQ(reader.Offset(), 4u);
}

TEST(ByteReader, ChecksCountsAgainstWhatIsLeft) {
    const std::vector<std::uint8_t> bytes(16, 0);
    ByteReader reader(bytes, "index");
    EXPECT_TRUE(reader.Fits(4, 4));
    EXPECT_TRUE(reader.Fits(1u << 31, 0));
    EXPECT_FALSE(reader.Fits(0x40000001u, 4));  // would wrap a 32-bit product
    EXPECT_FALSE(reader.Ok());

    ByteReader seeker(bytes, "index");
    EXPECT_TRUE(seeker.Seek(16));
    EXPECT_FALSE(seeker.Seek(17));
}

TEST(ByteReader, TextFields) {
    const std::string data("ab\0\0cdef\0gh", 11);
    ByteReader reader({reinterpret_cast<const std::uint8_t*>(data.data()), data.size()}, "t");
    EXPECT_EQ(reader.FixedText(4), "ab");
    EXPECT_EQ(reader.ZeroTerminatedText(10), "cdef");
    EXPECT_EQ(reader.ZeroTerminatedText(10), "");  // "gh" has no zero before the end
    EXPECT_FALSE(reader.Ok());
}

TEST(ByteWriter, WritesWhatTheReaderReads) {
    ByteWriter writer;
    writer.U8(7);
    writer.U16(0xBEEF);
    writer.I32(-2);
    writer.F32(-0.25f);
    writer.F64(1e300);
    writer.FixedText("toolongname", 4);
    writer.FixedText("ab", 4);
    writer.ZeroTerminatedText("z");
    writer.U32(0);
    EXPECT_TRUE(writer.PatchU32(writer.Offset() - 4, 0xCAFEBABE));
    EXPECT_FALSE(writer.PatchU32(writer.Offset() - 3, 1));

    const std::vector<std::uint8_t> expectedStart = {7, 0xEF, 0xBE, 0xFE, 0xFF, 0xFF, 0xFF};
    ASSERT_GE(writer.Data().size(), expectedStart.size());
    EXPECT_TRUE(std::equal(expectedStart.begin(), expectedStart.end(), writer.Data().begin()));

    ByteReader reader(writer.Data(), "mem");
    EXPECT_EQ(reader.U8(), 7);
    EXPECT_EQ(reader.U16(), 0xBEEF);
    EXPECT_EQ(reader.I32(), -2);
    EXPECT_EQ(reader.F32(), -0.25f);
    EXPECT_EQ(reader.F64(), 1e300);
    EXPECT_EQ(reader.FixedText(4), "tool");
    EXPECT_EQ(reader.FixedText(4), "ab");
    EXPECT_EQ(reader.ZeroTerminatedText(8), "z");
    EXPECT_EQ(reader.U32(), 0xCAFEBABEu);
    EXPECT_TRUE(reader.AtEnd() && reader.Ok());
}

// A small record file: a count, then that many {id, zero-terminated name}.
bool ParseRecords(std::span<const std::uint8_t> bytes) {
    ByteReader reader(bytes, "records");
    std::uint32_t count = reader.U32();
    if (!reader.Fits(count, 5)) return false;
    std::vector<std::string> names;
    names.reserve(count);
    for (std::uint32_t i = 0; i < count && reader.Ok(); ++i) {
        reader.U32();
        names.push_back(reader.ZeroTerminatedText(64));
    }
    return reader.Ok() && reader.AtEnd();
}

TEST(ByteReader, SurvivesDamagedCopies) {
    ByteWriter writer;
    writer.U32(3);
    for (const char* name : {"alpha", "beta", "gamma"}) {
        writer.U32(1);
        writer.ZeroTerminatedText(name);
    }
    test::FeedDamagedCopies(writer.Data(), ParseRecords);
}

}  // namespace
}  // namespace w9
