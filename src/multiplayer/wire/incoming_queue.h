// The messages that wait to be applied on this machine: whole batches as they arrived from the
// network, and the messages that the transport made itself, in the order they came. A message of
// a batch is read only when its turn comes. What came over the network is untrusted: a batch
// from a connection that no side plays is dropped; so is the rest of a batch after a message that
// does not read; a message of a kind that never travels this way is skipped, and a server takes
// the sender of every message, inner ones too, from the connection, not from the bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "multiplayer/message_node.h"

namespace w9 {

// Which end of a connection reads: the server hears clients, a client hears the server.
enum class WireEnd { Server, Client };

// Whether a message of the kind may arrive over the network at that end: kinds that only a
// transport makes never do, and neither do the kinds that the other end never sends.
bool MayArriveAt(WireEnd end, MessageKind kind);

struct ReceivedMessage {
    MessageNode Node;
    // Read from a batch of the network, not made by the transport.
    bool FromNetwork = false;
};

class IncomingQueue {
public:
    void PushBatch(std::vector<std::uint8_t> bytes, int fromPlayer);
    void PushLocal(MessageNode node);

    // The next message to apply, read now; none when nothing waits.
    std::optional<ReceivedMessage> Next(WireEnd end);

    bool Empty() const { return m_Entries.empty(); }
    // Set while the messages are applied, so that a message box that a message opens, whose
    // frames run the network step, does not apply the next ones inside it.
    bool Applying() const { return m_Applying; }
    void SetApplying(bool on) { m_Applying = on; }
    std::size_t Waiting() const { return m_Entries.size(); }
    void Clear() { m_Entries.clear(); }

private:
    struct Entry {
        std::vector<std::uint8_t> Bytes;
        int FromPlayer = 0;
        // Where the next message of a batch starts, and how many are left to read.
        std::size_t Offset = 0;
        int Left = -1;
        std::optional<MessageNode> Local;
    };
    std::optional<ReceivedMessage> ReadFrom(Entry& batch, WireEnd end);

    std::deque<Entry> m_Entries;
    bool m_Applying = false;
};

}  // namespace w9
