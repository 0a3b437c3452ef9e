#include "core/files/package_archive.h"

#include <algorithm>
#include <limits>
#include <system_error>
#include <utility>

#include "core/files/byte_reader.h"
#include "core/files/byte_writer.h"
#include "core/files/file_io.h"
#include "core/files/package_deflate.h"
#include "core/files/package_key.h"
#include "core/files/scrambler.h"

namespace w9 {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t IndexEntryFixedSize = 16;  // name length, offset, packed and unpacked size
constexpr std::size_t CopyPiece = 16384;
constexpr std::uint64_t MaxFileSize = std::numeric_limits<std::uint32_t>::max();

int ClampLevel(int level) { return std::clamp(level, 0, 9); }

std::vector<std::uint8_t> Header(std::uint64_t dataOffset, int level, std::size_t count) {
    ByteWriter header;
    header.U32(SinglePackageMagic);
    header.U32(static_cast<std::uint32_t>(dataOffset));
    header.U32(static_cast<std::uint32_t>(level));
    header.U32(static_cast<std::uint32_t>(count));
    return header.Take();
}

}  // namespace

PackageArchive::PackageArchive(const fs::path& name, bool create) : m_Name(name) {
    fs::path withExtension = name;
    withExtension += SinglePackageExtension;
    std::error_code error;
    if (fs::is_regular_file(name, error)) {
        Open(name);
    } else if (fs::is_regular_file(withExtension, error)) {
        Open(withExtension);
    } else if (create) {
        if (CreateEmpty(name)) Open(name);
    } else {
        Fail(PackageError::CannotOpen, "no such package");
    }
}

bool PackageArchive::Succeed() {
    m_Error = PackageError::None;
    m_Detail.reset();
    return true;
}

bool PackageArchive::Fail(PackageError error, std::string what, std::size_t offset) {
    m_Error = error;
    m_Detail = FileError{m_Name.string(), offset, std::move(what)};
    return false;
}

bool PackageArchive::CreateEmpty(const fs::path& name) {
    if (auto failed = WriteFileReplacing(name, Header(SinglePackageHeaderSize, m_Level, 0))) {
        m_Error = PackageError::CannotCreate;
        m_Detail = *failed;
        return false;
    }
    return true;
}

bool PackageArchive::Open(const fs::path& name) {
    m_Name = name;
    m_File = OpenPackageFile(name, "rb");
    if (!m_File) return Fail(PackageError::CannotOpen, "cannot be opened");
    if (!ReadIndex()) {
        m_File.reset();
        m_Entries.clear();
        return false;
    }
    return Succeed();
}

bool PackageArchive::ReadIndex() {
    std::int64_t fileSize = PackageFileSize(m_File.get());
    std::uint8_t headerBytes[SinglePackageHeaderSize] = {};
    if (fileSize < SinglePackageHeaderSize || !ReadPackageBytes(m_File.get(), 0, headerBytes)) {
        return Fail(PackageError::NotAPackage, "too short for a package header");
    }
    ByteReader header(headerBytes, m_Name.string());
    if (header.U32() != SinglePackageMagic) return Fail(PackageError::NotAPackage, "wrong magic");
    std::uint32_t dataOffset = header.U32();
    m_Level = ClampLevel(header.I32());
    std::uint32_t count = header.U32();
    if (dataOffset < SinglePackageHeaderSize || dataOffset > fileSize) {
        return Fail(PackageError::DataError, "the index passes the end of the file", 4);
    }

    std::vector<std::uint8_t> index(dataOffset - SinglePackageHeaderSize);
    if (!ReadPackageBytes(m_File.get(), SinglePackageHeaderSize, index)) {
        return Fail(PackageError::DataError, "the index cannot be read", SinglePackageHeaderSize);
    }
    if (!index.empty()) ScrambleBuffer(index, DataFileKey);
    ByteReader reader(index, m_Name.string());
    if (!reader.Fits(count, IndexEntryFixedSize)) {
        return Fail(PackageError::DataError, "more entries than the index holds", 12);
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        std::size_t at = SinglePackageHeaderSize + reader.Offset();
        std::uint32_t nameLength = reader.U32();
        auto name = reader.Bytes(nameLength);
        Entry entry;
        entry.Offset = reader.U32();
        entry.PackedSize = reader.U32();
        entry.UnpackedSize = reader.U32();
        if (!reader.Ok()) return Fail(PackageError::DataError, "the index is cut short", at);
        entry.Name =
            PackageKey(std::string_view(reinterpret_cast<const char*>(name.data()), name.size()));
        if (entry.Offset < dataOffset ||
            std::uint64_t{entry.Offset} + entry.PackedSize > static_cast<std::uint64_t>(fileSize)) {
            return Fail(PackageError::DataError,
                        "entry \"" + entry.Name + "\" lies outside the file", at);
        }
        if (entry.UnpackedSize > MaxInflatedSize(entry.PackedSize)) {
            return Fail(PackageError::DataError,
                        "entry \"" + entry.Name + "\" claims an impossible size", at);
        }
        std::string key = entry.Name;
        m_Entries.insert_or_assign(std::move(key), std::move(entry));
    }
    // Bytes after the last index entry are not read; the next commit writes the index to size.
    return true;
}

