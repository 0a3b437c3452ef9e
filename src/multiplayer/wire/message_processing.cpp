#include "multiplayer/wire/message_processing.h"

#include <cmath>

#include "core/base/log.h"
#include "core/files/byte_reader.h"
#include "monster/monster.h"
#include "monster/monster_registry.h"
#include "monster/records/received_messages.h"
#include "multiplayer/gameplay_recorder.h"
#include "multiplayer/item_messages.h"
#include "multiplayer/match/match_step.h"
#include "multiplayer/message_outlet.h"
#include "multiplayer/network_game.h"
#include "multiplayer/side_manager.h"
#include "multiplayer/wire/arrival.h"
#include "multiplayer/wire/incoming_queue.h"
#include "physics/body_state.h"
#include "world/pause_state.h"

namespace w9 {
namespace {

WireEnd ThisEnd(const SideManager& sides) {
    return sides.Role() == NetworkRole::Server ? WireEnd::Server : WireEnd::Client;
}

// Whether the recorder keeps what arrived: a client keeps all, a server what its players said.
bool KeptByRecorder(const MessageNode& node) {
    NetworkRole role = CurrentNetworkRole();
    return role == NetworkRole::Client ||
           (role == NetworkRole::Server && IsRemotePlayerSide(node.Sender));
}

// A client hands the message to the server, which forwards it to the target side's player or,
// when the target plays here, applies it.
bool ApplyRelay(const Arrival& arrival) {
    const MessageNode& relay = arrival.Node;
    if (!relay.Inner || !arrival.AtServer) return false;
    int target = relay.TargetSide;
    if (target != LocalSideIndex() && IsRemotePlayerSide(target)) {
        SendMessageToSide(target, *relay.Inner);
        return true;
    }
    return ApplyMessage(*relay.Inner);
}

bool ApplyPauseVote(const Arrival& arrival) {
    ByteReader in(arrival.Node.Payload, "pause request");
    int kind = in.U8();
    bool on = in.U8() != 0;
    PauseState* pause = FindPause();
    if (!in.Ok() || !pause) return false;
    if (kind != int(PauseKind::Pause) && kind != int(PauseKind::Hard)) return false;
    pause->SetSidePauseFlag(PauseKind(kind), on, arrival.Node.Sender);
    return true;
}

bool ApplyPauseBlock(const Arrival& arrival) {
    PauseState* pause = FindPause();
    if (!pause || arrival.Node.Payload.size() != PauseState::BlockSize) return false;
    pause->ApplyBlock(std::as_bytes(std::span(arrival.Node.Payload)));
    return true;
}

}  // namespace

Arrival ArrivalOf(const MessageNode& node) {
    bool atServer = CurrentNetworkRole() == NetworkRole::Server;
    return Arrival{node, atServer, atServer && IsRemotePlayerSide(node.Sender)};
}

bool IsRemotePlayerSide(int side) {
    NetworkRole role = CurrentNetworkRole();
    if (role != NetworkRole::Client && role != NetworkRole::Server) return false;
    if (side < 0 || side >= SideCount() || side == LocalSideIndex()) return false;
    return role == NetworkRole::Client || !IsComputerSideIndex(side);
}

bool MatchRunning() { return CurrentNetworkGameState() == NetworkGameState::Playing; }

namespace {

// A record of a game outside a match keeps the messages that a match sends, and its replay
// applies them as a match does.
bool FightMessagesApply() { return MatchRunning() || IsReplayPlaying() || IsReplayPaused(); }

}  // namespace

void SendToOtherRemotePlayers(const MessageNode& node) {
    for (int side = 0; side < SideCount(); ++side)
        if (side != node.Sender && IsRemotePlayerSide(side)) SendMessageToSide(side, node);
}

Monster* CharacterOfSender(const Arrival& arrival, std::int32_t id) {
    Monster* character = FindMonsterById(MonsterId{id});
    if (!character) return nullptr;
    if (arrival.FromRemotePlayer && character->SideIndex() != arrival.Node.Sender) {
        LogMessage(LogLevel::Note, "Network: side {} names character {} of side {}; ignored",
                   arrival.Node.Sender, id, character->SideIndex());
        return nullptr;
    }
    return character;
}

void ApplyIncoming(SideManager& sides, int most) {
    IncomingQueue& queue = sides.Incoming();
    if (queue.Applying()) return;
    queue.SetApplying(true);
    for (int applied = 0; applied < most; ++applied) {
        std::optional<ReceivedMessage> message = queue.Next(ThisEnd(sides));
        if (!message) break;
        if (message->FromNetwork && KeptByRecorder(message->Node))
            RecordAppliedMessage(message->Node);
        ApplyMessage(message->Node);
    }
    queue.SetApplying(false);
}

bool ApplyMessage(const MessageNode& node) {
    const SideManager* sides = Sides();
    if (!sides) return false;
    // The transport's own messages speak of a player that may have no side yet.
    bool transportKind =
        !MayArriveAt(WireEnd::Server, node.Kind) && !MayArriveAt(WireEnd::Client, node.Kind);
    if (!transportKind && node.Sender >= sides->Count()) return false;
    Arrival arrival = ArrivalOf(node);
    switch (node.Kind) {
        case MessageKind::Relay: return ApplyRelay(arrival);
        case MessageKind::PauseRequest: return ApplyPauseVote(arrival);
        case MessageKind::PauseStateSync: return ApplyPauseBlock(arrival);
        case MessageKind::CharacterCommand:
            return FightMessagesApply() && ApplyCharacterCommand(arrival);
        case MessageKind::BodyStateSync:
            return FightMessagesApply() && ApplyBodyStateMessage(node.Payload, !arrival.AtServer);
        case MessageKind::ActionStarted:
        case MessageKind::ActionConfirmed:
        case MessageKind::ActionFinished:
        case MessageKind::ActionCancelled:
        case MessageKind::ActionTiming:
        case MessageKind::BlastHitCharacter:
        case MessageKind::ObjectPushed:
        case MessageKind::ItemMoved: return FightMessagesApply() && ApplyCharacterMessage(node);
        case MessageKind::ShotFired:
        case MessageKind::ProjectileHit:
        case MessageKind::EffectRemoved:
        case MessageKind::BlastHitBody:
        case MessageKind::LevelObjectHit:
        case MessageKind::Explosion:
        case MessageKind::WaitForCharacter:
        case MessageKind::StopWaitingFor:
        case MessageKind::CharacterDied:
        case MessageKind::MoveModeChanged:
        case MessageKind::ThrowRequest:
        case MessageKind::ThrowLaunched:
        case MessageKind::StrikeApplied:
        case MessageKind::ItemDropped:
        case MessageKind::CharacterPlacement:
        case MessageKind::SeenBySide:
        case MessageKind::SightingAlert:
        case MessageKind::EffortSpent:
        case MessageKind::HealthChanged:
        case MessageKind::MedikitUsed: return FightMessagesApply() && ApplyFightMessage(arrival);
        case MessageKind::ItemCommand: return FightMessagesApply() && ApplyItemCommandMessage(node);
        case MessageKind::GameOver:
        case MessageKind::GameResult:
        case MessageKind::GameClock: return ApplyMatchMessage(arrival);
        default: break;
    }
    if (ApplySessionMessage(arrival)) return true;
    LogMessage(LogLevel::Detail, "Network: a message of kind {} from side {} had no effect",
               static_cast<int>(node.Kind), node.Sender);
    return false;
}

}  // namespace w9
