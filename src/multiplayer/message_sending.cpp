// The game's sending operations: each builds its message and hands it to the outlet.
#include <utility>

#include "core/files/byte_reader.h"
#include "core/files/byte_writer.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/world_facts.h"
#include "multiplayer/gameplay_recorder.h"
#include "multiplayer/message_builders.h"
#include "multiplayer/message_outlet.h"
#include "multiplayer/network_game.h"
#include "multiplayer/side_manager.h"

namespace w9 {
namespace {

MessageOutlet* CurrentOutlet() {
    SideManager* sides = Sides();
    return sides ? sides->Outlet() : nullptr;
}

void Deliver(const MessageNode& node, int side) {
    MessageOutlet* outlet = CurrentOutlet();
    if (outlet && IsMultiplayerGame()) {
        if (side == NoSide) {
            outlet->Send(node);
        } else {
            outlet->SendToSide(side, node);
        }
    }
    RecordSentMessage(node);
}

}  // namespace

MessageOutlet* InstallMessageOutlet(MessageOutlet* outlet) {
    SideManager* sides = Sides();
    return sides ? sides->SetOutlet(outlet) : nullptr;
}

void BroadcastMessage(const MessageNode& node) { Deliver(node, NoSide); }

void SendMessageToSide(int side, const MessageNode& node) {
    if (side == NoSide) return;
    Deliver(node, side);
}

void RecordAppliedMessage(const MessageNode& node) { RecordReceivedMessage(node); }

void SendPauseRequest(PauseKind kind, bool on) {
    BroadcastMessage(BuildPauseRequestMessage(kind, on));
}

void SendPauseBlock(std::span<const std::byte> block) {
    std::span<const std::uint8_t> bytes{reinterpret_cast<const std::uint8_t*>(block.data()),
                                        block.size()};
    BroadcastMessage(BuildScoreMessage(bytes));
}

void SendBodyStateMessage(std::span<const std::uint8_t> payload) {
    BroadcastMessage(BuildBodyStateMessage(payload));
}

void SendEffectRemoval(int effectId) {
    BroadcastMessage(BuildEffectMessage(MessageKind::EffectRemoved, effectId));
}

void SendImpactMessage(int effectId, std::span<const std::uint8_t> record) {
    BroadcastMessage(BuildImpactMessage(effectId, record));
}

void SendThrowMessage(int thrower, std::span<const std::uint8_t> record) {
    BroadcastMessage(BuildThrowMessage(thrower, record));
}

void SendGrenadeThrowMessage(int thrower, std::int32_t object,
                             std::span<const std::uint8_t> state) {
    BroadcastMessage(BuildGrenadeThrowMessage(thrower, object, state));
}

void SendItemInHandMessage(int character) { BroadcastMessage(BuildItemInHandMessage(character)); }

void SendBelongingThrowMessage(int character, const Item& item) {
    BroadcastMessage(BuildBelongingThrowMessage(character, item));
}

void SendBelongingLaunchMessage(int thrower, const Item& item, std::int32_t object,
                                std::span<const std::uint8_t> state) {
    BroadcastMessage(BuildBelongingLaunchMessage(thrower, item, object, state));
}

void SendSightingAlert(int side, int spotter, int spotted, int flags) {
    SendMessageToSide(side, BuildSightingAlertMessage(spotter, spotted, flags));
}

void SendKnifeThrowMessage(int thrower, std::int32_t object, std::span<const std::uint8_t> state) {
    BroadcastMessage(BuildKnifeThrowMessage(thrower, state, object));
}

void SendDeathMessage(int character, std::span<const std::uint8_t> record) {
    ByteReader in(record, "death record");
    std::uint32_t seed = in.U32();
    std::int32_t killer = in.I32();
    std::int32_t value = in.I32();
    if (!in.Ok()) return;
    BroadcastMessage(BuildDeathMessage(character, seed, killer, value));
}

void SendCharacterMessage(int side, int subKind, std::span<const std::uint8_t> payload) {
    if (std::optional<MessageNode> node = BuildCharacterCommandMessage(subKind, payload))
        SendMessageToSide(side, *node);
}

void SendMeetingMessage(int partner, const Monster& mover, const Vector3& point) {
    if (!mover.HasSide()) return;
    ByteWriter out;
    out.I32(partner);
    out.I32(mover.Id().Value);
    out.F32(point.X);
    out.F32(point.Y);
    out.F32(point.Z);
    SendCharacterMessage(mover.SideIndex(), MeetingMessage, out.Data());
}

void SendEnergyMessage(int character, float energy) {
    ByteWriter out;
    out.I32(character);
    out.F32(energy);
    if (std::optional<MessageNode> node = BuildCharacterCommandMessage(EnergyMessage, out.Data()))
        BroadcastMessage(*node);
}

void SendStunMessage(int character, float seconds, bool cancel) {
    const Monster* stunned = FindMonsterById(MonsterId{character});
    if (!stunned || !stunned->HasSide()) return;
    ByteWriter out;
    out.I32(character);
    out.F32(seconds);
    out.U8(cancel ? 1 : 0);
    SendCharacterMessage(stunned->SideIndex(), StunMessage, out.Data());
}

void SendToSidesAndRecord(const MessageNode& node, int first, int second) {
    MessageOutlet* outlet = CurrentOutlet();
    if (outlet && IsMultiplayerGame()) {
        if (first != NoSide) outlet->SendToSide(first, node);
        if (second != NoSide && second != first) outlet->SendToSide(second, node);
    }
    RecordSentMessage(node);
}

void SendToOtherPlayers(const MessageNode& node, int exceptSide) {
    MessageOutlet* outlet = CurrentOutlet();
    if (outlet && IsMultiplayerGame())
        for (int side = 0; side < SideCount(); ++side)
            if (side != LocalSideIndex() && side != exceptSide && !IsComputerSideIndex(side))
                outlet->SendToSide(side, node);
    RecordSentMessage(node);
}

void SendToSideAndRecord(int side, int kind, std::span<const std::uint8_t> payload) {
    if (kind != BlockerMessageKind && kind != BlockerEndMessageKind) return;
    MessageNode node = MessageNode::Make(static_cast<MessageKind>(kind));
    node.Payload.assign(payload.begin(), payload.end());
    SendToSidesAndRecord(node, side, NoSide);
}

void SendAdrenalineMessage(int character, int kind, float amount) {
    BroadcastMessage(BuildAdrenalineMessage(character, kind, amount));
}

}  // namespace w9
