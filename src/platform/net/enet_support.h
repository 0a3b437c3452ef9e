// What the host and the client share beneath their classes: the library's start and end, and the
// handshake and search packets that our layer speaks on top of the library's connections. A
// connect carries the application id; then the client's hello (connect byte, name, password)
// and the host's four-byte reply; then only the session's packets. A search is a single
// datagram to the host's port, answered from the same socket.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <enet/enet.h>

#include "platform/net/net_transport.h"

namespace w9::enet {

// Holds the library started while any host or client lives.
class LibraryUse {
public:
    LibraryUse();
    ~LibraryUse();
    LibraryUse(const LibraryUse&) = delete;
    LibraryUse& operator=(const LibraryUse&) = delete;
    bool Ok() const { return m_Ok; }

private:
    bool m_Ok = false;
};

inline constexpr std::size_t MaxNameBytes = 119;
inline constexpr std::size_t MaxPasswordBytes = 255;
inline constexpr std::size_t ReplyBytes = 4;
inline constexpr std::size_t MaxAnswerDataBytes = 1024;

struct Hello {
    std::uint8_t ConnectByte = 0;
    std::string Name;
    std::string Password;
};
std::vector<std::uint8_t> PackHello(const Hello& hello);
std::optional<Hello> UnpackHello(std::span<const std::uint8_t> bytes);

// A search query: its magic, the application id and the asker's clock, which the answer echoes.
inline constexpr std::size_t QueryBytes = 12;
std::vector<std::uint8_t> PackQuery(std::uint32_t applicationId, std::uint32_t stamp);
// The stamp of a query of this application; none for anything else.
std::optional<std::uint32_t> UnpackQuery(std::span<const std::uint8_t> bytes,
                                         std::uint32_t applicationId);

struct Answer {
    std::uint32_t Stamp = 0;
    HostAnswered Host;
};
std::vector<std::uint8_t> PackAnswer(std::uint32_t applicationId, std::uint32_t stamp,
                                     const HostAnswered& host);
std::optional<Answer> UnpackAnswer(std::span<const std::uint8_t> bytes,
                                   std::uint32_t applicationId);

// Queues a packet of the bytes to the peer; false when the library refused it.
bool SendPacket(ENetPeer* peer, std::span<const std::uint8_t> bytes, Delivery delivery);

// "a.b.c.d:port" of an address the library reported.
NetAddress ToNetAddress(const ENetAddress& address);
// Looks the host's name up; none when it cannot be resolved.
std::optional<ENetAddress> Resolve(const NetAddress& address);

}  // namespace w9::enet
