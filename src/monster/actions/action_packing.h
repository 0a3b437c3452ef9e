// The packed form of one action node, in which a character's queued step crosses the network: a
// header (kind, network id, the divisible and cancellable bytes, the times), then what the kind
// carries. Characters travel as their ids and come back as none when they are unknown here.
// Received bytes are untrusted: a cut-off node, an unknown kind, a number that names no pose or
// mode, or a time or point that is not finite gives no node.
#pragma once

#include <cstddef>
#include <optional>

#include "core/files/byte_reader.h"
#include "core/files/byte_writer.h"
#include "items/item_packing.h"
#include "monster/actions/action_node.h"

namespace w9 {

inline constexpr std::size_t PackedActionHeaderBytes = 15;

// Appends one node; the bytes written.
std::size_t PackActionNode(ByteWriter& out, const ActionNode& node);
// Reads one node; none (and the reader failed) when it cannot be read. An item a node carries
// is made from the types given.
std::optional<ActionNode> UnpackActionNode(ByteReader& in, const ItemTypeLookup& types);
std::optional<ActionNode> UnpackActionNode(ByteReader& in);

}  // namespace w9
