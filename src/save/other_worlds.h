// The sectors that the player has left keep their level in the other-worlds file, one level block
// each, found again by the key the block opens with: the level's package path and the sector's
// index. Entering such a sector takes its block out of the file, so that the file never holds
// the block of the loaded level.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace w9 {

// "Media.pack\Name" followed by the sector's index, as "WorldName" holds it.
std::string LevelBlockKey(int sector);

// Where a sector's block lies in the file's text: from its "WorldName" line to the end of the
// line of its "EndOfLevel" (or of the text, for a block cut short).
struct TextRange {
    std::size_t Begin = 0;
    std::size_t End = 0;
};
std::optional<TextRange> FindLevelBlock(std::string_view text, std::string_view key);

// The sector's block, when the file holds one.
std::optional<std::string> OtherWorldsBlock(int sector);
// Cuts the sector's block out of the file; false when the file could not be written.
bool RemoveLevelFromOtherWorlds(int sector);
// The loaded level of the sector is left: its block (with what a level left drops) replaces
// the one the file held. A place of a random encounter keeps nothing. False when the file could
// not be written.
bool LeaveSectorLevel(int sector);
// Entering a sector that was left before: its level comes back from its block, which leaves the
// file. False when the file holds no block of the sector or its block is damaged; the caller
// then loads the level fresh.
bool EnterStoredLevel(int sector, bool fight);

}  // namespace w9
