#include "save/game/temporary_files.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "core/base/log.h"
#include "core/files/file_io.h"
#include "core/files/game_folder.h"
#include "core/files/scrambler.h"

namespace w9 {

namespace {

std::string ReadText(std::string_view file) {
    std::optional<std::vector<std::uint8_t>> bytes = ReadGameFile(GamePath(file));
    if (!bytes) return {};
    ScrambleBuffer(*bytes, DataFileKey);
    return std::string(bytes->begin(), bytes->end());
}

bool WriteText(std::string_view file, std::string_view text) {
    if (text.empty()) {
        GameFolder* folder = GameFolder::Current();
        std::optional<std::filesystem::path> path =
            folder ? folder->FindWritable(GamePath(file)) : std::nullopt;
        std::error_code ignored;
        if (path) std::filesystem::remove(*path, ignored);
        return true;
    }
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    ScrambleBuffer(bytes, DataFileKey);
    if (std::optional<FileError> error = WriteGameFile(GamePath(file), bytes)) {
        LogMessage(LogLevel::Important, "{}", error->Text());
        return false;
    }
    return true;
}

}  // namespace

std::size_t FindLineKeyword(std::string_view text, std::string_view keyword, std::size_t from) {
    bool quoted = false;
    for (std::size_t at = from; at < text.size(); ++at) {
        char c = text[at];
        if (c == '"') quoted = !quoted;
        // No quoted text runs over a line: a stray quote of a damaged file ends with its line.
        if (c == '\n') quoted = false;
        if (quoted) continue;
        bool lineStart = at == 0 || text[at - 1] == '\n' || text[at - 1] == '\r';
        if (!lineStart || text.compare(at, keyword.size(), keyword) != 0) continue;
        std::size_t after = at + keyword.size();
        if (after == text.size() || text[after] == ' ' || text[after] == '\t' ||
            text[after] == '\r' || text[after] == '\n')
            return at;
    }
    return std::string_view::npos;
}

std::size_t EndOfLine(std::string_view text, std::size_t at) {
    std::size_t end = text.find('\n', at);
    return end == std::string_view::npos ? text.size() : end + 1;
}

std::string ReadOtherWorldsText() { return ReadText(OtherWorldsFile); }
std::string ReadActorsSnapshotText() { return ReadText(ActorsSnapshotFile); }
bool WriteOtherWorldsText(std::string_view text) { return WriteText(OtherWorldsFile, text); }
bool WriteActorsSnapshotText(std::string_view text) { return WriteText(ActorsSnapshotFile, text); }

}  // namespace w9
