#include "core/files/scrambler.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "support/temp_folder.h"

namespace w9 {
namespace {

// The scrambler worked out by hand for "AB" under the data-file key:
// A = 0x6B1D, D = 0x4E97, P = 0x20E2041B, X = (0x041B - 11) ^ 0x20E2 = 0x24F2, 'A' ^ 0xF2 = 0xB3;
// then A = 0x2441, D = 0x24B3, P = 0x05327D73, X = (0x7D73 - 11) ^ 0x0532 = 0x785A,
// 'B' ^ 0x5A = 0x18; the state is A = 0x7842, D = 0x7818.
TEST(ScrambleBuffer, MatchesTheHandWorkedBytes) {
    std::vector<std::uint8_t> bytes = {'A', 'B'};
    std::uint32_t state = ScrambleBuffer(bytes, DataFileKey);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0xB3, 0x18}));
    EXPECT_EQ(state, 0x78427818u);
}

TEST(ScrambleBuffer, TwiceGivesTheBytesBackAndPiecesChain) {
    std::vector<std::uint8_t> original(20000);
    std::iota(original.begin(), original.end(), 0);
    for (std::uint32_t key : {DataFileKey, QuestProgramKey}) {
        std::vector<std::uint8_t> whole = original;
        ScrambleBuffer(whole, key);
        EXPECT_NE(whole, original);

        std::vector<std::uint8_t> pieces = original;
        std::uint32_t state = ScrambleBuffer(std::span(pieces).first(8192), key);
        ScrambleBuffer(std::span(pieces).subspan(8192), state);
        EXPECT_EQ(pieces, whole);

        // Unscrambled in other pieces, with the state carried over from the first.
        state = ScrambleBuffer(std::span(whole).first(100), key);
        ScrambleBuffer(std::span(whole).subspan(100), state);
        EXPECT_EQ(whole, original);
    }
    std::vector<std::uint8_t> empty;
    EXPECT_EQ(ScrambleBuffer(empty, DataFileKey), DataFileKey);
}

TEST(ScrambleFile, ScramblesInPlace) {
    test::TempFolder temp;
    auto file = temp.Write("a", "AB");
    EXPECT_FALSE(ScrambleFile(file));
    EXPECT_EQ(temp.Read("a"), "\xB3\x18");
    EXPECT_TRUE(ScrambleFile(temp.Path() / "none"));
}

}  // namespace
}  // namespace w9
