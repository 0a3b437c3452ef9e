#include "core/files/byte_reader.h"

#include <bit>
#include <cstring>

namespace w9 {

ByteReader::ByteReader(std::span<const std::uint8_t> bytes, std::string fileName) : m_Bytes(bytes) {
    m_Error.File = std::move(fileName);
}

const std::uint8_t* ByteReader::Take(std::size_t count) {
    if (m_Failed) return nullptr;
    if (count > Remaining()) {
        Fail("needs " + std::to_string(count) + " bytes, " + std::to_string(Remaining()) + " left");
        return nullptr;
    }
    const std::uint8_t* at = m_Bytes.data() + m_Offset;
    m_Offset += count;
    return at;
}

std::uint8_t ByteReader::U8() {
    const std::uint8_t* at = Take(1);
    return at ? at[0] : 0;
}

std::uint16_t ByteReader::U16() {
    const std::uint8_t* at = Take(2);
    return at ? static_cast<std::uint16_t>(at[0] | at[1] << 8) : 0;
}

std::uint32_t ByteReader::U32() {
    const std::uint8_t* at = Take(4);
    if (!at) return 0;
    return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 |
           std::uint32_t{at[3]} << 24;
}

std::uint64_t ByteReader::U64() {
    const std::uint8_t* at = Take(8);
    if (!at) return 0;
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i) value = value << 8 | at[i];
    return value;
}

float ByteReader::F32() { return std::bit_cast<float>(U32()); }
double ByteReader::F64() { return std::bit_cast<double>(U64()); }

std::span<const std::uint8_t> ByteReader::Bytes(std::size_t count) {
    const std::uint8_t* at = Take(count);
    return at ? std::span<const std::uint8_t>(at, count) : std::span<const std::uint8_t>();
}

std::string ByteReader::FixedText(std::size_t count) {
    std::span<const std::uint8_t> field = Bytes(count);
    std::size_t length = 0;
    while (length < field.size() && field[length] != 0) ++length;
    return std::string(reinterpret_cast<const char*>(field.data()), length);
}

std::string ByteReader::ZeroTerminatedText(std::size_t maxLength) {
    if (m_Failed) return {};
    std::size_t start = m_Offset;
    std::size_t limit = std::min(Remaining(), maxLength + 1);
    for (std::size_t i = 0; i < limit; ++i) {
        if (m_Bytes[start + i] != 0) continue;
        m_Offset = start + i + 1;
        return std::string(reinterpret_cast<const char*>(m_Bytes.data() + start), i);
    }
    Fail(limit == Remaining() ? "text runs past the end" : "text is too long");
    return {};
}

bool ByteReader::Skip(std::size_t count) { return Take(count) != nullptr; }

bool ByteReader::Seek(std::size_t offset) {
    if (m_Failed) return false;
    if (offset > m_Bytes.size()) {
        Fail("seek to " + std::to_string(offset) + " beyond the size " +
             std::to_string(m_Bytes.size()));
        return false;
    }
    m_Offset = offset;
    return true;
}

bool ByteReader::Fits(std::uint64_t count, std::uint64_t recordSize) {
    if (m_Failed) return false;
    if (recordSize == 0 || count <= Remaining() / recordSize) return true;
    Fail(std::to_string(count) + " records of " + std::to_string(recordSize) +
         " bytes do not fit in the " + std::to_string(Remaining()) + " bytes left");
    return false;
}

void ByteReader::Fail(std::string_view what) { FailAt(m_Offset, what); }

void ByteReader::FailAt(std::size_t offset, std::string_view what) {
    if (m_Failed) return;
    m_Failed = true;
    m_Error.Offset = offset;
    m_Error.What = what;
}

}  // namespace w9
