#include "multiplayer/message_builders.h"

#include <algorithm>

#include "core/files/byte_writer.h"
#include "items/item_packing.h"
#include "monster/actions/action_packing.h"
#include "monster/combat/shot_record.h"
#include "scene/effects/throw_record.h"

namespace w9 {
namespace {

MessageNode WithPayload(MessageKind kind, ByteWriter& out) {
    MessageNode node = MessageNode::Make(kind);
    node.Payload = out.Take();
    return node;
}

std::uint8_t Cell(int x, int y) {
    return static_cast<std::uint8_t>((std::clamp(x, 0, 15) << 4) | std::clamp(y, 0, 15));
}

void Zeros(ByteWriter& out, int count) {
    for (int i = 0; i < count; ++i) out.U8(0);
}

}  // namespace

void PackItemLocation(ByteWriter& out, const ItemLocation& location) {
    out.U8(static_cast<std::uint8_t>(location.PocketKind));
    out.U8(Cell(location.X, location.Y));
    out.U8(static_cast<std::uint8_t>(location.ParentPocketKind));
    if (location.ParentPocketKind != 0) out.U8(Cell(location.ParentX, location.ParentY));
}

MessageNode BuildTransportErrorMessage(std::int32_t resultCode) {
    ByteWriter out;
    out.I32(resultCode);
    return WithPayload(MessageKind::HostSearchFailed, out);
}

MessageNode BuildForwardMessage(const MessageNode& inner, int targetSide) {
    MessageNode node = MessageNode::Make(MessageKind::Relay);
    node.TargetSide = static_cast<std::uint8_t>(targetSide);
    node.Inner = std::make_unique<MessageNode>(inner.Clone());
    return node;
}

MessageNode BuildBlockerMessage(int walker, int blocker, float seconds) {
    ByteWriter out;
    out.I32(walker);
    out.I32(blocker);
    out.F32(seconds);
    return WithPayload(MessageKind::WaitForCharacter, out);
}

MessageNode BuildBlockerEndMessage(int walker, int blocker, bool removePauses, bool force) {
    ByteWriter out;
    out.I32(walker);
    out.I32(blocker);
    out.U8(removePauses ? 1 : 0);
    out.U8(force ? 1 : 0);
    Zeros(out, 2);
    return WithPayload(MessageKind::StopWaitingFor, out);
}

MessageNode BuildActionTimeSyncMessage(int character, std::int32_t actionId, float remaining) {
    ByteWriter out;
    out.I32(character);
    out.I32(actionId);
    out.F32(remaining);
    MessageNode node = WithPayload(MessageKind::ActionTiming, out);
    node.Guaranteed = false;
    return node;
}

MessageNode BuildTextMessage(std::string_view text) {
    ByteWriter out;
    // The field always ends in a zero byte.
    out.FixedText(text.substr(0, MaxRequestTextLength), MaxRequestTextLength + 1);
    return WithPayload(MessageKind::ScenarioRequest, out);
}

MessageNode BuildChatMessage(std::string_view text, bool teamOnly) {
    ByteWriter out;
    // The text ends at its first zero byte.
    out.ZeroTerminatedText(text.substr(0, text.find('\0')));
    out.U8(teamOnly ? 1 : 0);
    return WithPayload(MessageKind::ChatLine, out);
}

MessageNode BuildSyncMessage(float timeLimit, float timeLeftToOwn, float timeOnCheckPlace) {
    ByteWriter out;
    out.F32(timeLimit);
    out.F32(timeLeftToOwn);
    out.F32(timeOnCheckPlace);
    return WithPayload(MessageKind::GameClock, out);
}

MessageNode BuildActionStepMessage(MessageKind kind, int character, std::int32_t actionId) {
    ByteWriter out;
    out.I32(character);
    out.U8(0);
    out.I32(actionId);
    return WithPayload(kind, out);
}

MessageNode BuildActionRefMessage(MessageKind kind, int character, std::int32_t actionId) {
    return BuildActionStepMessage(kind, character, actionId);
}

std::optional<MessageNode> BuildActionNodeMessage(MessageKind kind, int character,
                                                  const ActionNode& node) {
    ByteWriter out;
    out.I32(character);
    out.U8(1);
    PackActionNode(out, node);
    return WithPayload(kind, out);
}

MessageNode BuildBodyMotionMessage(int character, const Vector3& position, const Vector3& angles) {
    ByteWriter out;
    out.I32(character);
    for (float value : {position.X, position.Y, position.Z, angles.X, angles.Y, angles.Z})
        out.F32(value);
    return WithPayload(MessageKind::CharacterPlacement, out);
}

MessageNode BuildShotMessage(int shooter, const ShotRecord& shot, bool camera, bool launcher,
                             int target, std::int32_t firstEffect) {
    ByteWriter out;
    shot.Pack(out);
    out.I32(shooter);
    out.U8(camera ? 1 : 0);
    out.U8(launcher ? 1 : 0);
    out.I32(target);
    out.I32(firstEffect);
    return WithPayload(MessageKind::ShotFired, out);
}

MessageNode BuildEffectMessage(MessageKind kind, std::int32_t effectId) {
    ByteWriter out;
    out.I32(effectId);
    return WithPayload(kind, out);
}

MessageNode BuildExplosionMessage(std::span<const std::uint8_t> record) {
    ByteWriter out;
    out.Bytes(record);
    return WithPayload(MessageKind::Explosion, out);
}

MessageNode BuildBlastHitMessage(MessageKind kind, std::int32_t target, std::int32_t waveId,
                                 std::uint32_t seed) {
    ByteWriter out;
    out.I32(target);
    out.I32(waveId);
    out.U32(seed);
    return WithPayload(kind, out);
}

MessageNode BuildImpactMessage(std::int32_t effectId, std::span<const std::uint8_t> record) {
    ByteWriter out;
    out.I32(effectId);
    out.Bytes(record);
    return WithPayload(MessageKind::ProjectileHit, out);
}

MessageNode BuildBodyStatusMessage(int character, float health, float maxHealth,
                                   std::uint8_t flags) {
    ByteWriter out;
    out.I32(character);
    out.F32(maxHealth);
    out.F32(health);
    out.U8(flags);
    Zeros(out, 3);
    return WithPayload(MessageKind::HealthChanged, out);
}

MessageNode BuildThrowMessage(int thrower, std::span<const std::uint8_t> throwRecord) {
    ByteWriter out;
    out.I32(thrower);
    // Always a whole record: a short one is filled with zeros.
    std::size_t kept = std::min(throwRecord.size(), ThrowRecord::PackedSize);
    out.Bytes(throwRecord.first(kept));
    Zeros(out, int(ThrowRecord::PackedSize - kept));
    return WithPayload(MessageKind::StrikeApplied, out);
}

MessageNode BuildCharacterRecordMessage(MessageKind kind, int character,
                                        std::span<const std::uint8_t, 28> record) {
    ByteWriter out;
    out.I32(character);
    out.Bytes(record);
    return WithPayload(kind, out);
}

MessageNode BuildGrenadeThrowMessage(int thrower, std::int32_t object,
                                     std::span<const std::uint8_t> bodyState) {
    ByteWriter out;
    out.I32(thrower);
    out.U8(0);  // the item is the one in the thrower's hands
    out.I32(object);
    out.Bytes(bodyState);
    return WithPayload(MessageKind::ThrowLaunched, out);
}

MessageNode BuildItemInHandMessage(int character) {
    ByteWriter out;
    out.I32(character);
    out.U8(0);
    return WithPayload(MessageKind::ThrowRequest, out);
}

MessageNode BuildSightingAlertMessage(int spotter, int spotted, int flags) {
    ByteWriter out;
    out.I32(spotter);
    out.I32(spotted);
    out.I32(flags);
    return WithPayload(MessageKind::SightingAlert, out);
}

MessageNode BuildBelongingThrowMessage(int character, const Item& item) {
    ByteWriter out;
    out.I32(character);
    out.U8(1);
    PackItem(out, item);
    return WithPayload(MessageKind::ThrowRequest, out);
}

MessageNode BuildBelongingLaunchMessage(int thrower, const Item& item, std::int32_t object,
                                        std::span<const std::uint8_t> bodyState) {
    ByteWriter out;
    out.I32(thrower);
    out.U8(1);
    PackItem(out, item);
    out.I32(object);
    out.Bytes(bodyState);
    return WithPayload(MessageKind::ThrowLaunched, out);
}

MessageNode BuildKnifeThrowMessage(int thrower, std::span<const std::uint8_t> bodyState,
                                   std::int32_t object) {
    ByteWriter out;
    out.I32(thrower);
    out.I32(object);
    out.Bytes(bodyState);
    return WithPayload(MessageKind::ItemDropped, out);
}

MessageNode BuildAdrenalineMessage(int character, int kind, float amount) {
    ByteWriter out;
    out.I32(character);
    out.U8(static_cast<std::uint8_t>(kind));
    out.F32(amount);
    return WithPayload(MessageKind::EffortSpent, out);
}

MessageNode BuildBodyStateMessage(std::span<const std::uint8_t> idAndState) {
    ByteWriter out;
    out.Bytes(idAndState);
    return WithPayload(MessageKind::BodyStateSync, out);
}

MessageNode BuildScoreMessage(std::span<const std::uint8_t> pauseBlock) {
    ByteWriter out;
    out.Bytes(pauseBlock);
    return WithPayload(MessageKind::PauseStateSync, out);
}

MessageNode BuildCharacterLinkMessage(int spotter, int character) {
    ByteWriter out;
    out.I32(spotter);
    out.I32(character);
    return WithPayload(MessageKind::SeenBySide, out);
}

MessageNode BuildDeathMessage(int victim, std::uint32_t seed, int killer, std::int32_t value) {
    ByteWriter out;
    out.I32(victim);
    out.U32(seed);
    out.I32(killer);
    out.I32(value);
    return WithPayload(MessageKind::CharacterDied, out);
}

MessageNode BuildMoveModeMessage(int character, int moveMode) {
    ByteWriter out;
    out.I32(character);
    out.U8(static_cast<std::uint8_t>(moveMode));
    Zeros(out, 3);
    return WithPayload(MessageKind::MoveModeChanged, out);
}

MessageNode BuildItemCommandMessage(int character, std::int32_t command,
                                    const ItemLocation& location) {
    ByteWriter out;
    out.I32(character);
    PackItemLocation(out, location);
    out.I32(command);
    return WithPayload(MessageKind::ItemCommand, out);
}

MessageNode BuildItemUseMessage(int character, const ItemLocation& location) {
    ByteWriter out;
    out.I32(character);
    PackItemLocation(out, location);
    return WithPayload(MessageKind::MedikitUsed, out);
}

MessageNode BuildPauseRequestMessage(PauseKind kind, bool on) {
    ByteWriter out;
    out.U8(static_cast<std::uint8_t>(kind));
    out.U8(on ? 1 : 0);
    return WithPayload(MessageKind::PauseRequest, out);
}

std::optional<MessageNode> BuildCharacterCommandMessage(int subKind,
                                                        std::span<const std::uint8_t> bytes) {
    if (bytes.size() > MaxCommandBytes) return std::nullopt;
    ByteWriter out;
    out.U8(static_cast<std::uint8_t>(subKind));
    out.U8(static_cast<std::uint8_t>(bytes.size()));
    out.Bytes(bytes);
    return WithPayload(MessageKind::CharacterCommand, out);
}

}  // namespace w9
