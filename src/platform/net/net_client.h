// The client of a network game: searches hosts with our own small query (to one address, or to
// the whole local network when none is given), connects to one with a name and a password and
// then carries the session's packets to and from the host.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/enet_support.h"
#include "platform/net/net_result.h"
#include "platform/net/net_transport.h"

namespace w9 {

class NetClient final : public NetTransport {
public:
    // A search asks again this often until it is stopped.
    static constexpr std::uint32_t QueryIntervalMs = 1000;
    // A connect that the host does not answer fails after this long.
    static constexpr std::uint32_t ConnectTimeoutMs = 10000;

    static std::unique_ptr<NetClient> Create(std::uint32_t applicationId, NetResult& result);
    ~NetClient() override;

    // Starts a search of the host at the address, or of every host on the local network on the
    // port when the address is empty; answers come as HostAnswered events.
    NetResult Search(const std::optional<NetAddress>& address, std::uint16_t port);
    void StopSearch();
    NetResult Connect(const NetAddress& host, std::string_view name, std::string_view password,
                      std::uint8_t connectByte);
    // Gives the connect up; it ends with NetResult::Cancelled.
    void CancelConnect();

    bool Searching() const { return m_SearchSocket != ENET_SOCKET_NULL; }
    bool Connecting() const { return m_Stage == Stage::Linking || m_Stage == Stage::Greeting; }
    bool Connected() const { return m_Stage == Stage::Joined; }

    void Send(PeerId to, std::span<const std::uint8_t> bytes, Delivery delivery) override;
    void Kick(PeerId) override {}
    void Poll(std::vector<NetEvent>& events) override;

private:
    enum class Stage : std::uint8_t { Idle, Linking, Greeting, Joined };

    NetClient() = default;
    void PollSearch(std::vector<NetEvent>& events);
    void SendQuery();
    void OnDisconnect(std::uint32_t reason, std::vector<NetEvent>& events);

    enet::LibraryUse m_Library;
    ENetHost* m_Host = nullptr;
    ENetPeer* m_Server = nullptr;
    std::uint32_t m_ApplicationId = 0;
    Stage m_Stage = Stage::Idle;
    std::vector<std::uint8_t> m_Hello;
    std::vector<NetEvent> m_Pending;

    ENetSocket m_SearchSocket = ENET_SOCKET_NULL;
    ENetAddress m_SearchTarget{};
    std::uint32_t m_LastQuery = 0;
};

}  // namespace w9
