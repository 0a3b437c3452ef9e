// What the decoders of the old packages stand on: the packed bytes of one entry read most
// significant bit first, and the ring window that the decoded bytes pass through on their way
// to memory or to a disk file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace w9 {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
// An open package file, closed with its owner.
using PackageFile = std::unique_ptr<std::FILE, FileCloser>;

PackageFile OpenPackageFile(const std::filesystem::path& file, const char* mode);
// The file's size in bytes, or -1 when it cannot be told.
std::int64_t PackageFileSize(std::FILE* file);
// Reads exactly out.size() bytes from the offset; false when the file holds fewer.
bool ReadPackageBytes(std::FILE* file, std::int64_t offset, std::span<std::uint8_t> out);

// Pulls up to the given span's size of packed bytes and answers how many it got; 0 at the end.
using PackedSource = std::function<std::size_t(std::span<std::uint8_t>)>;

// The packed bytes of one entry as a stream of bits, most significant first, seen through a
// 16-bit window. Past the end of the entry the stream continues with zero bits; the decoders
// use that look-ahead, but a stream that needs more bits than the entry holds is damaged.
class PackedBits {
public:
    PackedBits(PackedSource source, std::uint32_t packedSize);
    explicit PackedBits(std::span<const std::uint8_t> packed);

    // The next `count` bits (at most 16) without consuming them.
    std::uint32_t Peek(int count) const { return m_Window >> (16 - count); }
    // The 16-bit window itself, for the table look-ups of the Huffman decoder.
    std::uint32_t Window() const { return m_Window; }
    void Skip(int count);
    std::uint32_t Read(int count) {
        std::uint32_t bits = count == 0 ? 0 : Peek(count);
        Skip(count);
        return bits;
    }

    // Whether more bits were consumed than the entry holds.
    bool RanPastEnd() const { return m_Consumed > m_Available; }

private:
    std::uint8_t NextByte();
    void Fill();

    PackedSource m_Source;
    std::vector<std::uint8_t> m_Buffer;
    std::size_t m_BufferPos = 0;
    std::uint32_t m_Remaining;      // packed bytes not yet pulled from the source
    std::uint32_t m_Window = 0;     // the next 16 bits
    std::uint64_t m_Bits = 0;       // the window's bits and those after them, newest lowest
    int m_BitCount = 0;             // valid bits in m_Bits, 16 or more once started
    std::uint64_t m_Consumed = 0;   // bits
    std::uint64_t m_Available = 0;  // bits of the entry pulled so far
};

// Handed each piece of decoded bytes in order; false stops decoding (a write failed).
using DecodedSink = std::function<bool(std::span<const std::uint8_t>)>;

// The ring of the last decoded bytes, from which matches copy. It hands its contents to the sink
// each time it fills and once at the end, and never produces more than the entry's unpacked
// size: a match that would pass it is cut there.
class DecodeWindow {
public:
    static constexpr std::uint32_t Size = 26624;

    DecodeWindow(std::uint32_t unpackedSize, DecodedSink sink);

    bool Full() const { return m_Produced == m_Total; }
    void Put(std::uint8_t byte) {
        m_Ring[m_Pos++] = byte;
        ++m_Produced;
        if (m_Pos == Size) Flush();
    }
    // Copies `length` bytes from `distance` bytes back, byte by byte, so an overlapping copy
    // repeats. False when the distance reaches before the first byte or beyond the ring.
    bool Copy(std::uint32_t distance, std::uint32_t length);
    // Hands the rest to the sink; false when the sink refused a piece.
    bool Finish();

private:
    void Flush();

    std::vector<std::uint8_t> m_Ring;
    DecodedSink m_Sink;
    std::uint32_t m_Total;
    std::uint32_t m_Produced = 0;
    std::uint32_t m_Pos = 0;
    bool m_SinkFailed = false;
};

}  // namespace w9
