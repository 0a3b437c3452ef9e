#include "multiplayer/session/traffic_statistics.h"

namespace w9 {
namespace {

void Add(std::array<TrafficStatistics::Count, LastMessageKind + 1>& counts, MessageKind kind,
         std::size_t bytes) {
    int index = static_cast<int>(kind);
    if (index < FirstMessageKind || index > LastMessageKind) return;
    ++counts[std::size_t(index)].Messages;
    counts[std::size_t(index)].Bytes += bytes;
}

}  // namespace

void TrafficStatistics::CountSent(MessageKind kind, std::size_t bytes) {
    Add(Sent, kind, bytes);
    BytesSent += bytes;
}

void TrafficStatistics::CountReceived(MessageKind kind, std::size_t bytes) {
    Add(Received, kind, bytes);
    BytesReceived += bytes;
}

}  // namespace w9
