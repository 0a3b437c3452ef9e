#include "multiplayer/message_node.h"

#include <algorithm>

#include "core/base/installed.h"
#include "core/files/byte_reader.h"
#include "core/files/byte_writer.h"
#include "core/settings/game_complexity.h"
#include "items/item_packing.h"
#include "monster/actions/action_packing.h"
#include "monster/combat/shot_record.h"
#include "multiplayer/network_game.h"
#include "multiplayer/scenario/scenario_summary.h"
#include "multiplayer/side_manager.h"
#include "multiplayer/wire/side_table.h"
#include "physics/body_state.h"
#include "physics/ground_object.h"
#include "scene/effects/throw_record.h"
#include "world/monster_id.h"

namespace w9 {
namespace {

// The pause block: flags, eight votes, three unused bytes, two rows of eight floats.
constexpr std::size_t PauseBlockBytes = 76;
constexpr std::size_t ScenarioGuidBytes = 32;

std::size_t LocationBytes(ByteReader& in) {
    in.U8();  // pocket kind
    in.U8();  // cell
    std::uint8_t parent = in.U8();
    if (parent != 0) in.U8();
    return parent != 0 ? 4 : 3;
}

// The length of a session setting of kinds 17 and 18.
std::optional<std::size_t> SettingBytes(ByteReader& in) {
    switch (in.U8()) {
        case 0: return 6;
        case 1:
        case 2:
        case 3: return 5;
        case 4: return 4;
        case 5:
        case 7: return 3;
        case 6: return 1 + ScenarioSummary::PackedBytes;
        case 8: return 6;
        default: return 1;
    }
}

// The length of the payload of the kind at the start of rest, walked field by field; none when the
// kind has no layout this machine reads. Whether rest holds that many bytes is the caller's test.
std::optional<std::size_t> WalkPayload(MessageKind kind, std::span<const std::uint8_t> rest,
                                       ByteReader& in) {
    switch (kind) {
        case MessageKind::PlayerJoined:
        case MessageKind::PlayerLeft:
        case MessageKind::HostFound:
        case MessageKind::SessionLost:
        case MessageKind::SideReady: return 0;
        case MessageKind::ConnectResult:
        case MessageKind::SeenBySide:
        case MessageKind::MoveModeChanged: return 8;
        case MessageKind::HostSearchFailed:
        case MessageKind::GameStart:
        case MessageKind::EffectRemoved:
        case MessageKind::LevelObjectHit: return 4;
        case MessageKind::GameOptions: return 11;
        case MessageKind::WaitForCharacter:
        case MessageKind::StopWaitingFor:
        case MessageKind::ActionTiming:
        case MessageKind::GameClock:
        case MessageKind::SightingAlert:
        case MessageKind::BlastHitCharacter:
        case MessageKind::BlastHitBody: return 12;
        case MessageKind::GameResult:
        case MessageKind::GameOver: return 1;
        case MessageKind::ScenarioRequest: return ScenarioGuidBytes;
        case MessageKind::PauseRequest: return 2;
        case MessageKind::CharacterPlacement: return 28;
        case MessageKind::ObjectPushed: return 32;
        case MessageKind::HealthChanged:
        case MessageKind::CharacterDied: return 16;
        case MessageKind::CharacterCommand: {
            in.U8();
            return 2 + std::size_t{in.U8()};
        }
        case MessageKind::SettingRequest:
        case MessageKind::SettingChanged: return SettingBytes(in);
        case MessageKind::ActionStarted:
        case MessageKind::ActionConfirmed:
        case MessageKind::ActionFinished:
        case MessageKind::ActionCancelled: {
            in.I32();
            if (in.U8() == 0) return 9;
            if (!in.Ok()) return std::nullopt;
            // The node is read to find where it ends.
            ByteReader node(rest.subspan(5), "action node");
            if (!UnpackActionNode(node)) return std::nullopt;
            return 5 + node.Offset();
        }
        case MessageKind::ShotFired: {
            std::size_t used = 0;
            if (!ShotRecord::Unpack(rest, &used)) return std::nullopt;
            return used + 14;
        }
        case MessageKind::ProjectileHit: {
            in.I32();
            std::size_t used = 0;
            if (!in.Ok() || !ImpactRecord::Unpack(rest.subspan(4), &used)) return std::nullopt;
            return 4 + used;
        }
        case MessageKind::StrikeApplied: return 4 + ThrowRecord::PackedSize;
        case MessageKind::Explosion: {
            // A fragment index, a character id and a body part per hit.
            in.Skip(24);
            return 25 + 6 * std::size_t{in.U8()};
        }
        case MessageKind::ThrowLaunched:
        case MessageKind::ThrowRequest: {
            in.I32();
            // Without the item in the message, the thrower's hands hold it.
            std::size_t item = 0;
            if (in.U8() != 0) {
                std::size_t start = in.Offset();
                if (!UnpackItem(in).Held) return std::nullopt;
                item = in.Offset() - start;
            }
            if (kind == MessageKind::ThrowRequest) return 5 + item;
            return 9 + item + BodyStateSize;
        }
        case MessageKind::ItemDropped: return 8 + BodyStateSize;
        case MessageKind::EffortSpent: return 9;
        case MessageKind::BodyStateSync: return BodyStateMessageSize;
        case MessageKind::PauseStateSync: return PauseBlockBytes;
        case MessageKind::ChatLine: {
            auto end = std::find(rest.begin(), rest.end(), std::uint8_t{0});
            if (end == rest.end()) return std::nullopt;
            return std::size_t(end - rest.begin()) + 2;
        }
        case MessageKind::ItemMoved: {
            in.I32();
            std::size_t location = LocationBytes(in);
            if (in.U8() == 0) return 5 + location;
            // The item is read to find where it ends.
            std::size_t start = in.Offset();
            if (!UnpackItem(in).Held) return std::nullopt;
            return 5 + location + (in.Offset() - start);
        }
        case MessageKind::ItemCommand: {
            in.I32();
            return 8 + LocationBytes(in);
        }
        case MessageKind::MedikitUsed: {
            in.I32();
            return 4 + LocationBytes(in);
        }
        case MessageKind::SideTable: {
            if (!ReadSideTable(in)) return std::nullopt;
            return in.Offset();
        }
        // The scenario file and relays are not read by this walk.
        case MessageKind::ScenarioFile:
        case MessageKind::Relay: break;
    }
    return std::nullopt;
}

std::optional<std::size_t> PayloadBytes(MessageKind kind, std::span<const std::uint8_t> rest) {
    ByteReader in(rest, "message");
    std::optional<std::size_t> length = WalkPayload(kind, rest, in);
    if (!in.Ok() || !length || *length > rest.size()) return std::nullopt;
    return length;
}

bool TargetSideExists(int side) {
    if (side < 0 || side >= MaxSides) return false;
    const SideManager* sides = Sides();
    return !sides || side < sides->Count();
}

}  // namespace

bool IsRecordedKind(MessageKind kind) {
    int k = static_cast<int>(kind);
    return (k >= 12 && k <= 14) || k == 27 || (k >= 29 && k <= 39) || (k >= 41 && k <= 43) ||
           (k >= 47 && k <= 52);
}

MessageNode MessageNode::Make(MessageKind kind) {
    MessageNode node;
    node.Kind = kind;
    int local = LocalSideIndex();
    node.Sender = local >= 0 && local < MaxSides ? static_cast<std::uint8_t>(local) : NoSenderSide;
    ByteWriter out;
    if (kind == MessageKind::GameOptions) {
        // The eleven option flags of the difficulty, a byte each.
        const GameComplexity* complexity = Installed<GameComplexity>::Find();
        for (int flag = 0; flag < GameComplexity::FlagCount; ++flag)
            out.U8(complexity && complexity->Flag(flag) ? 1 : 0);
    } else if (kind == MessageKind::GameStart) {
        // The next ground-object id, so that every peer numbers the objects alike; reading the
        // counter takes an id, which is given back.
        std::int32_t next = NextGroundObjectId();
        SetNextGroundObjectId(next);
        out.I32(next);
    } else if (kind == MessageKind::SettingRequest || kind == MessageKind::SettingChanged) {
        // A cleared session setting: sub-kind 0 (a side's role), side 0, role 0.
        out.U8(0);
        out.U8(0);
        out.I32(0);
    }
    node.Payload = out.Take();
    return node;
}

std::size_t MessageNode::Pack(ByteWriter& out) const {
    std::size_t start = out.Offset();
    out.U8(static_cast<std::uint8_t>(Kind));
    out.U8(Sender);
    if (Kind == MessageKind::Relay) {
        out.U8(TargetSide);
        if (Inner) Inner->Pack(out);
    } else {
        out.Bytes(Payload);
    }
    return out.Offset() - start;
}

std::vector<std::uint8_t> MessageNode::Packed() const {
    ByteWriter out;
    Pack(out);
    return out.Take();
}

std::optional<MessageNode> MessageNode::Unpack(std::span<const std::uint8_t> bytes,
                                               std::size_t& offset, int connectionSide) {
    if (offset > bytes.size()) return std::nullopt;
    ByteReader in(bytes.subspan(offset), "message");
    int kind = in.U8();
    std::uint8_t sender = in.U8();
    if (!in.Ok() || kind < FirstMessageKind || kind > LastMessageKind) return std::nullopt;

    MessageNode node;
    node.Kind = static_cast<MessageKind>(kind);
    node.Sender = connectionSide >= 0 ? static_cast<std::uint8_t>(connectionSide) : sender;
    node.Guaranteed = node.Kind != MessageKind::ActionTiming;
    std::size_t used = MessageHeaderBytes;

    if (node.Kind == MessageKind::Relay) {
        std::uint8_t target = in.U8();
        if (!in.Ok() || !TargetSideExists(target)) return std::nullopt;
        std::size_t inner = offset + MessageHeaderBytes + 1;
        std::size_t innerStart = inner;
        std::optional<MessageNode> wrapped = Unpack(bytes, inner, connectionSide);
        if (!wrapped || wrapped->Kind == MessageKind::Relay) return std::nullopt;
        node.TargetSide = target;
        node.Inner = std::make_unique<MessageNode>(std::move(*wrapped));
        used += 1 + (inner - innerStart);
    } else {
        auto rest = bytes.subspan(offset + MessageHeaderBytes);
        std::optional<std::size_t> length = PayloadBytes(node.Kind, rest);
        if (!length) return std::nullopt;
        auto payload = rest.first(*length);
        node.Payload.assign(payload.begin(), payload.end());
        used += *length;
    }
    offset += used;
    return node;
}

MessageNode MessageNode::Clone() const {
    std::vector<std::uint8_t> bytes = Packed();
    std::size_t offset = 0;
    std::optional<MessageNode> copy = Unpack(bytes, offset);
    if (!copy) {
        // A node made here of a layout that is not read back keeps its bytes as they are.
        MessageNode same;
        same.Kind = Kind;
        same.Sender = Sender;
        same.Payload = Payload;
        same.TargetSide = TargetSide;
        if (Inner) same.Inner = std::make_unique<MessageNode>(Inner->Clone());
        copy = std::move(same);
    }
    copy->Guaranteed = Guaranteed;
    return std::move(*copy);
}

}  // namespace w9
