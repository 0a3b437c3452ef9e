// One end of a network game's connections, as the session above it sees them: packets go to one
// peer or to every admitted peer over one ordered channel, reliable or not, and Poll reports in
// order what happened since the last call. The host and the client implement it, and so does the
// fault-injecting wrapper that tests put around either. Nothing here blocks or runs on a thread
// of its own: the main loop polls, also while a message box is open or a level loads.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/net/net_address.h"

namespace w9 {

// A connection of the host, numbered from 1 in the order they came; never reused in a session.
using PeerId = std::uint32_t;
inline constexpr PeerId NoPeer = 0;
// Send to every admitted peer.
inline constexpr PeerId EveryPeer = 0xFFFFFFFFu;

enum class Delivery : std::uint8_t { Unreliable, Reliable };

// Host: a client connected, gave the right password and asks to join under a name; the session
// answers with NetHost::Admit or NetHost::Refuse.
struct JoinRequested {
    PeerId Peer = NoPeer;
    std::string Name;
};
// Host: an admitted client left, timed out or was kicked.
struct PeerLeft {
    PeerId Peer = NoPeer;
};
// A packet of a peer (for the client, of the host), whole and in the order sent.
struct PacketReceived {
    PeerId Peer = NoPeer;
    std::vector<std::uint8_t> Bytes;
};
// Client: the connect ended; on success with the host's four-byte reply.
struct ConnectEnded {
    std::int32_t Result = 0;
    std::uint32_t Reply = 0;
};
// Client: the session of an admitted client ended.
struct SessionEnded {
    std::int32_t Result = 0;
};
// Client: a host answered the search.
struct HostAnswered {
    std::string SessionName;
    std::array<std::uint8_t, 16> Instance{};
    bool PasswordRequired = false;
    std::uint32_t RoundTripMs = 0;
    NetAddress From;
    // What the host's session put into its answers.
    std::vector<std::uint8_t> Data;
};
// Client: the host search stopped with a failure.
struct SearchFailed {
    std::int32_t Result = 0;
};

using NetEvent = std::variant<JoinRequested, PeerLeft, PacketReceived, ConnectEnded, SessionEnded,
                              HostAnswered, SearchFailed>;

class NetTransport {
public:
    virtual ~NetTransport() = default;

    // To one peer or to EveryPeer; a client's packets all go to its host whatever the peer.
    virtual void Send(PeerId to, std::span<const std::uint8_t> bytes, Delivery delivery) = 0;
    // Drops the peer's connection; it hears that it was removed.
    virtual void Kick(PeerId peer) = 0;
    // Sends what waits, takes in what came and appends the events.
    virtual void Poll(std::vector<NetEvent>& events) = 0;
};

// Milliseconds of the network's own monotonic clock.
std::uint32_t NetClockMs();
// Tests: moves that clock on, so that what waits for it (a repeated search) happens now.
void AdvanceNetClock(std::uint32_t ms);

}  // namespace w9
