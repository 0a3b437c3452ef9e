// The snapshot of a moving body that the server of a network game sends to keep the clients'
// copies in step: everything a body needs to go on with its motion, 56 bytes little-endian. The
// body-state message carries the body's id and the snapshot, 60 bytes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/math/vector.h"

namespace w9 {

class PhysicsBody;

inline constexpr std::size_t BodyStateSize = 56;
inline constexpr std::size_t BodyStateMessageSize = 60;
// The network message kind of a body-state message.
inline constexpr int BodyStateMessageKind = 43;

struct BodyState {
    Vector3 Position;
    Vector3 Angles;  // about x, y and z
    bool Moving = false;
    Vector3 Velocity;
    Vector3 SpinAxis;
    float SpinRate = 0;

    static BodyState Capture(const PhysicsBody& body);
    std::array<std::uint8_t, BodyStateSize> Encode() const;
    // None for a record of another length or with a value that is not a finite number. The
    // three bytes after the moving flag mean nothing.
    static std::optional<BodyState> Decode(std::span<const std::uint8_t> bytes);
};

// The body's id followed by its snapshot.
std::vector<std::uint8_t> BuildBodyStateMessage(const PhysicsBody& body);
// Applies a received body-state message to the body of its id among the ground objects (then
// the lookup the caller gives for characters); only a message from the server of the game is
// taken. False when it was refused or names no body.
bool ApplyBodyStateMessage(std::span<const std::uint8_t> payload, bool fromServer);

}  // namespace w9
