#include "multiplayer/wire/side_table.h"

#include <algorithm>

#include "core/files/byte_reader.h"
#include "core/files/byte_writer.h"
#include "multiplayer/side_manager.h"

namespace w9 {
namespace {

constexpr std::size_t MaxNameBytes = PlayerRecord::MaxNameLength + 1;

bool InTable(std::span<const SideTableRow> rows, int key) {
    return std::any_of(rows.begin(), rows.end(),
                       [&](const SideTableRow& row) { return row.PlayerKey == key; });
}

int FindSideFrom(const SideManager& sides, int first, int key) {
    for (int index = first; index < sides.Count(); ++index)
        if (sides.Side(index)->Player.ManID == key) return index;
    return NoSide;
}

}  // namespace

MessageNode BuildSideTableMessage(const SideManager& sides) {
    MessageNode node = MessageNode::Make(MessageKind::SideTable);
    ByteWriter out;
    out.I32(sides.Count());
    for (int index = 0; index < sides.Count(); ++index) {
        const PlayerRecord& player = sides.Side(index)->Player;
        std::string name = player.PlayerName.substr(0, PlayerRecord::MaxNameLength);
        out.U8(static_cast<std::uint8_t>(player.ManID));
        out.U8(player.AI ? 1 : 0);
        out.U8(1);
        out.I32(player.AssignedToRole);
        out.U8(static_cast<std::uint8_t>(name.size() + 1));
        out.Bytes(std::span(reinterpret_cast<const std::uint8_t*>(name.data()), name.size()));
        out.U8(0);
    }
    node.Payload = out.Take();
    return node;
}

std::optional<std::vector<SideTableRow>> ReadSideTable(ByteReader& in) {
    std::int32_t count = in.I32();
    if (!in.Ok() || count < 0 || count > MaxSides || !in.Fits(count, SideTableRowBytes + 1))
        return std::nullopt;
    std::vector<SideTableRow> rows(static_cast<std::size_t>(count));
    for (SideTableRow& row : rows) {
        row.PlayerKey = in.U8();
        row.Computer = in.U8() != 0;
        row.Alive = in.U8() != 0;
        row.Role = in.I32();
        std::size_t length = in.U8();
        if (length == 0 || length > MaxNameBytes) return std::nullopt;
        std::span<const std::uint8_t> name = in.Bytes(length);
        if (!in.Ok() || name.back() != 0) return std::nullopt;
        row.Name.assign(name.begin(), std::find(name.begin(), name.end(), std::uint8_t{0}));
    }
    if (!in.Ok()) return std::nullopt;
    return rows;
}

void ApplySideTable(SideManager& sides, std::span<const SideTableRow> rows) {
    const MPSide* local = sides.Side(sides.LocalSide());
    if (!local || !InTable(rows, local->Player.ManID)) return;
    for (int index = sides.Count() - 1; index >= 0; --index)
        if (!InTable(rows, sides.Side(index)->Player.ManID)) sides.RemoveSide(index);
    for (int place = 0; place < int(rows.size()); ++place) {
        const SideTableRow& row = rows[place];
        int found = FindSideFrom(sides, place, row.PlayerKey);
        if (found == NoSide) {
            found = sides.AddPlayerSide(row.PlayerKey, row.Name);
            if (found < 0) return;
        }
        sides.SwapSides(place, found);
        PlayerRecord& player = sides.Side(place)->Player;
        player.ManID = row.PlayerKey;
        player.AI = row.Computer;
        player.AssignedToRole = row.Role;
        player.SetName(row.Name);
    }
}

}  // namespace w9
