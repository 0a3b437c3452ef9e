// The batches in which messages cross the network between the server and its clients: a count
// byte, then that many packed messages. A transport fills an outgoing batch with what a frame
// sends and hands its bytes to the connection. What arrives it hands over whole, with the player
// whose connection it came from; the messages wait in the incoming queue until the network step
// reads and applies them, each one only when its turn comes, since what a message means can
// depend on the messages before it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "multiplayer/message_node.h"
#include "multiplayer/player_record.h"

namespace w9 {

inline constexpr std::size_t BatchRoomBytes = 16384;
inline constexpr int MaxBatchMessages = 255;
// The player of a batch that came from the server, which this machine believes about the
// senders it names.
inline constexpr int FromServer = PlayerRecord::NoPlayer;

class OutgoingBatch {
public:
    OutgoingBatch() { Clear(); }

    // Whether a message of so many packed bytes may join: the batch holds fewer than 255 and the
    // message fits the room. An empty batch takes any message, so that a large one goes alone.
    bool Takes(std::size_t packedBytes) const;
    // Appends a packed message; the caller asked Takes first.
    void Add(std::span<const std::uint8_t> packed);
    // Packs the node behind the others; false, and nothing added, when it does not fit.
    bool Add(const MessageNode& node);

    int Count() const { return m_Bytes[0]; }
    bool Empty() const { return Count() == 0; }
    // The count byte, then the messages.
    std::span<const std::uint8_t> Bytes() const { return m_Bytes; }
    // The bytes to send; the batch is empty again.
    std::vector<std::uint8_t> Take();
    void Clear();

private:
    std::vector<std::uint8_t> m_Bytes;
};

// A batch as it arrived. The server gives the player key of the connection, which becomes the
// sender of every message in it, inner ones too; a client gives FromServer.
void QueueReceivedBatch(std::vector<std::uint8_t> bytes, int fromPlayer);
// A message that the transport made itself (kinds 1 to 4, 6 and 7: a player joined or left, a
// host answered, the session was lost, a connect ended, a host search failed), queued behind
// what arrived before it.
void QueueTransportMessage(MessageNode node);
// The network step's share, once a frame after the transport's flush and the pause budgets: the
// rules' step of a running match with the server's test for its end, then at most 50 of the
// messages that wait are applied; the rest wait for the next frame.
void ProcessIncomingMessages();
// The session ends: what waits is dropped.
void ClearIncomingMessages();

}  // namespace w9
