#include "bake/bake_job.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace w9::bake {

SourceError::SourceError(std::string file, int line, const std::string& what)
    : std::runtime_error(line > 0 ? file + ":" + std::to_string(line) + ": " + what
                                  : file + ": " + what),
      m_File(std::move(file)),
      m_Line(line) {}

std::vector<std::uint8_t> BakeSources::Bytes(std::string_view relative) const {
    std::ifstream in(m_Root / relative, std::ios::binary);
    if (!in) throw SourceError(std::string(relative), 0, "cannot be read");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string BakeSources::Text(std::string_view relative) const {
    std::vector<std::uint8_t> bytes = Bytes(relative);
    return {bytes.begin(), bytes.end()};
}

bool BakeSources::Exists(std::string_view relative) const {
    std::error_code error;
    return std::filesystem::is_regular_file(m_Root / relative, error);
}

std::vector<std::string> BakeSources::FilesUnder(std::string_view folder) const {
    std::vector<std::string> files;
    std::error_code error;
    std::filesystem::path base = m_Root / folder;
    if (!std::filesystem::is_directory(base, error)) return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(base, error)) {
        if (entry.is_regular_file()) {
            files.push_back(std::filesystem::relative(entry.path(), m_Root).generic_string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::mutex& GameReaderLock() {
    static std::mutex lock;
    return lock;
}

int LineAt(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    return 1 + int(std::count(text.begin(), text.begin() + std::ptrdiff_t(offset), '\n'));
}

}  // namespace w9::bake
