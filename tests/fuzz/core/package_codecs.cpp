// The two coders of the older packages on their own: the first byte chooses the coder, the next
// two give the unpacked size, and the rest is the packed stream.
#include "core/files/package_codec.h"
#include "core/files/package_lz_gamma.h"
#include "core/files/package_lzh.h"
#include "fuzz/support/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace w9;
    if (size < 3) return 0;
    bool gamma = data[0] & 1;
    std::uint32_t unpacked = data[1] | std::uint32_t(data[2]) << 8;
    std::uint32_t produced = 0;
    PackedBits bits(fuzz::Bytes(data + 3, size - 3));
    DecodeWindow window(unpacked, [&](std::span<const std::uint8_t> piece) {
        produced += std::uint32_t(piece.size());
        return true;
    });
    bool decoded = gamma ? DecodeLzGamma(bits, window) : DecodeLzh(bits, window);
    if (produced > unpacked || (decoded && window.Finish() && produced != unpacked))
        __builtin_trap();
    return 0;
}
