// The older package format: many data files kept in a pair of files, "<name>.w9p" with the
// packed contents and "<name>.w9i", its scrambled index. Entries are stored plainly or packed
// with one of two LZ coders. A PackageReader opens such a pair, answers whether it holds a file,
// reads a file into memory and extracts files to disk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/files/file_error.h"
#include "core/files/game_folder.h"
#include "core/files/game_path.h"
#include "core/files/package_codec.h"

namespace w9 {

inline constexpr std::string_view OldPackageDataExtension = ".w9p";
inline constexpr std::string_view OldPackageIndexExtension = ".w9i";

// Stored values. Bit 0 of the mode also chose how an extracted file was opened.
enum class OldEntryMode : std::uint8_t {
    Binary = 0,
    Text = 1,  // every byte has its top bit cleared when decoded
};

// Stored values; other values are not decoded.
enum class OldEntryMethod : std::uint8_t {
    Stored = 0,
    Lzh1 = 1,
    Lzh2 = 2,
    Lzh3 = 3,
    LzGamma = 4,
};

// One record of the index. Sizes and the offset were checked against the data file at open.
struct OldPackageEntry {
    std::string Name;  // as stored
    std::uint32_t Offset = 0;
    std::uint32_t PackedSize = 0;
    std::uint32_t UnpackedSize = 0;
    std::uint8_t Mode = 0;
    std::uint8_t Method = 0;
};

class PackageReader {
public:
    // Opens the data file and the index of the same name beside it (".w9i" in place of its
    // extension, in either letter case). Without a data file the package stays closed; without
    // a readable, sound index it is closed too, and Error says why.
    explicit PackageReader(const std::filesystem::path& dataFile);
    PackageReader(const std::filesystem::path& dataFile, const std::filesystem::path& indexFile);

    // "<name>.w9p" with its index through the game folder: under the data root first, then in
    // the game folder itself; both files come from the same place. Closed when neither has it.
    static PackageReader OpenGame(std::string_view name);
    // "<path>.w9p" with its index in the game folder itself, whatever the data root.
    static PackageReader OpenOwn(const GamePath& path);

    bool IsOpen() const { return m_File != nullptr; }
    const std::filesystem::path& DataFile() const { return m_DataFile; }
    // Why the package is closed or why the last read or extraction failed.
    const std::optional<FileError>& Error() const { return m_Error; }

    bool HasEntry(std::string_view name) const;
    const OldPackageEntry* FindEntry(std::string_view name) const;
    // Every entry, in the index's order.
    const std::vector<OldPackageEntry>& Entries() const { return m_Entries; }

    // The entry's unpacked bytes; null when it is absent, cannot be decoded or is damaged.
    std::optional<std::vector<std::uint8_t>> ReadEntry(std::string_view name);
    std::optional<std::vector<std::uint8_t>> ReadEntry(const OldPackageEntry& entry);

    // Decodes the entry straight into a sink, in pieces; false as ReadEntry gives null, or when
    // the sink refused a piece.
    bool DecodeEntry(const OldPackageEntry& entry, const DecodedSink& sink);

    // Writes the entry to the target disk file or, without one, under the game folder at the
    // entry's own name, making its folders. A name that is absolute or climbs out with ".." is
    // refused. The file is replaced whole or not at all.
    bool ExtractEntry(std::string_view name,
                      const std::optional<std::filesystem::path>& target = std::nullopt);
    // Every entry under the folder (or, without one, under the game folder at its own name);
    // answers how many were written.
    int ExtractAll(const std::optional<std::filesystem::path>& folder = std::nullopt);

private:
    PackageReader() = default;

    // Opens the pair at one place of the game folder; false when the data file is not there.
    bool OpenAt(const GameFolder& folder, const GamePath& path);

    void Open(const std::filesystem::path& dataFile, const std::filesystem::path& indexFile);
    bool ReadIndex(std::span<std::uint8_t> index, const std::filesystem::path& indexFile,
                   std::int64_t dataSize);
    bool Fail(std::string what, std::size_t offset = 0);

    std::filesystem::path m_DataFile;
    PackageFile m_File;
    std::vector<OldPackageEntry> m_Entries;
    std::unordered_map<std::string, std::size_t> m_ByKey;  // the later of two equal keys wins
    std::optional<FileError> m_Error;
};

}  // namespace w9
