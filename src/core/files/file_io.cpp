#include "core/files/file_io.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <system_error>

#include "core/files/game_folder.h"

namespace w9 {

namespace fs = std::filesystem;

namespace {

std::string SystemReason() { return std::strerror(errno); }

std::span<const std::uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A name beside the target that no other writer of this process or another one picks.
fs::path TemporaryBeside(const fs::path& target) {
    static std::atomic<unsigned> counter{0};
    std::string name =
        fmt::format(".{}.new{}-{}", target.filename().string(), ::getpid(), counter++);
    return target.parent_path() / name;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> ReadFileBytes(const fs::path& file, FileError* error) {
    auto fail = [&](std::string what) -> std::optional<std::vector<std::uint8_t>> {
        if (error) *error = FileError{file.string(), 0, std::move(what)};
        return std::nullopt;
    };
    std::FILE* stream = std::fopen(file.c_str(), "rb");
    if (!stream) return fail("cannot be opened: " + SystemReason());
    // One read of the whole size; a file that grows meanwhile is read on to its end.
    std::vector<std::uint8_t> bytes;
    std::error_code sizeError;
    std::uintmax_t size = fs::file_size(file, sizeError);
    std::size_t used = 0;
    bytes.resize(sizeError ? 65536 : static_cast<std::size_t>(size) + 1);
    std::size_t got;
    while ((got = std::fread(bytes.data() + used, 1, bytes.size() - used, stream)) > 0) {
        used += got;
        if (used == bytes.size()) bytes.resize(bytes.size() * 2);
    }
    bytes.resize(used);
    bool failed = std::ferror(stream);
    std::fclose(stream);
    if (failed) {
        if (error) *error = FileError{file.string(), bytes.size(), "read failed"};
        return std::nullopt;
    }
    return bytes;
}

ReplacingFile::ReplacingFile(fs::path target)
    : m_Target(std::move(target)), m_Temporary(TemporaryBeside(m_Target)) {
    m_File = std::fopen(m_Temporary.c_str(), "wbx");
    if (!m_File) Fail("cannot create " + m_Temporary.filename().string() + ": " + SystemReason());
}

ReplacingFile::~ReplacingFile() {
    if (!m_File) return;
    std::fclose(m_File);
    std::error_code ignored;
    fs::remove(m_Temporary, ignored);
}

void ReplacingFile::Fail(std::string what) {
    if (!m_Error) m_Error = FileError{m_Target.string(), m_Written, std::move(what)};
}

bool ReplacingFile::Write(std::span<const std::uint8_t> bytes) {
    if (m_Error) return false;
    if (bytes.empty()) return true;
    if (std::fwrite(bytes.data(), 1, bytes.size(), m_File) != bytes.size()) {
        Fail("write failed: " + SystemReason());
        return false;
    }
    m_Written += bytes.size();
    return true;
}

bool ReplacingFile::Write(std::string_view text) { return Write(AsBytes(text)); }

std::optional<FileError> ReplacingFile::Commit() {
    if (!m_Error && m_File) {
        if (std::fflush(m_File) != 0 || ::fsync(::fileno(m_File)) != 0) {
            Fail("flush failed: " + SystemReason());
        }
    }
    if (m_File) {
        if (std::fclose(m_File) != 0) Fail("close failed: " + SystemReason());
        m_File = nullptr;
    }
    std::error_code error;
    if (!m_Error) {
        fs::rename(m_Temporary, m_Target, error);
        if (error) Fail("cannot replace the file: " + error.message());
    }
    if (m_Error) fs::remove(m_Temporary, error);
    return m_Error;
}

std::optional<FileError> WriteFileReplacing(const fs::path& file,
                                            std::span<const std::uint8_t> bytes) {
    ReplacingFile replacing(file);
    replacing.Write(bytes);
    return replacing.Commit();
}

std::optional<FileError> WriteFileReplacing(const fs::path& file, std::string_view text) {
    return WriteFileReplacing(file, AsBytes(text));
}

bool SetFileTimes(const fs::path& file, fs::file_time_type moment) {
    using namespace std::chrono;
    auto since = duration_cast<nanoseconds>(file_clock::to_sys(moment).time_since_epoch());
    timespec when{};
    when.tv_sec = static_cast<time_t>(duration_cast<seconds>(since).count());
    when.tv_nsec = static_cast<long>((since % seconds(1)).count());
    if (when.tv_nsec < 0) {
        when.tv_nsec += 1'000'000'000;
        --when.tv_sec;
    }
    const timespec both[2] = {when, when};
    return ::utimensat(AT_FDCWD, file.c_str(), both, 0) == 0;
}

std::optional<std::vector<std::uint8_t>> ReadGameFile(const GamePath& path, FileError* error) {
    const GameFolder* folder = GameFolder::Current();
    std::optional<fs::path> file = folder ? folder->FindFile(path) : std::nullopt;
    if (!file) {
        if (error) *error = FileError{path.Text(), 0, "not found"};
        return std::nullopt;
    }
    return ReadFileBytes(*file, error);
}

std::optional<FileError> WriteGameFile(const GamePath& path, std::span<const std::uint8_t> bytes) {
    const GameFolder* folder = GameFolder::Current();
    std::optional<fs::path> file = folder ? folder->WritePath(path, true) : std::nullopt;
    if (!file) return FileError{path.Text(), 0, "no place to write it"};
    return WriteFileReplacing(*file, bytes);
}

std::optional<FileError> WriteGameFile(const GamePath& path, std::string_view text) {
    return WriteGameFile(path, AsBytes(text));
}

}  // namespace w9
