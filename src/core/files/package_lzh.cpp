#include "core/files/package_lzh.h"

#include <array>
#include <memory>

namespace w9 {

namespace {

constexpr int LiteralCount = 256;
constexpr int MinMatch = 3;
constexpr int SymbolCount = 510;  // 256 literals and the match lengths 3 to 256
constexpr int SymbolCountBits = 9;
constexpr int PreCodeCount = 19;
constexpr int PreCodeCountBits = 5;
constexpr int PreCodeRunAfter = 3;  // after this many pre-code lengths comes a run of zeros
constexpr int PositionCount = 17;
constexpr int PositionCountBits = 5;
constexpr int MaxCodeLength = 16;
constexpr int SymbolTableBits = 12;
constexpr int SmallTableBits = 8;
constexpr int TreeSize = 2 * SymbolCount - 1;

// A canonical Huffman code: a direct table of the first `bits` bits and, for longer codes, a
// binary tree whose inner nodes are numbered from the symbol count on.
template <int Symbols, int Bits>
struct HuffmanCode {
    static constexpr int Count = Symbols;

    std::array<std::uint8_t, Symbols> Lengths{};
    std::array<std::uint16_t, 1 << Bits> Table{};
    std::array<std::uint16_t, TreeSize> Left{};
    std::array<std::uint16_t, TreeSize> Right{};

    void SetSingle(std::uint16_t symbol) {
        Lengths.fill(0);
        Table.fill(symbol);
    }

    // False unless the lengths form a complete prefix code.
    bool Build() {
        std::array<std::uint32_t, MaxCodeLength + 2> start{};
        std::array<std::uint32_t, MaxCodeLength + 1> count{};
        std::array<std::uint32_t, MaxCodeLength + 1> weight{};
        for (std::uint8_t length : Lengths) ++count[length];
        for (int i = 1; i <= MaxCodeLength; ++i) start[i + 1] = start[i] + (count[i] << (16 - i));
        if (start[MaxCodeLength + 1] != (1u << 16)) return false;

        constexpr int jut = 16 - Bits;
        for (int i = 1; i <= Bits; ++i) {
            start[i] >>= jut;
            weight[i] = 1u << (Bits - i);
        }
        for (int i = Bits + 1; i <= MaxCodeLength; ++i) weight[i] = 1u << (16 - i);
        // The slots where longer codes branch into the tree start empty.
        for (std::uint32_t i = start[Bits + 1] >> jut; i < Table.size(); ++i) Table[i] = 0;

        std::uint32_t avail = Symbols;
        for (int symbol = 0; symbol < Symbols; ++symbol) {
            int length = Lengths[symbol];
            if (length == 0) continue;
            std::uint32_t next = start[length] + weight[length];
            if (length <= Bits) {
                for (std::uint32_t i = start[length]; i < next; ++i) Table[i] = symbol;
            } else {
                std::uint32_t code = start[length];
                std::uint16_t* node = &Table[code >> jut];
                for (int i = length - Bits; i > 0; --i) {
                    if (*node == 0) {
                        if (avail >= TreeSize) return false;
                        Left[avail] = Right[avail] = 0;
                        *node = static_cast<std::uint16_t>(avail++);
                    }
                    node = (code & (1u << (15 - Bits))) ? &Right[*node] : &Left[*node];
                    code <<= 1;
                }
                *node = static_cast<std::uint16_t>(symbol);
            }
            start[length] = next;
        }
        return true;
    }

