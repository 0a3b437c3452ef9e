#include "multiplayer/replay/recorded_events.h"

#include <cmath>

#include "core/files/byte_reader.h"
#include "core/files/byte_writer.h"
#include "monster/actions/action_packing.h"
#include "multiplayer/message_node.h"

namespace w9 {
namespace {

std::vector<std::uint8_t> CharacterEvent(RecordedEventType type, int character) {
    ByteWriter out;
    out.U8(static_cast<std::uint8_t>(type));
    out.I32(character);
    out.U8(0);
    out.I32(0);
    return out.Take();
}

}  // namespace

std::vector<std::uint8_t> PackMessageEvent(const MessageNode& node) {
    ByteWriter out;
    out.U8(static_cast<std::uint8_t>(RecordedEventType::Message));
    node.Pack(out);
    return out.Take();
}

std::vector<std::uint8_t> PackCursorEvent(int x, int y) {
    ByteWriter out;
    out.U8(static_cast<std::uint8_t>(RecordedEventType::Cursor));
    out.I32(x);
    out.I32(y);
    return out.Take();
}

std::vector<std::uint8_t> PackActionStartedEvent(int character, const ActionNode& node) {
    ByteWriter out;
    out.U8(static_cast<std::uint8_t>(RecordedEventType::ActionStarted));
    out.I32(character);
    out.U8(1);
    PackActionNode(out, node);
    return out.Take();
}

std::vector<std::uint8_t> PackActionEndedEvent(int character) {
    return CharacterEvent(RecordedEventType::ActionEnded, character);
}

std::vector<std::uint8_t> PackActionsFinishedEvent(int character) {
    return CharacterEvent(RecordedEventType::ActionsFinished, character);
}

std::vector<std::uint8_t> PackPauseEvent(std::uint8_t flags) {
    return {static_cast<std::uint8_t>(RecordedEventType::Pause), flags};
}

std::vector<std::uint8_t> PackStartMarker() {
    return {static_cast<std::uint8_t>(RecordedEventType::StartMarker)};
}

std::vector<std::uint8_t> PackScriptCallEvent(std::uint32_t seed, int code,
                                              std::span<const ScriptValue> arguments) {
    ByteWriter out;
    out.U8(static_cast<std::uint8_t>(RecordedEventType::ScriptCall));
    out.U32(seed);
    auto count = static_cast<std::uint16_t>(arguments.size());
    out.U16(static_cast<std::uint16_t>(code));
    out.U16(count);
    out.U16(count);
    out.U16(0);
    for (std::size_t i = 0; i < count; ++i) arguments[i].Pack(out);
    return out.Take();
}

std::vector<std::uint8_t> PackPositionEvent(int character, const Vector3& position) {
    ByteWriter out;
    out.U8(static_cast<std::uint8_t>(RecordedEventType::CharacterPosition));
    out.I32(character);
    out.F32(position.X);
    out.F32(position.Y);
    out.F32(position.Z);
    return out.Take();
}

std::vector<std::uint8_t> PackMadeInStepEvent(int character) {
    ByteWriter out;
    out.U8(static_cast<std::uint8_t>(RecordedEventType::MadeInStep));
    out.I32(character);
    return out.Take();
}

std::vector<std::uint8_t> PackHeldStepEvent(int character, bool answer) {
    ByteWriter out;
    out.U8(static_cast<std::uint8_t>(RecordedEventType::HeldStep));
    out.I32(character);
    out.U8(answer ? 1 : 0);
    return out.Take();
}

std::vector<std::uint8_t> PackMapStepEvent(int character, float health, float energy, bool asleep) {
    ByteWriter out;
    out.U8(static_cast<std::uint8_t>(RecordedEventType::MapStep));
    out.I32(character);
    out.F32(health);
    out.F32(energy);
    out.U8(asleep ? 1 : 0);
    return out.Take();
}

std::optional<DecodedEvent> DecodeEvent(std::span<const std::uint8_t> bytes) {
    ByteReader in(bytes, "event");
    DecodedEvent event;
    std::uint8_t type = in.U8();
    if (!in.Ok() || type < 1 || type > 12) return std::nullopt;
    event.Type = static_cast<RecordedEventType>(type);
    switch (event.Type) {
        case RecordedEventType::Message: {
            std::size_t offset = 1;
            if (!MessageNode::Unpack(bytes, offset) || offset != bytes.size()) return std::nullopt;
            event.PayloadOffset = 1;
            return event;
        }
        case RecordedEventType::Cursor:
            event.X = in.I32();
            event.Y = in.I32();
            break;
        case RecordedEventType::ActionStarted: {
            event.Character = in.I32();
            if (in.U8() != 1 || !in.Ok()) return std::nullopt;
            event.PayloadOffset = in.Offset();
            if (!UnpackActionNode(in)) return std::nullopt;
            break;
        }
        case RecordedEventType::ActionEnded:
        case RecordedEventType::ActionsFinished:
            event.Character = in.I32();
            if (in.U8() != 0) return std::nullopt;
            in.I32();
            break;
        case RecordedEventType::Pause:
            event.PauseFlags = in.U8();
            if (event.PauseFlags > 7) return std::nullopt;
            break;
        case RecordedEventType::StartMarker: break;
        case RecordedEventType::ScriptCall: {
            event.Seed = in.U32();
            event.Code = in.U16();
            std::uint16_t count = in.U16();
            if (in.U16() != count) return std::nullopt;
            in.U16();
            // Every value takes at least two bytes.
            if (!in.Fits(count, 2)) return std::nullopt;
            event.Arguments.resize(count);
            for (ScriptValue& value : event.Arguments) {
                if (!value.Unpack(in)) return std::nullopt;
            }
            break;
        }
        case RecordedEventType::CharacterPosition:
            event.Character = in.I32();
            event.Position.X = in.F32();
            event.Position.Y = in.F32();
            event.Position.Z = in.F32();
            if (!std::isfinite(event.Position.X) || !std::isfinite(event.Position.Y) ||
                !std::isfinite(event.Position.Z))
                return std::nullopt;
            break;
        case RecordedEventType::MadeInStep: event.Character = in.I32(); break;
        case RecordedEventType::HeldStep: {
            event.Character = in.I32();
            std::uint8_t answer = in.U8();
            if (answer > 1) return std::nullopt;
            event.Answer = answer == 1;
            break;
        }
        case RecordedEventType::MapStep: {
            event.Character = in.I32();
            event.Health = in.F32();
            event.Energy = in.F32();
            std::uint8_t asleep = in.U8();
            if (asleep > 1 || !std::isfinite(event.Health) || !std::isfinite(event.Energy))
                return std::nullopt;
            event.Asleep = asleep == 1;
            break;
        }
    }
    if (!in.Ok() || !in.AtEnd()) return std::nullopt;
    return event;
}

std::vector<std::uint8_t> WriteEventFile(std::span<const RecordedEvent> events) {
    ByteWriter out;
    for (const RecordedEvent& event : events) {
        if (event.Bytes.empty() || event.Bytes.size() > MaxRecordedEventBytes) continue;
        out.F32(event.Delay);
        out.U16(static_cast<std::uint16_t>(event.Bytes.size()));
        out.Bytes(event.Bytes);
    }
    return out.Take();
}

EventFileResult ReadEventFile(std::span<const std::uint8_t> bytes, const std::string& fileName) {
    ByteReader in(bytes, fileName);
    EventFileResult result;
    while (in.Ok() && !in.AtEnd()) {
        std::size_t start = in.Offset();
        RecordedEvent event;
        event.Delay = in.F32();
        std::uint16_t length = in.U16();
        std::span<const std::uint8_t> packed = in.Bytes(length);
        if (!in.Ok()) break;
        if (!std::isfinite(event.Delay) || event.Delay < 0.0f) {
            in.FailAt(start, "an event's delay is not a time");
            break;
        }
        if (length == 0 || !DecodeEvent(packed)) {
            in.FailAt(start + 6, "an event is not one");
            break;
        }
        event.Bytes.assign(packed.begin(), packed.end());
        result.Events.push_back(std::move(event));
    }
    if (!in.Ok()) {
        result.Events.clear();
        result.Error = in.Error();
    }
    return result;
}

}  // namespace w9
