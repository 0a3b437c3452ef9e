// The host of a network game: listens on a UDP port, admits at most seven clients, answers host
// searches on the same port and carries the session's packets. A connect is admitted in two
// steps: our layer checks the application id and the password (which it never logs, shows or
// puts into an answer), then the session decides with Admit or Refuse, whose reason the client
// receives as its connect result.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/enet_support.h"
#include "platform/net/net_result.h"
#include "platform/net/net_transport.h"

namespace w9 {

struct HostOptions {
    std::uint16_t Port = 0;
    std::uint32_t ApplicationId = 0;
    std::string SessionName;
    // Empty for an open session.
    std::string Password;
    // The dotted address of the one device to listen on; empty for every device.
    std::string BindAddress;
};

class NetHost final : public NetTransport {
public:
    static constexpr int MaxClients = 7;
    // A client that connects but says nothing for this long is dropped.
    static constexpr std::uint32_t HelloTimeoutMs = 5000;

    // Listens; NetResult::Ok in result, or why it cannot.
    static std::unique_ptr<NetHost> Open(const HostOptions& options, NetResult& result);
    ~NetHost() override;

    void Send(PeerId to, std::span<const std::uint8_t> bytes, Delivery delivery) override;
    void Kick(PeerId peer) override;
    void Poll(std::vector<NetEvent>& events) override;

    // Answers a JoinRequested: the client gets the four-byte reply and becomes a peer.
    void Admit(PeerId peer, std::uint32_t reply);
    // Answers a JoinRequested: the client's connect fails with the reason.
    void Refuse(PeerId peer, NetResult reason);

    // What every search answer carries besides the session's name and password flag.
    void SetAnswerData(std::vector<std::uint8_t> data) { m_AnswerData = std::move(data); }
    std::uint16_t Port() const { return m_Port; }
    int AdmittedCount() const;

private:
    enum class Stage : std::uint8_t { Hello, Deciding, Admitted, Leaving };
    struct Peer {
        PeerId Id = NoPeer;
        ENetPeer* Link = nullptr;
        Stage State = Stage::Hello;
        std::uint32_t ConnectedAt = 0;
        bool WasAdmitted = false;
    };

    NetHost() = default;
    static int Intercept(ENetHost* host, ENetEvent* event);
    void AnswerQuery(const ENetAddress& from, std::uint32_t stamp);
    Peer* Find(PeerId id);
    Peer* Find(const ENetPeer* link);
    void Drop(Peer& peer, NetResult reason);
    void OnReceive(Peer& peer, std::span<const std::uint8_t> bytes, std::vector<NetEvent>& events);
    void DropSilentPeers();

    enet::LibraryUse m_Library;
    ENetHost* m_Host = nullptr;
    HostOptions m_Options;
    std::uint16_t m_Port = 0;
    std::array<std::uint8_t, 16> m_Instance{};
    std::vector<std::uint8_t> m_AnswerData;
    std::vector<Peer> m_Peers;
    PeerId m_NextPeer = 1;
};

}  // namespace w9
