#include "platform/net/net_host.h"

#include <algorithm>

#include "platform/system/guid.h"

namespace w9 {

namespace {

// Clients and the connects that are still being decided or refused share the library's slots.
constexpr std::size_t PeerSlots = 16;

// The host whose Poll is running, for the library's packet hook; polling is single-threaded.
thread_local NetHost* PollingHost = nullptr;

// Compares in a time that does not depend on where two texts of one length differ.
bool SamePassword(std::string_view given, std::string_view expected) {
    if (given.size() != expected.size()) return false;
    std::uint8_t difference = 0;
    for (std::size_t i = 0; i < given.size(); ++i) {
        difference |= static_cast<std::uint8_t>(given[i] ^ expected[i]);
    }
    return difference == 0;
}

}  // namespace

std::unique_ptr<NetHost> NetHost::Open(const HostOptions& options, NetResult& result) {
    std::unique_ptr<NetHost> host(new NetHost);
    if (!host->m_Library.Ok()) {
        result = NetResult::NotStarted;
        return nullptr;
    }
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    if (!options.BindAddress.empty() &&
        enet_address_set_host_ip(&address, options.BindAddress.c_str()) != 0) {
        result = NetResult::IncompleteAddress;
        return nullptr;
    }
    address.port = options.Port;
    host->m_Host = enet_host_create(&address, PeerSlots, 1, 0, 0);
    if (!host->m_Host) {
        result = NetResult::Failed;
        return nullptr;
    }
    host->m_Host->intercept = &NetHost::Intercept;
    ENetAddress bound{};
    enet_socket_get_address(host->m_Host->socket, &bound);
    host->m_Port = bound.port;
    host->m_Options = options;
    if (const auto guid = Guid::Create()) host->m_Instance = guid->Bytes;
    result = NetResult::Ok;
    return host;
}

NetHost::~NetHost() {
    if (!m_Host) return;
    for (Peer& peer : m_Peers)
        enet_peer_disconnect_now(peer.Link, Code(NetResult::HostEndedSession));
    enet_host_flush(m_Host);
    enet_host_destroy(m_Host);
}

int NetHost::AdmittedCount() const {
    return static_cast<int>(std::count_if(m_Peers.begin(), m_Peers.end(), [](const Peer& peer) {
        return peer.State == Stage::Admitted;
    }));
}

NetHost::Peer* NetHost::Find(PeerId id) {
    for (Peer& peer : m_Peers) {
        if (peer.Id == id) return &peer;
    }
    return nullptr;
}

NetHost::Peer* NetHost::Find(const ENetPeer* link) {
    for (Peer& peer : m_Peers) {
        if (peer.Link == link) return &peer;
    }
    return nullptr;
}

void NetHost::Send(PeerId to, std::span<const std::uint8_t> bytes, Delivery delivery) {
    for (Peer& peer : m_Peers) {
        if (peer.State != Stage::Admitted) continue;
        if (to == EveryPeer || to == peer.Id) enet::SendPacket(peer.Link, bytes, delivery);
    }
}

void NetHost::Kick(PeerId id) {
    Peer* peer = Find(id);
    if (peer && peer->State == Stage::Admitted) Drop(*peer, NetResult::HostEndedSession);
}

void NetHost::Admit(PeerId id, std::uint32_t reply) {
    Peer* peer = Find(id);
    if (!peer || peer->State != Stage::Deciding) return;
    const std::array<std::uint8_t, enet::ReplyBytes> word{
        static_cast<std::uint8_t>(reply), static_cast<std::uint8_t>(reply >> 8),
        static_cast<std::uint8_t>(reply >> 16), static_cast<std::uint8_t>(reply >> 24)};
    enet::SendPacket(peer->Link, word, Delivery::Reliable);
    peer->State = Stage::Admitted;
    peer->WasAdmitted = true;
}

void NetHost::Refuse(PeerId id, NetResult reason) {
    Peer* peer = Find(id);
    if (peer && peer->State == Stage::Deciding) Drop(*peer, reason);
}

void NetHost::Drop(Peer& peer, NetResult reason) {
    enet_peer_disconnect_later(peer.Link, static_cast<enet_uint32>(Code(reason)));
    peer.State = Stage::Leaving;
}

int NetHost::Intercept(ENetHost* host, ENetEvent*) {
    NetHost* self = PollingHost;
    if (!self || self->m_Host != host) return 0;
    const std::span<const std::uint8_t> bytes(host->receivedData, host->receivedDataLength);
    const auto stamp = enet::UnpackQuery(bytes, self->m_Options.ApplicationId);
    if (!stamp) return 0;
    self->AnswerQuery(host->receivedAddress, *stamp);
    return 1;
}

void NetHost::AnswerQuery(const ENetAddress& from, std::uint32_t stamp) {
    HostAnswered answer;
    answer.SessionName = m_Options.SessionName;
    answer.Instance = m_Instance;
    answer.PasswordRequired = !m_Options.Password.empty();
    answer.Data = m_AnswerData;
    const std::vector<std::uint8_t> packed =
        enet::PackAnswer(m_Options.ApplicationId, stamp, answer);
    ENetBuffer buffer{};
    buffer.data = const_cast<std::uint8_t*>(packed.data());
    buffer.dataLength = packed.size();
    enet_socket_send(m_Host->socket, &from, &buffer, 1);
}

void NetHost::OnReceive(Peer& peer, std::span<const std::uint8_t> bytes,
                        std::vector<NetEvent>& events) {
    switch (peer.State) {
        case Stage::Hello: {
            const auto hello = enet::UnpackHello(bytes);
            if (!hello) return Drop(peer, NetResult::HostRefused);
            if (!SamePassword(hello->Password, m_Options.Password)) {
                return Drop(peer, NetResult::WrongPassword);
            }
            peer.State = Stage::Deciding;
            events.push_back(JoinRequested{peer.Id, hello->Name});
            return;
        }
        case Stage::Admitted:
            events.push_back(PacketReceived{peer.Id, {bytes.begin(), bytes.end()}});
            return;
        case Stage::Deciding:
        case Stage::Leaving: return;  // nothing is taken from a client that is not in the session
    }
}

void NetHost::DropSilentPeers() {
    const std::uint32_t now = NetClockMs();
    for (Peer& peer : m_Peers) {
        if (peer.State == Stage::Hello && now - peer.ConnectedAt > HelloTimeoutMs) {
            Drop(peer, NetResult::TimedOut);
        }
    }
}

void NetHost::Poll(std::vector<NetEvent>& events) {
    PollingHost = this;
    ENetEvent event{};
    // One pass over the socket, then what it brought without touching the socket again.
    for (int got = enet_host_service(m_Host, &event, 0); got > 0;
         got = enet_host_check_events(m_Host, &event)) {
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT:
                if (event.data != m_Options.ApplicationId) {
                    enet_peer_disconnect_later(event.peer, Code(NetResult::HostRefused));
                    break;
                }
                m_Peers.push_back(Peer{m_NextPeer++, event.peer, Stage::Hello, NetClockMs()});
                break;
            case ENET_EVENT_TYPE_RECEIVE:
                if (Peer* peer = Find(event.peer)) {
                    OnReceive(*peer, {event.packet->data, event.packet->dataLength}, events);
                }
                enet_packet_destroy(event.packet);
                break;
            case ENET_EVENT_TYPE_DISCONNECT:
                if (Peer* peer = Find(event.peer)) {
                    if (peer->WasAdmitted) events.push_back(PeerLeft{peer->Id});
                    std::erase_if(m_Peers, [&](const Peer& p) { return p.Link == event.peer; });
                }
                break;
            case ENET_EVENT_TYPE_NONE: break;
        }
    }
    PollingHost = nullptr;
    DropSilentPeers();
    enet_host_flush(m_Host);
}

}  // namespace w9
