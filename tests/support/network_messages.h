// Messages for the network tests: a node of a kind from a side, and an outlet that keeps what the
// game sent, packed, with the side it went to (-1 for every player).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "multiplayer/message_node.h"
#include "multiplayer/message_outlet.h"

namespace w9::test {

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
    void Record(const MessageNode&) override {}
    std::vector<std::pair<int, std::vector<std::uint8_t>>> Sent;
};

}  // namespace w9::test
