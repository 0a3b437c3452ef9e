#include "platform/net/net_client.h"

#include <array>

namespace w9 {

namespace {

constexpr std::size_t AnswerRoom = 2048;

}  // namespace

std::uint32_t NetClockMs() { return enet_time_get(); }

void AdvanceNetClock(std::uint32_t ms) { enet_time_set(enet_time_get() + ms); }

std::unique_ptr<NetClient> NetClient::Create(std::uint32_t applicationId, NetResult& result) {
    std::unique_ptr<NetClient> client(new NetClient);
    if (!client->m_Library.Ok()) {
        result = NetResult::NotStarted;
        return nullptr;
    }
    client->m_Host = enet_host_create(nullptr, 1, 1, 0, 0);
    if (!client->m_Host) {
        result = NetResult::Failed;
        return nullptr;
    }
    client->m_ApplicationId = applicationId;
    result = NetResult::Ok;
    return client;
}

NetClient::~NetClient() {
    StopSearch();
    if (m_Server) enet_peer_disconnect_now(m_Server, 0);
    if (m_Host) {
        enet_host_flush(m_Host);
        enet_host_destroy(m_Host);
    }
}

NetResult NetClient::Search(const std::optional<NetAddress>& address, std::uint16_t port) {
    StopSearch();
    ENetAddress target{};
    if (address) {
        const auto resolved = enet::Resolve(*address);
        if (!resolved) return NetResult::IncompleteAddress;
        target = *resolved;
    } else {
        target.host = ENET_HOST_BROADCAST;
        target.port = port;
    }
    m_SearchSocket = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    if (m_SearchSocket == ENET_SOCKET_NULL) return NetResult::Failed;
    enet_socket_set_option(m_SearchSocket, ENET_SOCKOPT_NONBLOCK, 1);
    if (!address) enet_socket_set_option(m_SearchSocket, ENET_SOCKOPT_BROADCAST, 1);
    m_SearchTarget = target;
    SendQuery();
    return NetResult::Ok;
}

void NetClient::StopSearch() {
    if (m_SearchSocket == ENET_SOCKET_NULL) return;
    enet_socket_destroy(m_SearchSocket);
    m_SearchSocket = ENET_SOCKET_NULL;
}

void NetClient::SendQuery() {
    m_LastQuery = NetClockMs();
    const std::vector<std::uint8_t> query = enet::PackQuery(m_ApplicationId, m_LastQuery);
    ENetBuffer buffer{};
    buffer.data = const_cast<std::uint8_t*>(query.data());
    buffer.dataLength = query.size();
    if (enet_socket_send(m_SearchSocket, &m_SearchTarget, &buffer, 1) < 0) {
        StopSearch();
        m_Pending.push_back(SearchFailed{Code(NetResult::NoConnection)});
    }
}

void NetClient::PollSearch(std::vector<NetEvent>& events) {
    std::array<std::uint8_t, AnswerRoom> room{};
    while (Searching()) {
        ENetAddress from{};
        ENetBuffer buffer{};
        buffer.data = room.data();
        buffer.dataLength = room.size();
        const int length = enet_socket_receive(m_SearchSocket, &from, &buffer, 1);
        if (length <= 0) break;
        auto answer =
            enet::UnpackAnswer(std::span(room).first(std::size_t(length)), m_ApplicationId);
        if (!answer) continue;
        answer->Host.RoundTripMs = NetClockMs() - answer->Stamp;
        answer->Host.From = enet::ToNetAddress(from);
        events.push_back(std::move(answer->Host));
    }
    if (Searching() && NetClockMs() - m_LastQuery >= QueryIntervalMs) SendQuery();
}

NetResult NetClient::Connect(const NetAddress& host, std::string_view name,
                             std::string_view password, std::uint8_t connectByte) {
    if (m_Stage == Stage::Joined) return NetResult::AlreadyConnected;
    if (m_Stage != Stage::Idle) return NetResult::Connecting;
    const auto address = enet::Resolve(host);
    if (!address) return NetResult::IncompleteAddress;
    m_Server = enet_host_connect(m_Host, &*address, 1, m_ApplicationId);
    if (!m_Server) return NetResult::Failed;
    enet_peer_timeout(m_Server, 0, ConnectTimeoutMs, ConnectTimeoutMs);
    m_Hello = enet::PackHello({connectByte, std::string(name), std::string(password)});
    m_Stage = Stage::Linking;
    return NetResult::Ok;
}

void NetClient::CancelConnect() {
    if (!Connecting()) return;
    enet_peer_reset(m_Server);
    m_Server = nullptr;
    m_Stage = Stage::Idle;
    m_Hello.clear();
    m_Pending.push_back(ConnectEnded{Code(NetResult::Cancelled), 0});
}

void NetClient::Send(PeerId, std::span<const std::uint8_t> bytes, Delivery delivery) {
    if (m_Stage == Stage::Joined) enet::SendPacket(m_Server, bytes, delivery);
}

void NetClient::OnDisconnect(std::uint32_t reason, std::vector<NetEvent>& events) {
    const bool joined = m_Stage == Stage::Joined;
    m_Server = nullptr;
    m_Stage = Stage::Idle;
    m_Hello.clear();
    if (joined) {
        const auto result =
            reason ? static_cast<std::int32_t>(reason) : Code(NetResult::ConnectionLost);
        events.push_back(SessionEnded{result});
    } else {
        const auto result = reason ? static_cast<std::int32_t>(reason) : Code(NetResult::TimedOut);
        events.push_back(ConnectEnded{result, 0});
    }
}

void NetClient::Poll(std::vector<NetEvent>& events) {
    for (NetEvent& event : m_Pending) events.push_back(std::move(event));
    m_Pending.clear();
    PollSearch(events);
    ENetEvent event{};
    // One pass over the socket, then what it brought without touching the socket again.
    for (int got = enet_host_service(m_Host, &event, 0); got > 0;
         got = enet_host_check_events(m_Host, &event)) {
        if (event.peer != m_Server) {
            if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
            continue;
        }
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT:
                enet::SendPacket(m_Server, m_Hello, Delivery::Reliable);
                m_Stage = Stage::Greeting;
                break;
            case ENET_EVENT_TYPE_RECEIVE: {
                const std::span<const std::uint8_t> bytes(event.packet->data,
                                                          event.packet->dataLength);
                if (m_Stage == Stage::Joined) {
                    events.push_back(PacketReceived{NoPeer, {bytes.begin(), bytes.end()}});
                } else if (m_Stage == Stage::Greeting && bytes.size() == enet::ReplyBytes) {
                    const std::uint32_t reply =
                        bytes[0] | bytes[1] << 8 | bytes[2] << 16 | std::uint32_t(bytes[3]) << 24;
                    m_Stage = Stage::Joined;
                    enet_peer_timeout(m_Server, 0, 0, 0);
                    events.push_back(ConnectEnded{Code(NetResult::Ok), reply});
                }
                enet_packet_destroy(event.packet);
                break;
            }
            case ENET_EVENT_TYPE_DISCONNECT: OnDisconnect(event.data, events); break;
            case ENET_EVENT_TYPE_NONE: break;
        }
    }
    if (m_Host) enet_host_flush(m_Host);
}

}  // namespace w9
