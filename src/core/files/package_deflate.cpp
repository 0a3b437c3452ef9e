#include "core/files/package_deflate.h"

#include <algorithm>
#include <limits>

#include <zlib.h>

namespace w9 {

namespace {

// zlib takes sizes as 32-bit counts; larger buffers go in pieces.
constexpr std::size_t MaxPiece = std::numeric_limits<uInt>::max();

constexpr std::size_t FirstGuessRatio = 16;
constexpr std::size_t FirstGuessSlack = 65536;

uInt PieceOf(std::size_t left) { return static_cast<uInt>(std::min(left, MaxPiece)); }

}  // namespace

std::optional<std::string> InflateExactly(std::span<const std::uint8_t> packed, std::size_t size,
                                          std::vector<std::uint8_t>& out) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return "the inflate stream could not be started";
    // Most entries fit the first guess; a bigger one grows by doubling up to its size.
    out.resize(std::min(size, packed.size() * FirstGuessRatio + FirstGuessSlack));
    stream.next_in = const_cast<Bytef*>(packed.data());
    std::size_t inLeft = packed.size();
    std::size_t produced = 0;
    std::uint8_t spare = 0;  // room for one byte too many, to tell an overlong stream
    bool overlong = false;
    int result = Z_OK;
    while (result == Z_OK) {
        if (produced == out.size() && out.size() < size) {
            out.resize(std::min(size, out.size() * 2));
        }
        std::size_t outLeft = out.size() - produced;
        stream.avail_in = PieceOf(inLeft);
        if (outLeft == 0) {
            stream.next_out = &spare;
            stream.avail_out = 1;
        } else {
            stream.next_out = out.data() + produced;
            stream.avail_out = PieceOf(outLeft);
        }
        uInt inBefore = stream.avail_in;
        uInt outBefore = stream.avail_out;
        result = inflate(&stream, Z_NO_FLUSH);
        inLeft -= inBefore - stream.avail_in;
        if (outLeft == 0) {
            overlong = stream.avail_out == 0;
            if (overlong) break;
        } else {
            produced += outBefore - stream.avail_out;
        }
        if (result == Z_BUF_ERROR && inLeft == 0) break;
        if (result == Z_BUF_ERROR) result = Z_OK;
    }
    inflateEnd(&stream);
    if (overlong) return "the stream holds more than the entry's size";
    if (result == Z_STREAM_END) {
        if (produced != size) return "the stream ends before the entry's size";
        return std::nullopt;
    }
    if (result == Z_OK || result == Z_BUF_ERROR) return "the stream is cut short";
    return std::string("the stream is damaged: ") + (stream.msg ? stream.msg : zError(result));
}

std::optional<std::vector<std::uint8_t>> Deflate(std::span<const std::uint8_t> bytes, int level) {
    z_stream stream{};
    if (deflateInit(&stream, level) != Z_OK) return std::nullopt;
    std::vector<std::uint8_t> packed(deflateBound(&stream, bytes.size()));
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.next_out = packed.data();
    std::size_t inLeft = bytes.size();
    std::size_t outLeft = packed.size();
    int result = Z_OK;
    while (result == Z_OK || result == Z_BUF_ERROR) {
        stream.avail_in = PieceOf(inLeft);
        stream.avail_out = PieceOf(outLeft);
        uInt inBefore = stream.avail_in;
        uInt outBefore = stream.avail_out;
        int flush = inLeft == stream.avail_in ? Z_FINISH : Z_NO_FLUSH;
        result = deflate(&stream, flush);
        inLeft -= inBefore - stream.avail_in;
        outLeft -= outBefore - stream.avail_out;
        if (result == Z_BUF_ERROR && outLeft == 0) break;
    }
    std::size_t written = packed.size() - outLeft;
    deflateEnd(&stream);
    if (result != Z_STREAM_END) return std::nullopt;
    packed.resize(written);
    return packed;
}

std::uint64_t MaxInflatedSize(std::uint64_t packed) {
    // Deflate's best ratio is 1032 to 1; the stream's header and check add a few bytes.
    return packed * 1032 + 1024;
}

}  // namespace w9
