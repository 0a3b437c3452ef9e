#include "fuzz/support/fuzz_input.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

#include "core/base/log.h"

namespace w9::fuzz {

namespace {

// The folder lives as long as the program and is removed with it.
struct Scratch {
    Scratch()
        : Path(std::filesystem::temp_directory_path() / ("w9-fuzz-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(Path);
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(Path, ignored);
    }
    std::filesystem::path Path;
};

}  // namespace

std::filesystem::path ScratchFolder() {
    static const Scratch scratch;
    return scratch.Path;
}

namespace {

// The log's serious lines would go to "Log/" under the working folder: a root without that
// folder drops them, so that a reader's complaints cost nothing and leave nothing behind.
const bool LogDropped = [] {
    SetLogRoot(std::filesystem::temp_directory_path() / "w9-fuzz-no-log");
    return true;
}();

}  // namespace

std::vector<std::span<const std::uint8_t>> SplitParts(std::span<const std::uint8_t> input,
                                                      std::size_t count) {
    std::vector<std::span<const std::uint8_t>> parts;
    for (std::size_t i = 0; i + 1 < count; ++i) {
        std::size_t length = 0;
        if (input.size() >= 4) {
            length = std::size_t(input[0]) | std::size_t(input[1]) << 8 |
                     std::size_t(input[2]) << 16 | std::size_t(input[3]) << 24;
            input = input.subspan(4);
        } else {
            input = {};
        }
        length = std::min(length, input.size());
        parts.push_back(input.first(length));
        input = input.subspan(length);
    }
    parts.push_back(input);
    return parts;
}

std::vector<std::uint8_t> JoinParts(const std::vector<std::span<const std::uint8_t>>& parts) {
    std::vector<std::uint8_t> input;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i + 1 < parts.size()) {
            for (int shift = 0; shift < 32; shift += 8)
                input.push_back(static_cast<std::uint8_t>(parts[i].size() >> shift));
        }
        input.insert(input.end(), parts[i].begin(), parts[i].end());
    }
    return input;
}

std::filesystem::path WriteScratchFile(std::string_view name, std::span<const std::uint8_t> bytes) {
    std::filesystem::path path = ScratchFolder() / name;
    std::filesystem::create_directories(path.parent_path());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    bool written =
        bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) != 0 || !written) std::abort();
    return path;
}

}  // namespace w9::fuzz
