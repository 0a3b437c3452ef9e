// The zlib streams (RFC 1950) that hold the entries of single-file packages.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace w9 {

// Inflates one whole stream of exactly `size` bytes into out. On failure returns why: the
// library refused the data, the stream ended early, or it would produce more than `size`.
// The buffer grows as the stream fills it, so a size claimed by damaged data costs memory only
// as far as the stream really goes.
std::optional<std::string> InflateExactly(std::span<const std::uint8_t> packed, std::size_t size,
                                          std::vector<std::uint8_t>& out);

// A zlib stream of the bytes at the given level (0 to 9); null when the library fails.
std::optional<std::vector<std::uint8_t>> Deflate(std::span<const std::uint8_t> bytes, int level);

// The most bytes a stream of `packed` bytes can inflate to; larger claims come from damage.
std::uint64_t MaxInflatedSize(std::uint64_t packed);

}  // namespace w9
