// The network session of this machine, the server's or a client's: it owns the connection,
// carries what the game sends in batches and turns what arrives into messages of the incoming
// queue. The connection is polled whenever the main thread lets go of the world lock, between
// events and frames, in message boxes and during level loads, so peers never wait for a long
// frame to be heard. The side manager holds the one session.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "multiplayer/message_outlet.h"
#include "multiplayer/session/traffic_statistics.h"
#include "platform/net/faulty_link.h"
#include "platform/net/net_devices.h"
#include "platform/net/net_transport.h"

namespace w9 {

enum class NetworkRole : int;
class OutgoingBatch;
class ServerSession;
class ClientSession;

// What a session has sent since it opened.
struct TrafficCounts {
    int Sends = 0;
    int Batches = 0;
    int Messages = 0;
    std::size_t Bytes = 0;
};

class NetworkSession : public MessageOutlet {
public:
    ~NetworkSession() override;

    virtual NetworkRole Role() const = 0;
    // Sends the batch being filled; the frame's first network step.
    virtual void Flush() = 0;
    // Takes in what the connection reports; runs whenever the world lock is let go.
    virtual void Poll() = 0;

    // A recording under way keeps what the outlet before the session kept.

    // Tests: from now on the connection passes through a wrapper that delays, loses and
    // reorders what this machine sends.
    void InjectFaults(FaultPlan plan);
    const TrafficCounts& Traffic() const { return m_Traffic; }
    // What the messages of the match under way weigh, by kind; counted as they are packed and as
    // they are read.
    TrafficStatistics& MatchTraffic() { return m_MatchTraffic; }
    const TrafficStatistics& MatchTraffic() const { return m_MatchTraffic; }

    // Installs the session as the side manager's outlet, keeping the one it replaces; done when
    // the session takes its place.
    void BecomeOutlet();

protected:
    explicit NetworkSession(std::unique_ptr<NetTransport> link);
    void SendBatch(OutgoingBatch& batch, PeerId to, bool guaranteed);
    // Queues a copy of the node on this machine, as the local side's own copy.
    static void QueueLocalCopy(const MessageNode& node);
    // The node as it leaves: a node of no sender speaks for the local side.
    static MessageNode Stamped(const MessageNode& node);
    NetTransport& Link() { return *m_Link; }
    std::vector<NetEvent> TakeEvents();

private:
    std::unique_ptr<NetTransport> m_Link;
    MessageOutlet* m_Previous = nullptr;
    bool m_Installed = false;
    TrafficCounts m_Traffic;
    TrafficStatistics m_MatchTraffic;
};

// The session of this machine, if any.
NetworkSession* CurrentNetworkSession();
ServerSession* FindServerSession();
ClientSession* FindClientSession();
// Replaces the session (null closes it); the messages that wait are dropped.
void SetNetworkSession(std::unique_ptr<NetworkSession> session);

// What the host-server and join screens list: games travel over UDP/IP on the machine's devices;
// there is no modem.
struct NetworkProviders {
    bool TcpIp = true;
    bool Modem = false;
    std::vector<NetDevice> Devices;
    // "Unknown" when the system does not tell it.
    std::string ComputerName;
};
NetworkProviders DescribeNetworkProviders();

struct HostSettings;
// Makes this machine the server of a game hosted with the settings; the result code.
std::int32_t HostNetworkGame(const HostSettings& settings);
// Makes this machine a client, ready to search hosts and join one; the result code.
std::int32_t BecomeNetworkClient();

// The text that explains a result code of the network.
std::string_view NetworkErrorText(std::int32_t code);

}  // namespace w9
