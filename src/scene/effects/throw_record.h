// What a throw or a launcher shot tells the other players: the packed throw description that
// travels in a network message and in recordings (45 bytes, little-endian). The thrower fills
// it; the receiving side arms the explosive from it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/math/vector.h"

namespace w9 {

struct ThrowRecord {
    Vector3 First{};
    Vector3 Second{};
    std::int32_t ValueA = 0;
    std::int32_t ValueB = 0;
    bool Flag = false;
    Vector3 Third{};

    static constexpr std::size_t PackedSize = 45;
};

// First, second, the two values, third, then the flag byte.
std::vector<std::uint8_t> PackThrowRecord(const ThrowRecord& record);
// None when the payload is shorter than a record; bytes after it are ignored.
std::optional<ThrowRecord> UnpackThrowRecord(std::span<const std::uint8_t> payload);

}  // namespace w9
