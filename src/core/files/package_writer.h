// Writes the older package format ("<name>.w9p" with its scrambled index "<name>.w9i") with
// every entry stored as it is: the starter data is baked into such pairs. Both files are
// replaced by rename, so a failure leaves the old pair as it was.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/file_error.h"
#include "core/files/package_reader.h"

namespace w9 {

class PackageWriter {
public:
    // An entry under its name (a relative path, as PackageReader looks it up). False, with
    // nothing added, for a name longer than 255 bytes or when the data would pass 2 GB.
    bool Add(std::string_view name, std::span<const std::uint8_t> bytes,
             OldEntryMode mode = OldEntryMode::Binary);
    bool Add(std::string_view name, std::string_view bytes,
             OldEntryMode mode = OldEntryMode::Binary);

    std::size_t Count() const { return m_Entries.size(); }

    // Writes the pair: the data file (its extension should be ".w9p") and the index beside it
    // with ".w9i". Null on success.
    [[nodiscard]] std::optional<FileError> Write(const std::filesystem::path& dataFile) const;

    // The two files' contents, for callers that place them themselves.
    std::vector<std::uint8_t> DataBytes() const { return m_Data; }
    std::vector<std::uint8_t> IndexBytes() const;

private:
    std::vector<OldPackageEntry> m_Entries;
    std::vector<std::uint8_t> m_Data;
};

}  // namespace w9
