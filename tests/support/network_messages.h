// Messages for the network tests: a node of a kind from a side, and an outlet that keeps what the
// game sent, packed, with the side it went to (-1 for every player).
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "multiplayer/message_node.h"
#include "multiplayer/message_outlet.h"

namespace w9::test {

// The little-endian bytes of a float, and byte runs joined, for packed forms worked out by hand.
inline std::vector<std::uint8_t> FloatBytes(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    return {std::uint8_t(bits), std::uint8_t(bits >> 8), std::uint8_t(bits >> 16),
            std::uint8_t(bits >> 24)};
}

inline std::vector<std::uint8_t> Join(std::initializer_list<std::vector<std::uint8_t>> parts) {
    std::vector<std::uint8_t> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

inline MessageNode FromSide(MessageKind kind, std::uint8_t sender,
                            std::vector<std::uint8_t> payload = {}) {
    MessageNode node;
    node.Kind = kind;
    node.Sender = sender;
    node.Payload = std::move(payload);
    return node;
}

class CapturingOutlet : public MessageOutlet {
public:
    void Send(const MessageNode& node) override { Sent.push_back({-1, node.Packed()}); }
    void SendToSide(int side, const MessageNode& node) override {
        Sent.push_back({side, node.Packed()});
    }
    std::vector<std::pair<int, std::vector<std::uint8_t>>> Sent;
};

}  // namespace w9::test
