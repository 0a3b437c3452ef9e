#include "core/files/package_codec.h"

#include <sys/types.h>

#include <algorithm>
#include <utility>

namespace w9 {

namespace {
constexpr std::size_t SourcePiece = 4096;
}

PackageFile OpenPackageFile(const std::filesystem::path& file, const char* mode) {
    return PackageFile(std::fopen(file.c_str(), mode));
}

std::int64_t PackageFileSize(std::FILE* file) {
    if (!file || ::fseeko(file, 0, SEEK_END) != 0) return -1;
    return ::ftello(file);
}

bool ReadPackageBytes(std::FILE* file, std::int64_t offset, std::span<std::uint8_t> out) {
    if (!file || offset < 0 || ::fseeko(file, offset, SEEK_SET) != 0) return false;
    return std::fread(out.data(), 1, out.size(), file) == out.size();
}

PackedBits::PackedBits(PackedSource source, std::uint32_t packedSize)
    : m_Source(std::move(source)), m_Remaining(packedSize) {
    Fill();
}

PackedBits::PackedBits(std::span<const std::uint8_t> packed)
    : m_Buffer(packed.begin(), packed.end()), m_Remaining(0) {
    Fill();
}

std::uint8_t PackedBits::NextByte() {
    if (m_BufferPos == m_Buffer.size()) {
        m_Buffer.clear();
        m_BufferPos = 0;
        if (m_Remaining == 0 || !m_Source) return 0;
        m_Buffer.resize(std::min<std::size_t>(SourcePiece, m_Remaining));
        std::size_t got = m_Source(m_Buffer);
        m_Buffer.resize(std::min(got, m_Buffer.size()));
        // A short read ends the entry: what the file lacks counts as missing bits.
        m_Remaining =
            m_Buffer.empty() ? 0 : m_Remaining - static_cast<std::uint32_t>(m_Buffer.size());
        if (m_Buffer.empty()) return 0;
    }
    m_Available += 8;
    return m_Buffer[m_BufferPos++];
}

void PackedBits::Fill() {
    while (m_BitCount <= 48) {
        m_Bits = (m_Bits << 8) | NextByte();
        m_BitCount += 8;
    }
    m_Window = static_cast<std::uint32_t>(m_Bits >> (m_BitCount - 16)) & 0xFFFF;
}

void PackedBits::Skip(int count) {
    m_Consumed += static_cast<std::uint64_t>(count);
    m_BitCount -= count;
    if (m_BitCount < 16) {
        Fill();
    } else {
        m_Window = static_cast<std::uint32_t>(m_Bits >> (m_BitCount - 16)) & 0xFFFF;
    }
}

DecodeWindow::DecodeWindow(std::uint32_t unpackedSize, DecodedSink sink)
    : m_Ring(Size), m_Sink(std::move(sink)), m_Total(unpackedSize) {}

bool DecodeWindow::Copy(std::uint32_t distance, std::uint32_t length) {
    if (distance == 0 || distance > m_Produced || distance > Size) return false;
    length = std::min(length, m_Total - m_Produced);
    std::uint32_t from = (m_Pos + Size - distance) % Size;
    for (std::uint32_t i = 0; i < length; ++i) {
        std::uint8_t byte = m_Ring[from];
        from = from + 1 == Size ? 0 : from + 1;
        Put(byte);
    }
    return true;
}

void DecodeWindow::Flush() {
    if (m_Pos > 0 && !m_SinkFailed) {
        m_SinkFailed = !m_Sink(std::span<const std::uint8_t>(m_Ring.data(), m_Pos));
    }
    m_Pos = 0;
}

bool DecodeWindow::Finish() {
    Flush();
    return !m_SinkFailed;
}

}  // namespace w9
