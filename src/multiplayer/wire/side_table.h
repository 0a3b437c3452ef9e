// The side table that the server sends after every change of players (message kind 5): one row
// per side with its player's key, whether the computer plays it and the role it plays, and its
// name. A client makes its sides equal to the table: sides the table does not name go, the others
// move to the table's order, and rows without a side make one.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "multiplayer/message_node.h"

namespace w9 {

class ByteReader;
class SideManager;

struct SideTableRow {
    std::uint8_t PlayerKey = 0;
    bool Computer = false;
    bool Alive = true;
    int Role = -1;
    std::string Name;
};

// A row is 8 bytes and the name with its terminator (at most 120 bytes).
inline constexpr std::size_t SideTableRowBytes = 8;

MessageNode BuildSideTableMessage(const SideManager& sides);
// The rows of a kind 5 payload; none for a table that is cut off, holds more than sixteen rows or
// a name without its terminator.
std::optional<std::vector<SideTableRow>> ReadSideTable(ByteReader& in);
// Makes the sides equal to the table; nothing changes when the table does not hold the local
// side's key.
void ApplySideTable(SideManager& sides, std::span<const SideTableRow> rows);

}  // namespace w9
