#include "core/files/package_lz_gamma.h"

namespace w9 {

namespace {

constexpr int MaxLengthPrefix = 7;
constexpr int MaxDistancePrefix = 4;
constexpr std::uint32_t MinMatch = 2;  // added to the coded length, which is at least 1
constexpr std::uint32_t DistanceBits = 9;

// Up to `limit` one-bits; the zero bit that ends a shorter run is consumed with them.
int ReadOnes(PackedBits& input, int limit) {
    int ones = 0;
    while (ones < limit) {
        if (input.Read(1) == 0) break;
        ++ones;
    }
    return ones;
}

// (2^i - 1) plus i further bits, for a prefix of i one-bits.
std::uint32_t ReadGamma(PackedBits& input, int limit) {
    int ones = ReadOnes(input, limit);
    return ((1u << ones) - 1) + input.Read(ones);
}

}  // namespace

bool DecodeLzGamma(PackedBits& input, DecodeWindow& output) {
    while (!output.Full()) {
        std::uint32_t length = ReadGamma(input, MaxLengthPrefix);
        if (length == 0) {
            output.Put(static_cast<std::uint8_t>(input.Read(8)));
        } else {
            int ones = ReadOnes(input, MaxDistancePrefix);
            std::uint32_t value = input.Read(static_cast<int>(DistanceBits) + ones);
            std::uint32_t distance = (1u << DistanceBits) * ((1u << ones) - 1) + value;
            if (!output.Copy(distance + 1, length + MinMatch)) return false;
        }
        if (input.RanPastEnd()) return false;
    }
    return output.Finish();
}

}  // namespace w9
