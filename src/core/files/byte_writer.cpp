#include "core/files/byte_writer.h"

#include <bit>

namespace w9 {

void ByteWriter::U16(std::uint16_t value) {
    U8(static_cast<std::uint8_t>(value));
    U8(static_cast<std::uint8_t>(value >> 8));
}

void ByteWriter::U32(std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) U8(static_cast<std::uint8_t>(value >> shift));
}

void ByteWriter::U64(std::uint64_t value) {
    for (int shift = 0; shift < 64; shift += 8) U8(static_cast<std::uint8_t>(value >> shift));
}

void ByteWriter::F32(float value) { U32(std::bit_cast<std::uint32_t>(value)); }
void ByteWriter::F64(double value) { U64(std::bit_cast<std::uint64_t>(value)); }

void ByteWriter::Bytes(std::span<const std::uint8_t> bytes) {
    m_Bytes.insert(m_Bytes.end(), bytes.begin(), bytes.end());
}

void ByteWriter::Text(std::string_view text) {
    m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
}

void ByteWriter::FixedText(std::string_view text, std::size_t size) {
    Text(text.substr(0, size));
    m_Bytes.resize(m_Bytes.size() + size - std::min(size, text.size()), 0);
}

void ByteWriter::ZeroTerminatedText(std::string_view text) {
    Text(text);
    U8(0);
}

bool ByteWriter::PatchU32(std::size_t offset, std::uint32_t value) {
    if (offset > m_Bytes.size() || m_Bytes.size() - offset < 4) return false;
    for (int i = 0; i < 4; ++i) m_Bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    return true;
}

}  // namespace w9
