#include "multiplayer/wire/batches.h"

#include "core/files/byte_writer.h"
#include "monster/world_facts.h"
#include "multiplayer/match/match_step.h"
#include "multiplayer/session/network_session.h"
#include "multiplayer/side_manager.h"
#include "multiplayer/wire/incoming_queue.h"
#include "multiplayer/wire/message_processing.h"

namespace w9 {

bool OutgoingBatch::Takes(std::size_t packedBytes) const {
    if (Empty()) return true;
    return Count() < MaxBatchMessages && m_Bytes.size() + packedBytes <= BatchRoomBytes;
}

void OutgoingBatch::Add(std::span<const std::uint8_t> packed) {
    m_Bytes.insert(m_Bytes.end(), packed.begin(), packed.end());
    ++m_Bytes[0];
}

bool OutgoingBatch::Add(const MessageNode& node) {
    ByteWriter out;
    node.Pack(out);
    if (!Takes(out.Offset())) return false;
    Add(out.Data());
    if (NetworkSession* session = CurrentNetworkSession())
        session->MatchTraffic().CountSent(node.Kind, out.Offset());
    return true;
}

std::vector<std::uint8_t> OutgoingBatch::Take() {
    std::vector<std::uint8_t> bytes = std::move(m_Bytes);
    Clear();
    return bytes;
}

void OutgoingBatch::Clear() { m_Bytes.assign(1, 0); }

void QueueReceivedBatch(std::vector<std::uint8_t> bytes, int fromPlayer) {
    if (SideManager* sides = Sides()) sides->Incoming().PushBatch(std::move(bytes), fromPlayer);
}

void QueueTransportMessage(MessageNode node) {
    if (SideManager* sides = Sides()) sides->Incoming().PushLocal(std::move(node));
}

void ClearIncomingMessages() {
    if (SideManager* sides = Sides()) sides->Incoming().Clear();
}

void ProcessIncomingMessages() {
    SideManager* sides = Sides();
    // Inside a message box that a message opened, the frames wait for the box.
    if (!sides || sides->Incoming().Applying()) return;
    StepMatch(RealFrameTime());
    ApplyIncoming(*sides, MaxMessagesPerFrame);
}

}  // namespace w9
