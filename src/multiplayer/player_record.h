// The player of a side: its player id, name, whether the computer plays it and the scenario role
// it plays; the default names that new players take; and what a server tells the clients that
// look for games.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace w9 {

class TextReader;
class TextStream;

// A name of a table that is handed out: to players, and to the soldiers of a scenario.
struct NameEntry {
    std::string Name;
    bool Used = false;
};

// A free entry at random, or any entry at random when none is free; it is marked used. Empty
// for an empty table.
std::string PickUnusedName(std::span<NameEntry> table);

// The default player names of the game's texts, all free.
std::vector<NameEntry> MakeDefaultPlayerNames();
inline constexpr int DefaultPlayerNameCount = 24;

struct PlayerRecord {
    static constexpr int NoPlayer = 64;
    static constexpr std::size_t MaxNameLength = 119;
    // A join record: the name in 120 bytes, then the player id.
    static constexpr std::size_t JoinRecordBytes = 121;

    int ManID = NoPlayer;
    bool AI = false;
    // 0 in a fresh record; the manager sets 1 for every side it makes (and the side types 1
    // soldiers, 2 civilians, 3 animals as it regroups).
    int Type = 0;
    int AssignedToRole = -1;
    std::string PlayerName;

    // Cut to the field; quotes and line ends, which would break a save, become blanks.
    void SetName(std::string_view name);
    // Takes a default name of the table.
    void TakeDefaultName(std::span<NameEntry> table);
    // Gives the name back to the table when it is one of its names (the first equal one).
    void ReleaseName(std::span<NameEntry> table) const;
    // A joining player: the name up to its terminator (within 120 bytes) and the player id; the
    // computer does not play it. False, and nothing changed, for a record too short.
    bool SetFromJoin(std::span<const std::uint8_t> join);

    void Save(TextStream& out) const;
    void Load(TextReader& in);
};

// What a server tells the clients that enumerate hosts.
struct HostInfo {
    std::string HostName;
    std::string Version = "1.13";
    std::uint8_t GameState = 0;
    std::int32_t ItemChecksum = 0;

    static constexpr std::size_t MaxFieldLength = 119;

    // The host name's length + the version's + 9 (each cut to its field).
    std::size_t PackedSize() const;
    // Writes the packed form into the room and gives its size. A room that is too small cuts the
    // host name; one that cannot hold the version gets nothing (0).
    std::size_t Pack(std::span<std::uint8_t> room) const;
    // None for bytes that end before the form does.
    static std::optional<HostInfo> Unpack(std::span<const std::uint8_t> bytes);
};

}  // namespace w9
