#include "multiplayer/session/server_session.h"

#include <algorithm>

#include "core/base/installed.h"
#include "core/base/log.h"
#include "core/files/byte_writer.h"
#include "core/settings/config.h"
#include "core/settings/required_files.h"
#include "multiplayer/network_game.h"
#include "multiplayer/player_record.h"
#include "multiplayer/side_manager.h"
#include "platform/net/net_devices.h"
#include "platform/net/net_host.h"

namespace w9 {

namespace {

// Keys that never go to a player of another machine: the local player's and "no player".
constexpr int LocalPlayerKey = 0;

// A player as kinds 1 and 2 carry it: the name in 120 bytes, then the key.
MessageNode PlayerMessage(MessageKind kind, int key, const std::string& name) {
    MessageNode node = MessageNode::Make(kind);
    ByteWriter out;
    out.FixedText(name, PlayerRecord::MaxNameLength + 1);
    out.U8(static_cast<std::uint8_t>(key));
    node.Payload = out.Take();
    return node;
}

}  // namespace

std::unique_ptr<ServerSession> ServerSession::Host(const HostSettings& settings,
                                                   std::int32_t& result) {
    const Config* config = Installed<Config>::Find();
    HostOptions options;
    const int port = settings.Port > 0 ? settings.Port : (config ? config->NetDefaultPort : 0);
    if (port < 0 || port > 65535) {
        result = Code(NetResult::IncompleteAddress);
        return nullptr;
    }
    options.Port = static_cast<std::uint16_t>(port);
    options.ApplicationId = config ? static_cast<std::uint32_t>(config->NetApplicationId) : 0;
    options.SessionName = settings.SessionName;
    options.Password = settings.Password;
    if (settings.LoopbackOnly) {
        options.BindAddress = "127.0.0.1";
    } else if (settings.Device >= 0) {
        const std::vector<NetDevice> devices = ListNetDevices();
        if (std::size_t(settings.Device) < devices.size()) {
            options.BindAddress = devices[settings.Device].Address;
        }
    }
    NetResult opened = NetResult::Failed;
    std::unique_ptr<NetHost> host = NetHost::Open(options, opened);
    result = Code(opened);
    if (!host) {
        LogMessage(LogLevel::Important, "Network: cannot host a game on port {} ({:#x})", port,
                   static_cast<std::uint32_t>(result));
        return nullptr;
    }
    NetHost& hostRef = *host;
    std::unique_ptr<ServerSession> session(new ServerSession(std::move(host), hostRef));
    session->RefreshAnswer();
    LogMessage(LogLevel::Info, "Network: hosting \"{}\" on port {}", settings.SessionName,
               session->Port());
    return session;
}

ServerSession::ServerSession(std::unique_ptr<NetHost> host, NetHost& hostRef)
    : NetworkSession(std::move(host)), m_Host(hostRef), m_ItemChecksum(ChecksumItemInfoFiles()) {}

ServerSession::~ServerSession() = default;

NetworkRole ServerSession::Role() const { return NetworkRole::Server; }

std::uint16_t ServerSession::Port() const { return m_Host.Port(); }

void ServerSession::RefreshAnswer() {
    HostInfo info;
    info.HostName = SideName(LocalSideIndex());
    info.GameState = static_cast<std::uint8_t>(CurrentNetworkGameState());
    info.ItemChecksum = static_cast<std::int32_t>(m_ItemChecksum);
    std::vector<std::uint8_t> data(info.PackedSize());
    data.resize(info.Pack(data));
    m_Host.SetAnswerData(std::move(data));
}

const ServerSession::Player* ServerSession::FindPlayer(PeerId peer) const {
    for (const Player& player : m_Players) {
        if (player.Peer == peer) return &player;
    }
    return nullptr;
}

const ServerSession::Player* ServerSession::FindPlayerByKey(int key) const {
    for (const Player& player : m_Players) {
        if (player.Key == key) return &player;
    }
    return nullptr;
}

// The seats taken: every side, and every admitted player whose side is not made yet (it is
// made when the player's kind 1 message is applied).
int ServerSession::CountSeats() const {
    const SideManager* sides = Sides();
    int seats = sides ? sides->Count() : 0;
    for (const Player& player : m_Players) {
        if (!sides || sides->FindSideOfRemotePlayer(player.Key) == NoSide) ++seats;
    }
    return seats;
}

// The low byte of the attempt counter, passing over the keys that are taken.
int ServerSession::ChooseKey() {
    for (int tries = 0; tries < 256; ++tries) {
        const int key = static_cast<int>(m_KeyCounter & 0xFF);
        if (key != LocalPlayerKey && key != PlayerRecord::NoPlayer && !FindPlayerByKey(key)) {
            return key;
        }
        ++m_KeyCounter;
    }
    return -1;
}

void ServerSession::OnJoinRequested(const JoinRequested& request) {
    ++m_KeyCounter;
    if (CurrentNetworkGameState() != NetworkGameState::None) {
        return m_Host.Refuse(request.Peer, NetResult::HostRefused);
    }
    if (CountSeats() >= MaxPlayers + 1 || int(m_Players.size()) >= MaxPlayers) {
        return m_Host.Refuse(request.Peer, NetResult::SessionFull);
    }
    const int key = ChooseKey();
    if (key < 0) return m_Host.Refuse(request.Peer, NetResult::SessionFull);
    std::string name = request.Name.substr(0, PlayerRecord::MaxNameLength);
    m_Host.Admit(request.Peer, static_cast<std::uint32_t>(key));
    m_Players.push_back(Player{key, request.Peer, name});
    QueueTransportMessage(PlayerMessage(MessageKind::PlayerJoined, key, name));
    LogMessage(LogLevel::Info, "Network: player {} joined", key);
}

void ServerSession::OnPeerLeft(PeerId peer) {
    auto found = std::find_if(m_Players.begin(), m_Players.end(),
                              [&](const Player& player) { return player.Peer == peer; });
    if (found == m_Players.end()) return;
    QueueTransportMessage(PlayerMessage(MessageKind::PlayerLeft, found->Key, found->Name));
    LogMessage(LogLevel::Info, "Network: player {} left", found->Key);
    // The last record takes the place of the one that goes.
    *found = std::move(m_Players.back());
    m_Players.pop_back();
}

void ServerSession::OnPacket(PacketReceived& packet) {
    if (const Player* player = FindPlayer(packet.Peer)) {
        QueueReceivedBatch(std::move(packet.Bytes), player->Key);
    }
}

void ServerSession::Poll() {
    RefreshAnswer();
    for (NetEvent& event : TakeEvents()) {
        if (auto* request = std::get_if<JoinRequested>(&event)) {
            OnJoinRequested(*request);
        } else if (auto* left = std::get_if<PeerLeft>(&event)) {
            OnPeerLeft(left->Peer);
        } else if (auto* packet = std::get_if<PacketReceived>(&event)) {
            OnPacket(*packet);
        }
    }
}

void ServerSession::Flush() {
    const PeerId target = m_BatchTarget == AllPlayers ? EveryPeer : [&] {
        const Player* player = FindPlayerByKey(m_BatchTarget);
        return player ? player->Peer : NoPeer;
    }();
    if (target == NoPeer) {
        m_Batch.Clear();  // the player has gone
        return;
    }
    SendBatch(m_Batch, target, m_BatchGuaranteed);
}

void ServerSession::SendTo(const MessageNode& node, int playerKey, bool loopBack) {
    const MessageNode stamped = Stamped(node);
    if (loopBack) QueueTransportMessage(stamped.Clone());
    if (playerKey != AllPlayers && !FindPlayerByKey(playerKey)) return;
    const std::vector<std::uint8_t> packed = stamped.Packed();
    if (!m_Batch.Empty() && (playerKey != m_BatchTarget || node.Guaranteed != m_BatchGuaranteed ||
                             !m_Batch.Takes(packed.size()))) {
        Flush();
    }
    m_BatchTarget = playerKey;
    m_BatchGuaranteed = node.Guaranteed;
    m_Batch.Add(packed);
    MatchTraffic().CountSent(node.Kind, packed.size());
}

void ServerSession::SendToSide(int side, const MessageNode& node) {
    const SideManager* sides = Sides();
    const MPSide* target = sides ? sides->Side(side) : nullptr;
    if (!target) return;
    if (side == sides->LocalSide() || target->Player.AI) return QueueLocalCopy(node);
    SendTo(node, target->Player.ManID, false);
}

void ServerSession::Kick(int playerKey) {
    if (const Player* player = FindPlayerByKey(playerKey)) m_Host.Kick(player->Peer);
}

}  // namespace w9