    int Decode(PackedBits& input) const {
        std::uint32_t window = input.Window();
        std::uint32_t symbol = Table[window >> (16 - Bits)];
        for (std::uint32_t mask = 1u << (15 - Bits); symbol >= Symbols; mask >>= 1) {
            if (mask == 0) return -1;
            symbol = (window & mask) ? Right[symbol] : Left[symbol];
        }
        input.Skip(Lengths[symbol]);
        return static_cast<int>(symbol);
    }
};

using SymbolCode = HuffmanCode<SymbolCount, SymbolTableBits>;
using PreCode = HuffmanCode<PreCodeCount, SmallTableBits>;
using PositionCode = HuffmanCode<PositionCount, SmallTableBits>;

// The count that opens a list of code lengths; the list's lengths are cleared. A count of 0 is
// followed by the one symbol that the code then always gives, and the answer is 0: the code is
// complete. -1 for damage.
template <class Code>
int ReadLengthCount(PackedBits& input, Code& code, int countBits) {
    int n = static_cast<int>(input.Read(countBits));
    if (n == 0) {
        std::uint32_t symbol = input.Read(countBits);
        if (symbol >= static_cast<std::uint32_t>(Code::Count)) return -1;
        code.SetSingle(static_cast<std::uint16_t>(symbol));
        return 0;
    }
    if (n > Code::Count) return -1;
    code.Lengths.fill(0);
    return n;
}

// The lengths of the pre-code or the position code: 3-bit lengths, 7 extended by one-bits.
template <class Code>
bool ReadSmallLengths(PackedBits& input, Code& code, int countBits, int runAfter) {
    int n = ReadLengthCount(input, code, countBits);
    if (n <= 0) return n == 0;
    int i = 0;
    while (i < n) {
        int length = static_cast<int>(input.Peek(3));
        if (length == 7) {
            for (std::uint32_t mask = 1u << 12; mask != 0 && (input.Window() & mask); mask >>= 1) {
                ++length;
            }
        }
        if (length > MaxCodeLength) return false;
        input.Skip(length < 7 ? 3 : length - 3);
        code.Lengths[i++] = static_cast<std::uint8_t>(length);
        if (i == runAfter) {
            int zeros = static_cast<int>(input.Read(2));
            if (i + zeros > Code::Count) return false;
            i += zeros;  // the lengths are zero already
        }
    }
    return code.Build();
}

bool ReadSymbolLengths(PackedBits& input, const PreCode& pre, SymbolCode& code) {
    int n = ReadLengthCount(input, code, SymbolCountBits);
    if (n <= 0) return n == 0;
    int i = 0;
    while (i < n) {
        int c = pre.Decode(input);
        if (c < 0) return false;
        if (c <= 2) {
            int zeros = c == 0   ? 1
                        : c == 1 ? 3 + static_cast<int>(input.Read(4))
                                 : 20 + static_cast<int>(input.Read(SymbolCountBits));
            if (i + zeros > SymbolCount) return false;
            i += zeros;
        } else {
            code.Lengths[i++] = static_cast<std::uint8_t>(c - 2);
        }
    }
    return code.Build();
}

struct LzhDecoder {
    SymbolCode Symbols;
    PreCode Pre;
    PositionCode Positions;
    std::uint32_t BlockLeft = 0;

    bool StartBlock(PackedBits& input) {
        BlockLeft = input.Read(16);
        return ReadSmallLengths(input, Pre, PreCodeCountBits, PreCodeRunAfter) &&
               ReadSymbolLengths(input, Pre, Symbols) &&
               ReadSmallLengths(input, Positions, PositionCountBits, -1);
    }

    // The distance back, one more than the coded value.
    int ReadDistance(PackedBits& input) const {
        int p = Positions.Decode(input);
        if (p <= 0) return p + 1;
        return static_cast<int>((1u << (p - 1)) + input.Read(p - 1)) + 1;
    }
};

}  // namespace

bool DecodeLzh(PackedBits& input, DecodeWindow& output) {
    auto decoder = std::make_unique<LzhDecoder>();
    while (!output.Full()) {
        if (decoder->BlockLeft == 0 && !decoder->StartBlock(input)) return false;
        // Blocks always hold symbols; a count of 0 only comes from damage.
        if (decoder->BlockLeft == 0) return false;
        --decoder->BlockLeft;
        int symbol = decoder->Symbols.Decode(input);
        if (symbol < 0) return false;
        if (symbol < LiteralCount) {
            output.Put(static_cast<std::uint8_t>(symbol));
        } else {
            int length = symbol - (LiteralCount - MinMatch);
            int distance = decoder->ReadDistance(input);
            if (distance <= 0 || !output.Copy(distance, length)) return false;
        }
        if (input.RanPastEnd()) return false;
    }
    return output.Finish();
}

}  // namespace w9
