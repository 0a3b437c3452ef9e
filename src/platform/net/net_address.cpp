#include "platform/net/net_address.h"

#include <charconv>

namespace w9 {

namespace {

std::string_view TrimSpaces(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

}  // namespace

std::string NetAddress::ToText() const { return Host + ":" + std::to_string(Port); }

std::optional<NetAddress> ParseNetAddress(std::string_view text, std::uint16_t defaultPort) {
    text = TrimSpaces(text);
    NetAddress address{std::string(text), defaultPort};
    if (const std::size_t colon = text.rfind(':'); colon != std::string_view::npos) {
        const std::string_view port = text.substr(colon + 1);
        unsigned value = 0;
        const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
        if (port.empty() || error != std::errc{} || end != port.data() + port.size() ||
            value == 0 || value > 65535) {
            return std::nullopt;
        }
        address.Host = std::string(text.substr(0, colon));
        address.Port = static_cast<std::uint16_t>(value);
    }
    if (address.Host.empty()) return std::nullopt;
    return address;
}

}  // namespace w9
