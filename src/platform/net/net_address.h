// Where a host listens: a name or dotted address and a UDP port, as the player types it
// ("host" or "host:port").
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace w9 {

struct NetAddress {
    std::string Host;
    std::uint16_t Port = 0;

    // "host:port".
    std::string ToText() const;
};

// "host" takes the default port; "host:port" its own, which must be 1 to 65535. None for an
// empty host or a bad port.
std::optional<NetAddress> ParseNetAddress(std::string_view text, std::uint16_t defaultPort);

}  // namespace w9
