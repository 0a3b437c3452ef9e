// What the fuzz targets share: the input seen as text or as several parts, and a scratch file for
// the readers that open one. Each target defines LLVMFuzzerTestOneInput; under the fuzzer it is
// called with inputs that the fuzzer makes, and in the normal build a small program replays a
// folder of kept inputs through it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace w9::fuzz {

inline std::span<const std::uint8_t> Bytes(const std::uint8_t* data, std::size_t size) {
    return {data, size};
}

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Splits an input into `count` parts: every part but the last comes behind its length, four bytes
// little-endian, and a length past the end takes what is left. Missing parts are empty.
std::vector<std::span<const std::uint8_t>> SplitParts(std::span<const std::uint8_t> input,
                                                      std::size_t count);

// The input that SplitParts splits into these parts.
std::vector<std::uint8_t> JoinParts(const std::vector<std::span<const std::uint8_t>>& parts);

// A folder of this process's own in the temporary folder, removed at exit.
std::filesystem::path ScratchFolder();

// Writes the bytes to a file of that relative name in the scratch folder, making the folders on
// its way, and gives its path.
std::filesystem::path WriteScratchFile(std::string_view name, std::span<const std::uint8_t> bytes);

}  // namespace w9::fuzz
