// The two LZ decoders of the old packages against streams written out bit by bit by hand. Each
// fixture is a string of bits, most significant first, with blanks between the fields; the
// canonical Huffman codes of the LZH block were assigned by hand (shorter codes first, equal
// lengths in symbol order), and the expected texts were worked out on paper.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/files/package_codec.h"
#include "core/files/package_lz_gamma.h"
#include "core/files/package_lzh.h"
#include "support/damaged_files.h"

namespace w9 {
namespace {

std::vector<std::uint8_t> Bits(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    int count = 0;
    for (char c : text) {
        if (c != '0' && c != '1') continue;
        if (count % 8 == 0) bytes.push_back(0);
        if (c == '1') bytes.back() |= static_cast<std::uint8_t>(0x80 >> (count % 8));
        ++count;
    }
    return bytes;
}

struct Decoded {
    bool Ok;
    std::string Text;
    std::vector<std::size_t> Pieces;
};

template <class Decoder>
Decoded Decode(Decoder decoder, std::span<const std::uint8_t> packed, std::uint32_t size) {
    Decoded result{false, {}, {}};
    PackedBits bits(packed);
    DecodeWindow window(size, [&](std::span<const std::uint8_t> piece) {
        result.Text.append(piece.begin(), piece.end());
        result.Pieces.push_back(piece.size());
        return true;
    });
    result.Ok = decoder(bits, window);
    return result;
}

// Literals A and B; a match of 4 (prefix 10, bit 1: L = 2) at distance 2 (prefix 0, nine bits
// of 1); a match of 132 (seven one-bits and no zero, 7 bits of 3: L = 130) at distance 1;
// the literal C. "AB" + "ABAB" + 132 x "B" + "C".
constexpr std::string_view GammaStream =
    "0 01000001  0 01000010  10 1 0 000000001  1111111 0000011 0 000000000  0 01000011";

std::string GammaText() { return "ABABAB" + std::string(132, 'B') + "C"; }

TEST(LzGamma, DecodesTheHandWrittenStream) {
    Decoded decoded = Decode(DecodeLzGamma, Bits(GammaStream), 139);
    ASSERT_TRUE(decoded.Ok);
    EXPECT_EQ(decoded.Text, GammaText());
}

TEST(LzGamma, CutsTheLastMatchAtTheUnpackedSize) {
    Decoded decoded = Decode(DecodeLzGamma, Bits(GammaStream), 5);
    ASSERT_TRUE(decoded.Ok);
    EXPECT_EQ(decoded.Text, "ABABA");
}

TEST(LzGamma, LongestDistanceAndPrefixesAcrossTheRing) {
    // 'x', then matches of 256 (L = 254: seven ones, 7 bits of 127) at distance 1 until 30000
    // bytes; then a match of 3 (L = 1: prefix 10, bit 0) at the farthest distance, 15872
    // (distance prefix 1111, 13 bits of 8191: D = 512 x 15 + 8191 = 15871), which lies in
    // the ring's second lap.
    std::string stream = "0 01111000";
    for (int produced = 1; produced < 30000; produced += 256) {
        stream += " 1111111 1111111 0 000000000";
    }
    stream += " 10 0 1111 1111111111111";
    std::uint32_t size = 1 + 118 * 256 + 3;
    Decoded decoded = Decode(DecodeLzGamma, Bits(stream), size);
    ASSERT_TRUE(decoded.Ok);
    EXPECT_EQ(decoded.Text, std::string(size, 'x'));
    ASSERT_GE(decoded.Pieces.size(), 2u);
    EXPECT_EQ(decoded.Pieces[0], DecodeWindow::Size);
}

TEST(LzGamma, RefusesAMatchBeforeTheFirstByte) {
    EXPECT_FALSE(Decode(DecodeLzGamma, Bits("10 1 0 000000000"), 4).Ok);
    // One literal, then a distance of 2.
    EXPECT_FALSE(Decode(DecodeLzGamma, Bits("0 01000001 10 1 0 000000001"), 5).Ok);
}

TEST(LzGamma, RefusesAStreamThatEndsBeforeTheSize) {
    // Past the last byte the stream reads as zero bits, literal zeros; that is damage.
    EXPECT_FALSE(Decode(DecodeLzGamma, Bits("0 01000001"), 20).Ok);
}

// One block of six symbols.
//   count 6
//   pre-code: 6 lengths 2 3 2, a run of 1 zero, 2 3: codes 0 = 00, 2 = 01, 4 = 10, 1 = 110,
//     5 = 111
//   259 symbol lengths: 15 zeros (pre 1, 4 bits of 12), 1 zero (pre 0), 49 zeros (pre 2, 9 bits
//     of 29), A = 2 (pre 4), B = 3, C = 3 (pre 5), 188 zeros (pre 2, 9 bits of 168), symbol 256
//     (match of 3) = 3, 257 (match of 4) = 3, 258 (match of 5) = 2: codes A = 00, 258 = 01,
//     B = 100, C = 101, 256 = 110, 257 = 111
//   3 position lengths 1 2 2: codes p0 = 0, p1 = 10, p2 = 11
//   A, B, match 3 at distance 2 (p1), C, match 5 at distance 4 (p2 and the bit 1: 2 + 1 = 3,
//   one less than the distance), match 4 at distance 1 (p0).
constexpr std::string_view LzhStream =
    "0000000000000110"
    " 00110 010 011 010 01 010 011"
    " 100000011 110 1100 00 01 000011101 10 111 111 01 010101000 111 111 10"
    " 00011 001 010 010"
    " 00 100 110 10 101 01 11 1 111 0";
constexpr std::string_view LzhText = "ABABACABACAAAAA";

TEST(Lzh, DecodesTheHandWrittenBlock) {
    Decoded decoded = Decode(DecodeLzh, Bits(LzhStream), 15);
    ASSERT_TRUE(decoded.Ok);
    EXPECT_EQ(decoded.Text, LzhText);
}

TEST(Lzh, SingleSymbolCodesTakeNoBits) {
    // Count 3; each of the three lists is a count of 0 and the one symbol: pre-code 0,
    // literal 'Z' (90), position 0. The symbols then cost no bits at all.
    Decoded decoded =
        Decode(DecodeLzh, Bits("0000000000000011 00000 00000 000000000 001011010 00000 00000"), 3);
    ASSERT_TRUE(decoded.Ok);
    EXPECT_EQ(decoded.Text, "ZZZ");
}

TEST(Lzh, RefusesBrokenTables) {
    struct Case {
        const char* What;
        std::string Stream;
    };
    const Case cases[] = {
        // The position lengths 1 2 1 overfill the code.
        {"position code too full",
         std::string(LzhStream).replace(std::string(LzhStream).find(" 00011 001 010 010"), 18,
                                        " 00011 001 010 001")},
        // 20 pre-code lengths where there are 19.
        {"pre-code count too large", "0000000000000110 10100"},
        // A single literal/length symbol of 510, past the last one.
        {"single symbol out of range", "0000000000000011 00000 00000 000000000 111111110"},
        // A block of no symbols.
        {"empty block", "0000000000000000 00000 00000 000000000 001011010 00000 00000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_FALSE(Decode(DecodeLzh, Bits(c.Stream), 15).Ok);
    }
}

TEST(Lzh, TruncatedStreamIsRefused) {
    std::vector<std::uint8_t> packed = Bits(LzhStream);
    packed.resize(packed.size() - 2);
    EXPECT_FALSE(Decode(DecodeLzh, packed, 15).Ok);
}

TEST(PackageDecoders, SurviveDamagedStreams) {
    test::DamageOptions options;
    options.FlippedCopies = 3000;
    auto feed = [&](auto decoder, std::vector<std::uint8_t> good, std::uint32_t size) {
        test::FeedDamagedCopies(
            good,
            [&](std::span<const std::uint8_t> copy) {
                Decoded decoded = Decode(decoder, copy, size);
                EXPECT_LE(decoded.Text.size(), size);
                return decoded.Ok;
            },
            options);
    };
    feed(DecodeLzh, Bits(LzhStream), 15);
    feed(DecodeLzGamma, Bits(GammaStream), 139);
}

}  // namespace
}  // namespace w9
