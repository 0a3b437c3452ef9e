// What a grenade throw tells the other players: where the grenade leaves the hand and where it is
// meant to land, the id of the ground object that flies, its spin, whether its fuse is left
// alone, and its velocity. It travels packed (48 bytes, little-endian, in field order) in the
// throw message and in recordings; the receiving side releases the same grenade from it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/math/vector.h"

namespace w9 {

struct ThrowRecord {
    Vector3 ReleasePoint{};
    Vector3 LandingPoint{};
    std::int32_t GroundObjectId = -1;
    float Spin = 0;  // radians a second
    // The low byte set: the fuse is not started and the lever stays on.
    std::int32_t DoNotSetup = 0;
    Vector3 Velocity{};

    static constexpr std::size_t PackedSize = 48;
};

std::vector<std::uint8_t> PackThrowRecord(const ThrowRecord& record);
// None when the payload is shorter than a record; bytes after it are ignored.
std::optional<ThrowRecord> UnpackThrowRecord(std::span<const std::uint8_t> payload);

}  // namespace w9
