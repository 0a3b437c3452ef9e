#include "physics/body_state.h"

#include <cmath>

#include "core/files/byte_reader.h"
#include "core/files/byte_writer.h"
#include "core/files/vector_fields.h"
#include "physics/ground_object.h"
#include "physics/physics_body.h"

namespace w9 {

namespace {

bool Finite(const Vector3& v) {
    return std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z);
}

}  // namespace

BodyState BodyState::Capture(const PhysicsBody& body) {
    return {body.Position, body.Angles, body.Moving, body.Velocity, body.SpinAxis, body.SpinRate};
}

std::array<std::uint8_t, BodyStateSize> BodyState::Encode() const {
    ByteWriter out;
    WriteVector3(out, Position);
    WriteVector3(out, Angles);
    out.U8(Moving ? 1 : 0);
    for (int i = 0; i < 3; ++i) out.U8(0);
    WriteVector3(out, Velocity);
    WriteVector3(out, SpinAxis);
    out.F32(SpinRate);
    std::array<std::uint8_t, BodyStateSize> bytes{};
    std::copy_n(out.Data().begin(), BodyStateSize, bytes.begin());
    return bytes;
}

std::optional<BodyState> BodyState::Decode(std::span<const std::uint8_t> bytes) {
    if (bytes.size() != BodyStateSize) return std::nullopt;
    ByteReader in(bytes, "body state");
    BodyState state;
    state.Position = ReadVector3(in);
    state.Angles = ReadVector3(in);
    state.Moving = in.U8() != 0;
    in.Skip(3);
    state.Velocity = ReadVector3(in);
    state.SpinAxis = ReadVector3(in);
    state.SpinRate = in.F32();
    if (!Finite(state.Position) || !Finite(state.Angles) || !Finite(state.Velocity) ||
        !Finite(state.SpinAxis) || !std::isfinite(state.SpinRate))
        return std::nullopt;
    return state;
}

void PhysicsBody::RestoreState(const BodyState& state) {
    Vector3 moved = state.Position - Position;
    Velocity = state.Velocity;
    Moving = state.Moving;
    SpinAxis = state.SpinAxis;
    SpinRate = state.SpinRate;
    SetOrientation(state.Angles.X, state.Angles.Y, state.Angles.Z);
    Position += moved;
    Centre += moved;
    Obb.Centre += moved;
    Pivot += moved;
    RestTime = 0;
    UpdateWorldMatrix(true);
}

std::vector<std::uint8_t> BuildBodyStateMessage(const PhysicsBody& body) {
    ByteWriter out;
    out.I32(body.Id());
    std::array<std::uint8_t, BodyStateSize> state = BodyState::Capture(body).Encode();
    out.Bytes(state);
    return std::vector<std::uint8_t>(out.Data().begin(), out.Data().end());
}

bool ApplyBodyStateMessage(std::span<const std::uint8_t> payload, bool fromServer) {
    if (!fromServer || payload.size() != BodyStateMessageSize) return false;
    ByteReader in(payload, "body state message");
    std::int32_t id = in.I32();
    std::optional<BodyState> state = BodyState::Decode(payload.subspan(4));
    BodyLists* lists = FindBodyLists();
    if (!state || !lists) return false;
    PhysicsBody* body = lists->GroundObjects.FindById(id);
    if (!body) return false;
    body->RestoreState(*state);
    return true;
}

}  // namespace w9
