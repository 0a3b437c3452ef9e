#include "multiplayer/wire/incoming_queue.h"

#include "core/base/log.h"
#include "multiplayer/session/network_session.h"
#include "multiplayer/side_manager.h"
#include "multiplayer/wire/batches.h"

namespace w9 {
namespace {

// Kinds that only a transport makes, on the machine that hears of the event.
bool IsTransportKind(MessageKind kind) {
    switch (kind) {
        case MessageKind::PlayerJoined:
        case MessageKind::PlayerLeft:
        case MessageKind::HostFound:
        case MessageKind::SessionLost:
        case MessageKind::ConnectResult:
        case MessageKind::HostSearchFailed: return true;
        default: return false;
    }
}

// What only the server decides and tells: the sides, the start and end of a match, who waits for
// whom, the settings, the scenario file, the clock, the pause state, the confirmation and end of
// actions, and the shots, hits, strikes, explosions, throws, efforts and sightings that a client's
// characters leave to it.
bool OnlyServerSends(MessageKind kind) {
    switch (kind) {
        case MessageKind::SideTable:
        case MessageKind::GameOptions:
        case MessageKind::GameStart:
        case MessageKind::GameOver:
        case MessageKind::WaitForCharacter:
        case MessageKind::StopWaitingFor:
        case MessageKind::SettingChanged:
        case MessageKind::ActionTiming:
        case MessageKind::ScenarioFile:
        case MessageKind::GameClock:
        case MessageKind::ActionConfirmed:
        case MessageKind::ActionFinished:
        case MessageKind::ShotFired:
        case MessageKind::ProjectileHit:
        case MessageKind::StrikeApplied:
        case MessageKind::Explosion:
        case MessageKind::ThrowLaunched:
        case MessageKind::EffortSpent:
        case MessageKind::SeenBySide:
        case MessageKind::SightingAlert:
        case MessageKind::PauseStateSync: return true;
        default: return false;
    }
}

// What a client asks of the server, which answers in other kinds.
bool OnlyClientSends(MessageKind kind) {
    switch (kind) {
        case MessageKind::Relay:
        case MessageKind::SettingRequest:
        case MessageKind::ScenarioRequest:
        case MessageKind::ActionStarted: return true;
        default: return false;
    }
}

bool PassesAt(WireEnd end, const MessageNode& node) {
    if (!MayArriveAt(end, node.Kind)) return false;
    return !node.Inner || PassesAt(end, *node.Inner);
}

}  // namespace

bool MayArriveAt(WireEnd end, MessageKind kind) {
    // A game result is queued on the machine that heard the end of the game.
    if (IsTransportKind(kind) || kind == MessageKind::GameResult) return false;
    return end == WireEnd::Server ? !OnlyServerSends(kind) : !OnlyClientSends(kind);
}

void IncomingQueue::PushBatch(std::vector<std::uint8_t> bytes, int fromPlayer) {
    Entry entry;
    entry.Bytes = std::move(bytes);
    entry.FromPlayer = fromPlayer;
    m_Entries.push_back(std::move(entry));
}

void IncomingQueue::PushLocal(MessageNode node) {
    Entry entry;
    entry.Local = std::move(node);
    m_Entries.push_back(std::move(entry));
}

std::optional<ReceivedMessage> IncomingQueue::Next(WireEnd end) {
    while (!m_Entries.empty()) {
        Entry& head = m_Entries.front();
        if (head.Local) {
            ReceivedMessage message{std::move(*head.Local), false};
            m_Entries.pop_front();
            return message;
        }
        std::optional<ReceivedMessage> message = ReadFrom(head, end);
        if (head.Left <= 0) m_Entries.pop_front();
        if (message) return message;
    }
    return std::nullopt;
}

std::optional<ReceivedMessage> IncomingQueue::ReadFrom(Entry& batch, WireEnd end) {
    if (batch.Left < 0) {
        if (batch.Bytes.empty()) {
            batch.Left = 0;
            return std::nullopt;
        }
        batch.Left = batch.Bytes[0];
        batch.Offset = 1;
    }
    // A server names the sender by the connection, which a peer cannot forge. The side is looked
    // up for each message, since a batch may follow the kind 1 that made it.
    int connectionSide = -1;
    if (end == WireEnd::Server) {
        const SideManager* sides = Sides();
        connectionSide = sides ? sides->FindSideOfRemotePlayer(batch.FromPlayer) : NoSide;
        if (batch.FromPlayer == FromServer || connectionSide == NoSide) {
            LogMessage(LogLevel::Note, "Network: a batch from player {}, who has no side, dropped",
                       batch.FromPlayer);
            batch.Left = 0;
            return std::nullopt;
        }
    }
    std::size_t start = batch.Offset;
    std::optional<MessageNode> node =
        MessageNode::Unpack(batch.Bytes, batch.Offset, connectionSide);
    if (!node) {
        LogMessage(LogLevel::Note,
                   "Network: a message from player {} at byte {} does not read; the rest of its "
                   "batch ({} messages) dropped",
                   batch.FromPlayer, start, batch.Left);
        batch.Left = 0;
        return std::nullopt;
    }
    --batch.Left;
    if (NetworkSession* session = CurrentNetworkSession())
        session->MatchTraffic().CountReceived(node->Kind, batch.Offset - start);
    if (!PassesAt(end, *node)) {
        LogMessage(LogLevel::Note, "Network: a message of kind {} from player {} ignored",
                   static_cast<int>(node->Kind), batch.FromPlayer);
        return std::nullopt;
    }
    return ReceivedMessage{std::move(*node), true};
}

}  // namespace w9