std::optional<std::vector<std::uint8_t>> PackageArchive::ReadEntry(std::string_view name) {
    auto found = m_Entries.find(PackageKey(name));
    if (found == m_Entries.end()) {
        Fail(PackageError::NoEntry, "no entry \"" + std::string(name) + "\"");
        return std::nullopt;
    }
    const Entry& entry = found->second;
    if (entry.Pending) {
        Succeed();
        return *entry.Pending;
    }
    if (!m_File) {
        Fail(PackageError::NotOpen, "the package is not open");
        return std::nullopt;
    }
    std::vector<std::uint8_t> packed(entry.PackedSize);
    if (!ReadPackageBytes(m_File.get(), entry.Offset, packed)) {
        Fail(PackageError::DataError, "entry \"" + entry.Name + "\" cannot be read", entry.Offset);
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    if (auto why = InflateExactly(packed, entry.UnpackedSize, bytes)) {
        Fail(PackageError::DataError, "entry \"" + entry.Name + "\": " + *why, entry.Offset);
        return std::nullopt;
    }
    Succeed();
    return bytes;
}

bool PackageArchive::HasEntry(std::string_view name) const {
    return m_Entries.contains(PackageKey(name));
}

int PackageArchive::EnumerateEntries(const EntryVisitor& visit) const {
    // A copy of the names, so that the visitor may add and remove entries.
    std::vector<std::string> names;
    names.reserve(m_Entries.size());
    for (const auto& [key, entry] : m_Entries) names.push_back(entry.Name);
    for (const std::string& name : names) visit(name);
    return static_cast<int>(names.size());
}

bool PackageArchive::AddFile(std::string_view name, const fs::path& diskFile) {
    FileError why;
    auto bytes = ReadFileBytes(diskFile, &why);
    if (!bytes) {
        m_Error = PackageError::CannotOpen;
        m_Detail = why;
        return false;
    }
    return AddEntry(name, *bytes);
}

bool PackageArchive::AddEntry(std::string_view name, std::span<const std::uint8_t> bytes) {
    if (bytes.size() > MaxFileSize) return Fail(PackageError::DataError, "entry too large");
    Entry entry;
    entry.Name = PackageKey(name);
    entry.UnpackedSize = static_cast<std::uint32_t>(bytes.size());
    entry.Pending.emplace(bytes.begin(), bytes.end());
    std::string key = entry.Name;
    m_Entries.insert_or_assign(std::move(key), std::move(entry));
    return Succeed();
}

void PackageArchive::RemoveEntry(std::string_view name) { m_Entries.erase(PackageKey(name)); }

std::uint64_t PackageArchive::DataOffset() const {
    std::uint64_t offset = SinglePackageHeaderSize;
    for (const auto& [key, entry] : m_Entries) offset += IndexEntryFixedSize + entry.Name.size();
    return offset;
}

bool PackageArchive::Commit() {
    if (!m_File) return Fail(PackageError::NotOpen, "commit on a package that is not open");

    // Lay the new file out first: where each entry's data goes and what it is. Nothing of the
    // package in memory changes until the new file has taken the old one's place.
    struct Placed {
        Entry* Source;
        std::uint32_t Offset;
        std::uint32_t PackedSize;
        std::optional<std::vector<std::uint8_t>> Packed;  // for entries added in memory
    };
    std::vector<Placed> placed;
    placed.reserve(m_Entries.size());
    std::uint64_t dataOffset = DataOffset();
    std::uint64_t position = dataOffset;
    for (auto& [key, entry] : m_Entries) {
        Placed place{&entry, 0, entry.PackedSize, std::nullopt};
        if (entry.Pending) {
            place.Packed = Deflate(*entry.Pending, m_Level);
            if (!place.Packed) {
                return Fail(PackageError::DataError,
                            "entry \"" + entry.Name + "\" cannot be packed");
            }
            place.PackedSize = static_cast<std::uint32_t>(
                std::min<std::uint64_t>(place.Packed->size(), MaxFileSize));
        }
        place.Offset = static_cast<std::uint32_t>(std::min(position, MaxFileSize));
        position += place.Packed ? place.Packed->size() : place.PackedSize;
        if (position > MaxFileSize) return Fail(PackageError::DataError, "package too large");
        placed.push_back(std::move(place));
    }

    ByteWriter index;
    for (const Placed& place : placed) {
        index.U32(static_cast<std::uint32_t>(place.Source->Name.size()));
        index.Text(place.Source->Name);
        index.U32(place.Offset);
        index.U32(place.PackedSize);
        index.U32(place.Source->UnpackedSize);
    }
    std::vector<std::uint8_t> indexBytes = index.Take();
    if (!indexBytes.empty()) ScrambleBuffer(indexBytes, DataFileKey);

    ReplacingFile out(m_Name);
    if (!out.Write(Header(dataOffset, m_Level, placed.size()))) {
        auto failed = out.Commit();
        m_Error = PackageError::CannotCreateTemporary;
        m_Detail = failed;
        return false;
    }
    out.Write(indexBytes);
    std::vector<std::uint8_t> piece(CopyPiece);
    for (const Placed& place : placed) {
        if (place.Packed) {
            out.Write(*place.Packed);
            continue;
        }
        for (std::uint32_t done = 0; done < place.PackedSize;) {
            std::size_t size = std::min<std::size_t>(CopyPiece, place.PackedSize - done);
            std::span<std::uint8_t> bytes(piece.data(), size);
            if (!ReadPackageBytes(m_File.get(), std::int64_t{place.Source->Offset} + done, bytes)) {
                return Fail(PackageError::DataError,
                            "entry \"" + place.Source->Name + "\" cannot be read",
                            place.Source->Offset + done);
            }
            if (!out.Write(bytes)) break;
            done += static_cast<std::uint32_t>(size);
        }
    }
    if (auto failed = out.Commit()) {
        m_Error = PackageError::DataError;
        m_Detail = failed;
        return false;
    }

    PackageFile reopened = OpenPackageFile(m_Name, "rb");
    if (!reopened) {
        m_File.reset();
        return Fail(PackageError::CannotOpen, "cannot be opened again after writing");
    }
    m_File = std::move(reopened);
    for (const Placed& place : placed) {
        place.Source->Offset = place.Offset;
        place.Source->PackedSize = place.PackedSize;
    }
    return Succeed();
}

bool PackageArchive::AddFrom(Archive& other, bool overwrite) {
    bool allRead = true;
    other.EnumerateEntries([&](std::string_view name) {
        if (HasEntry(name)) {
            if (!overwrite) return;
            RemoveEntry(name);
        }
        auto bytes = other.ReadEntry(name);
        if (!bytes) {
            allRead = false;
            return;
        }
        AddEntry(name, *bytes);
    });
    bool committed = Commit();
    if (!allRead && committed) {
        return Fail(PackageError::DataError, "an entry of the other package could not be read");
    }
    return committed;
}

int PackageArchive::SetCompressionLevel(int level) {
    return std::exchange(m_Level, ClampLevel(level));
}

std::int64_t PackageArchive::FileSize() const { return PackageFileSize(m_File.get()); }

std::uint64_t PackageArchive::TotalUnpackedSize() const {
    std::uint64_t total = 0;
    for (const auto& [key, entry] : m_Entries) total += entry.UnpackedSize;
    return total;
}

}  // namespace w9
