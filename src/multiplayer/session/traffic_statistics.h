// What crossed the network since the match began: for each kind of message the messages and
// their packed bytes, sent and received, and the totals of bytes. The statistics window shows
// the totals.
#pragma once

#include <array>
#include <cstddef>

#include "multiplayer/message_node.h"

namespace w9 {

struct TrafficStatistics {
    struct Count {
        int Messages = 0;
        std::size_t Bytes = 0;
    };
    std::array<Count, LastMessageKind + 1> Sent{};
    std::array<Count, LastMessageKind + 1> Received{};
    std::size_t BytesSent = 0;
    std::size_t BytesReceived = 0;

    void CountSent(MessageKind kind, std::size_t bytes);
    void CountReceived(MessageKind kind, std::size_t bytes);
};

}  // namespace w9
