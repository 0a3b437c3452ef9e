// Reads a binary file field by field, little-endian, never past its end. The first failure is
// kept (with the file's name and the offset) and every later read gives 0 or nothing, so a loader
// reads a whole record and checks Ok once. Loaders check counts and sizes taken from the data with
// Fits before they reserve anything for them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/files/file_error.h"

namespace w9 {

class ByteReader {
public:
    ByteReader(std::span<const std::uint8_t> bytes, std::string fileName);

    std::uint8_t U8();
    std::uint16_t U16();
    std::uint32_t U32();
    std::uint64_t U64();
    std::int8_t I8() { return static_cast<std::int8_t>(U8()); }
    std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    std::int64_t I64() { return static_cast<std::int64_t>(U64()); }
    float F32();
    double F64();

    // The next count bytes; empty (and failed) when fewer are left.
    std::span<const std::uint8_t> Bytes(std::size_t count);
    // A text field of count bytes, cut at its first zero byte.
    std::string FixedText(std::size_t count);
    // A zero-terminated text of at most maxLength bytes before the zero.
    std::string ZeroTerminatedText(std::size_t maxLength);

    bool Skip(std::size_t count);
    bool Seek(std::size_t offset);

    // Whether count records of recordSize bytes each fit in what is left; fails when not.
    bool Fits(std::uint64_t count, std::uint64_t recordSize);

    // Records an error at the current offset, unless an earlier one is kept.
    void Fail(std::string_view what);
    void FailAt(std::size_t offset, std::string_view what);

    bool Ok() const { return !m_Failed; }
    const FileError& Error() const { return m_Error; }

    std::size_t Offset() const { return m_Offset; }
    std::size_t Size() const { return m_Bytes.size(); }
    std::size_t Remaining() const { return m_Bytes.size() - m_Offset; }
    bool AtEnd() const { return m_Offset == m_Bytes.size(); }
    const std::string& FileName() const { return m_Error.File; }

private:
    // The next count bytes, or null after recording why they are not there.
    const std::uint8_t* Take(std::size_t count);

    std::span<const std::uint8_t> m_Bytes;
    std::size_t m_Offset = 0;
    bool m_Failed = false;
    FileError m_Error;
};

}  // namespace w9
