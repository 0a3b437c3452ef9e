// What callers open a package with: a single-file package (".kxr") when there is one, else an
// old two-file package (".w9p" with ".w9i") of the same name, which is then read (and can be
// extracted or converted) but never changed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <variant>
#include <vector>

#include "core/files/package_archive.h"
#include "core/files/package_reader.h"

namespace w9 {

enum class PackageFormat {
    None,    // nothing could be opened
    Single,  // a ".kxr" package
    Old,     // a ".w9p" and ".w9i" pair, read-only
};

class Package : public Archive {
public:
    // Opens the single-file package as PackageArchive does (with create, making an empty one
    // when there is none); when that gives no package (missing, or not a package), the old
    // pair "<name>.w9p" / "<name>.w9i".
    explicit Package(const std::filesystem::path& name, bool create = false);

    PackageFormat Format() const;
    bool IsOpen() const override;
    // Single-file packages only: null in the old format.
    std::optional<std::vector<std::uint8_t>> ReadEntry(std::string_view name) override;
    bool HasEntry(std::string_view name) const override;
    int EnumerateEntries(const EntryVisitor& visit) const override;
    // These change single-file packages only; in the old format they answer false or do nothing.
    bool AddFile(std::string_view name, const std::filesystem::path& diskFile) override;
    bool AddEntry(std::string_view name, std::span<const std::uint8_t> bytes) override;
    void RemoveEntry(std::string_view name) override;
    bool Commit() override;

    // The entry's bytes in either format; null when absent or unreadable.
    std::optional<std::vector<std::uint8_t>> ReadEntryData(std::string_view name);
    // Writes the entry to the target disk file, or to the package's folder under the entry's
    // name. A name that is absolute or climbs out with ".." is refused. The file is replaced
    // whole or not at all, and its folders are made.
    bool ExtractEntry(std::string_view name,
                      const std::optional<std::filesystem::path>& target = std::nullopt);
    // Every entry, under the folder when one is given; answers how many were written.
    int ExtractAll(const std::optional<std::filesystem::path>& folder = std::nullopt);
    // Old format only: a single-file package "<name><suffix>" with every entry of this one,
    // written anew. Null for a single-file package or when the new one cannot be written.
    std::unique_ptr<Package> ConvertToSingleFile(std::string_view suffix);

    // The formats' own objects; null when the package is of the other format.
    PackageArchive* Single() { return std::get_if<PackageArchive>(&m_Contents); }
    PackageReader* Old() { return std::get_if<PackageReader>(&m_Contents); }

    PackageError LastError() const { return m_Error; }
    const std::optional<FileError>& ErrorDetail() const { return m_Detail; }

private:
    bool Report(const PackageArchive& archive);
    bool Fail(PackageError error, std::string what);

    std::filesystem::path m_Name;
    std::filesystem::path m_Folder;  // where entries are extracted by default
    std::variant<PackageArchive, PackageReader> m_Contents;
    PackageError m_Error = PackageError::None;
    std::optional<FileError> m_Detail;
};

}  // namespace w9
