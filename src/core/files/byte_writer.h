// Builds a binary file field by field, little-endian, in memory; the finished bytes go to disk
// through WriteFileReplacing. Sizes that are known only later are patched in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace w9 {

class ByteWriter {
public:
    void U8(std::uint8_t value) { m_Bytes.push_back(value); }
    void U16(std::uint16_t value);
    void U32(std::uint32_t value);
    void U64(std::uint64_t value);
    void I8(std::int8_t value) { U8(static_cast<std::uint8_t>(value)); }
    void I16(std::int16_t value) { U16(static_cast<std::uint16_t>(value)); }
    void I32(std::int32_t value) { U32(static_cast<std::uint32_t>(value)); }
    void I64(std::int64_t value) { U64(static_cast<std::uint64_t>(value)); }
    void F32(float value);
    void F64(double value);
    void Bytes(std::span<const std::uint8_t> bytes);
    void Text(std::string_view text);
    // A field of exactly size bytes: the text cut to fit, padded with zero bytes.
    void FixedText(std::string_view text, std::size_t size);
    // The text and a zero byte.
    void ZeroTerminatedText(std::string_view text);

    // Overwrites four bytes already written; false (and nothing changed) when they are not all
    // within what was written.
    bool PatchU32(std::size_t offset, std::uint32_t value);

    std::size_t Offset() const { return m_Bytes.size(); }
    std::span<const std::uint8_t> Data() const { return m_Bytes; }
    std::vector<std::uint8_t> Take() { return std::move(m_Bytes); }

private:
    std::vector<std::uint8_t> m_Bytes;
};

}  // namespace w9
