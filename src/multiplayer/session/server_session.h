// The server's session: hosts a game on a port, admits at most seven players of other machines
// while the game is in its lobby, answers host searches with its name, version, state and
// item-data checksum, and sends messages to one player or to all in batches.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "multiplayer/session/network_session.h"
#include "multiplayer/wire/batches.h"

namespace w9 {

class NetHost;

// What the host-server screen chose.
struct HostSettings {
    std::string SessionName;
    // 0 for the default port of the settings.
    int Port = 0;
    // Empty for an open game.
    std::string Password;
    // Of the devices that DescribeNetworkProviders lists; -1 for every device.
    int Device = -1;
    // Tests: listen on the loop-back address alone.
    bool LoopbackOnly = false;
};

class ServerSession final : public NetworkSession {
public:
    static constexpr int MaxPlayers = 7;
    // Sends to every player.
    static constexpr int AllPlayers = -1;

    // Opens the game; null with the result code when it cannot.
    static std::unique_ptr<ServerSession> Host(const HostSettings& settings, std::int32_t& result);
    ~ServerSession() override;

    NetworkRole Role() const override;
    void Flush() override;
    void Poll() override;

    // To every other player.
    void Send(const MessageNode& node) override { SendTo(node, AllPlayers, false); }
    // To a remote player's side; a copy for the local side or a computer side is queued here.
    void SendToSide(int side, const MessageNode& node) override;
    // To one player by key, or to AllPlayers; with loop-back this machine hears it too.
    void SendTo(const MessageNode& node, int playerKey, bool loopBack);

    // The player's connection is dropped; its leaving comes as a kind 2 message.
    void Kick(int playerKey);

    struct Player {
        int Key = 0;
        PeerId Peer = NoPeer;
        std::string Name;
    };
    const std::vector<Player>& Players() const { return m_Players; }
    std::uint16_t Port() const;

private:
    ServerSession(std::unique_ptr<NetHost> host, NetHost& hostRef);
    void OnJoinRequested(const JoinRequested& request);
    void OnPeerLeft(PeerId peer);
    void OnPacket(PacketReceived& packet);
    int ChooseKey();
    int CountSeats() const;
    void RefreshAnswer();
    const Player* FindPlayer(PeerId peer) const;
    const Player* FindPlayerByKey(int key) const;

    NetHost& m_Host;
    std::vector<Player> m_Players;
    std::uint32_t m_KeyCounter = 0;
    std::uint32_t m_ItemChecksum = 0;

    OutgoingBatch m_Batch;
    int m_BatchTarget = AllPlayers;
    bool m_BatchGuaranteed = true;
};

}  // namespace w9
