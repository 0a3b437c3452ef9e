// Whole-file reads and safe writes. A file is replaced by writing a new file beside it, flushing
// it to disk and renaming it over the old one, so that a failure at any point leaves the old file
// whole; a failed write is reported, never taken for success.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/files/file_error.h"
#include "core/files/game_path.h"

namespace w9 {

// The file's bytes, or null (and the reason in error when given).
std::optional<std::vector<std::uint8_t>> ReadFileBytes(const std::filesystem::path& file,
                                                       FileError* error = nullptr);

// Replaces (or creates) the file with the bytes. Null on success, else what failed; the old
// file is then unchanged.
[[nodiscard]] std::optional<FileError> WriteFileReplacing(const std::filesystem::path& file,
                                                          std::span<const std::uint8_t> bytes);
[[nodiscard]] std::optional<FileError> WriteFileReplacing(const std::filesystem::path& file,
                                                          std::string_view text);

// A file being written beside its target; Commit puts it in the target's place. Dropped without
// a commit, it is deleted and the target stays as it was.
class ReplacingFile {
public:
    explicit ReplacingFile(std::filesystem::path target);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // False once anything failed (the first failure is kept for Commit).
    bool Write(std::span<const std::uint8_t> bytes);
    bool Write(std::string_view text);
    // Flushes the new file to disk and renames it over the target. Null on success.
    [[nodiscard]] std::optional<FileError> Commit();

private:
    void Fail(std::string what);

    std::filesystem::path m_Target;
    std::filesystem::path m_Temporary;
    std::FILE* m_File = nullptr;
    std::size_t m_Written = 0;
    std::optional<FileError> m_Error;
};

// Gives the file the moment as its last access and last write time (this system keeps no
// settable creation time). False when the file's times cannot be changed.
bool SetFileTimes(const std::filesystem::path& file, std::filesystem::file_time_type moment);

// The same through the installed game folder. Reads look under the data root first; writes go
// to the game folder itself, making missing folders on the way.
std::optional<std::vector<std::uint8_t>> ReadGameFile(const GamePath& path,
                                                      FileError* error = nullptr);
[[nodiscard]] std::optional<FileError> WriteGameFile(const GamePath& path,
                                                     std::span<const std::uint8_t> bytes);
[[nodiscard]] std::optional<FileError> WriteGameFile(const GamePath& path, std::string_view text);

}  // namespace w9
