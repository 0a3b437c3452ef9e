// Single-file packages (".kxr"): named entries in one file, a 16-byte header, a scrambled index
// and each entry's data as a zlib stream. Unlike the old two-file packages they are extended and
// rewritten: entries are added from memory or disk files and removed in memory, and Commit
// writes the whole package anew beside the old file and renames it over it. Save games, their
// conversions, files sent between players and gameplay records are kept this way.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/file_error.h"
#include "core/files/package_codec.h"

namespace w9 {

inline constexpr std::string_view SinglePackageExtension = ".kxr";
// "KXR" and the format's version byte 1, read as a little-endian number.
inline constexpr std::uint32_t SinglePackageMagic = 0x0152584B;
inline constexpr std::uint32_t SinglePackageHeaderSize = 16;
inline constexpr int DefaultCompressionLevel = 6;

// What the last operation of a package came to. Stored values.
enum class PackageError : int {
    None = 0,
    CannotOpen = 1,             // the package or a source file could not be opened
    CannotCreate = 2,           // a new package file could not be created
    CannotCreateTemporary = 3,  // the new file of a commit could not be created
    NotAPackage = 4,            // wrong magic
    NotOpen = 5,                // commit on a package that is not open
    NoEntry = 6,
    DataError = 7,  // damaged data, or a read or write failed
};

// Called with each entry's name.
using EntryVisitor = std::function<void(std::string_view name)>;

// What both package formats offer through Package, and what AddFrom copies from.
class Archive {
public:
    virtual ~Archive() = default;

    virtual bool IsOpen() const = 0;
    // The entry's unpacked bytes; null when absent or unreadable (see the package's error).
    virtual std::optional<std::vector<std::uint8_t>> ReadEntry(std::string_view name) = 0;
    virtual bool HasEntry(std::string_view name) const = 0;
    // Calls the visitor for every entry and answers how many there were.
    virtual int EnumerateEntries(const EntryVisitor& visit) const = 0;
    virtual bool AddFile(std::string_view name, const std::filesystem::path& diskFile) = 0;
    virtual bool AddEntry(std::string_view name, std::span<const std::uint8_t> bytes) = 0;
    virtual void RemoveEntry(std::string_view name) = 0;
    virtual bool Commit() = 0;
};

class PackageArchive : public Archive {
public:
    // Opens the file of that name, else the name with ".kxr"; else, with create, makes an
    // empty package under the name as given. A file that is no package, or whose header or
    // index is damaged, is not opened (see LastError and ErrorDetail).
    explicit PackageArchive(const std::filesystem::path& name, bool create = false);
    PackageArchive(PackageArchive&&) noexcept = default;
    PackageArchive& operator=(PackageArchive&&) noexcept = default;

    bool IsOpen() const override { return m_File != nullptr; }
    std::optional<std::vector<std::uint8_t>> ReadEntry(std::string_view name) override;
    bool HasEntry(std::string_view name) const override;
    int EnumerateEntries(const EntryVisitor& visit) const override;
    // Reads the whole disk file into a new entry.
    bool AddFile(std::string_view name, const std::filesystem::path& diskFile) override;
    // A new entry with a copy of the bytes, kept in memory until a commit writes it. An entry
    // of the same name is replaced.
    bool AddEntry(std::string_view name, std::span<const std::uint8_t> bytes) override;
    void RemoveEntry(std::string_view name) override;
    // Writes the package anew beside the file and renames it over it. Until then the file on
    // disk is unchanged, and on failure it stays so: the package then reads as before and
    // keeps its additions and removals for another try.
    bool Commit() override;

    // Copies every entry of the other package (replacing those of the same name only with
    // overwrite), then commits.
    bool AddFrom(Archive& other, bool overwrite);
    // The level (0 to 9) for entries compressed by later commits; answers the previous one.
    int SetCompressionLevel(int level);
    int CompressionLevel() const { return m_Level; }

    // The size of the file on disk, and the sum of the entries' unpacked sizes.
    std::int64_t FileSize() const;
    std::uint64_t TotalUnpackedSize() const;
    // 16 + the size of the index that the entries in memory make.
    std::uint64_t DataOffset() const;
    std::size_t EntryCount() const { return m_Entries.size(); }

    const std::filesystem::path& Name() const { return m_Name; }
    PackageError LastError() const { return m_Error; }
    // The file and place of the last failure, when there was one.
    const std::optional<FileError>& ErrorDetail() const { return m_Detail; }

private:
    struct Entry {
        std::string Name;  // the key: upper-case
        std::uint32_t Offset = 0;
        std::uint32_t PackedSize = 0;
        std::uint32_t UnpackedSize = 0;
        // Bytes added in memory: served from here and compressed anew by every commit.
        std::optional<std::vector<std::uint8_t>> Pending;
    };

    bool Open(const std::filesystem::path& name);
    bool CreateEmpty(const std::filesystem::path& name);
    bool ReadIndex();
    bool Succeed();
    bool Fail(PackageError error, std::string what = {}, std::size_t offset = 0);

    std::filesystem::path m_Name;
    PackageFile m_File;
    int m_Level = DefaultCompressionLevel;
    std::map<std::string, Entry> m_Entries;
    PackageError m_Error = PackageError::None;
    std::optional<FileError> m_Detail;
};

}  // namespace w9
