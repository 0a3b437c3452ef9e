#include "core/files/package_writer.h"

#include <limits>

#include "core/files/byte_writer.h"
#include "core/files/file_io.h"
#include "core/files/scrambler.h"

namespace w9 {

namespace {
constexpr std::size_t MaxNameLength = 255;
constexpr std::uint64_t MaxDataSize = std::numeric_limits<std::int32_t>::max();
}  // namespace

bool PackageWriter::Add(std::string_view name, std::span<const std::uint8_t> bytes,
                        OldEntryMode mode) {
    if (name.size() > MaxNameLength) return false;
    if (m_Data.size() + std::uint64_t{bytes.size()} > MaxDataSize) return false;
    OldPackageEntry entry;
    entry.Name = std::string(name);
    entry.Offset = static_cast<std::uint32_t>(m_Data.size());
    entry.PackedSize = static_cast<std::uint32_t>(bytes.size());
    entry.UnpackedSize = entry.PackedSize;
    entry.Mode = static_cast<std::uint8_t>(mode);
    entry.Method = static_cast<std::uint8_t>(OldEntryMethod::Stored);
    m_Entries.push_back(std::move(entry));
    m_Data.insert(m_Data.end(), bytes.begin(), bytes.end());
    return true;
}

bool PackageWriter::Add(std::string_view name, std::string_view bytes, OldEntryMode mode) {
    return Add(name, {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, mode);
}

std::vector<std::uint8_t> PackageWriter::IndexBytes() const {
    ByteWriter index;
    index.I32(static_cast<std::int32_t>(m_Entries.size()));
    for (const OldPackageEntry& entry : m_Entries) {
        index.U8(static_cast<std::uint8_t>(entry.Name.size()));
        index.Text(entry.Name);
        index.U32(entry.Offset);
        index.U32(entry.PackedSize);
        index.U32(entry.UnpackedSize);
        index.U8(entry.Mode);
        index.U8(entry.Method);
    }
    std::vector<std::uint8_t> bytes = index.Take();
    ScrambleBuffer(bytes, DataFileKey);
    return bytes;
}

std::optional<FileError> PackageWriter::Write(const std::filesystem::path& dataFile) const {
    std::filesystem::path indexFile = dataFile;
    indexFile.replace_extension(OldPackageIndexExtension);
    if (auto failed = WriteFileReplacing(dataFile, m_Data)) return failed;
    return WriteFileReplacing(indexFile, IndexBytes());
}

}  // namespace w9
