// What a save game and a sector left for later keep of the loaded level itself: which level it
// is, its broken light sources, the damage of its window panes, which lamps burn, which doors
// stand open and which are locked, the scene objects that stand in it now, and the small covers.
// The level writes and reads these parts; the save game puts them in its level block.
#pragma once

#include <string_view>

#include <optional>
#include <string>

namespace w9 {

class Level;
class TextReader;
class TextStream;

// Which level a level block is of: the level's name and its sector.
struct LevelBlockWorld {
    std::string Name;  // "Media.pack\" + the pack name
    int Sector = -1;
};

// "WorldName" (the level's name followed by its sector index, in quotes) and "SectorID", then
// the level's state and "BlockedDoorsInfo".
void WriteLevelSectorState(const Level& level, TextStream& stream);
// Reads "WorldName" and "SectorID"; none when the block holds no level ("WorldName" missing).
// The name comes back without the sector index the writer put behind it.
std::optional<LevelBlockWorld> ReadLevelBlockWorld(TextReader& reader);
// Reads the state behind them into the level, which must be current and have its lamps read:
// doors come to the saved state whatever state they were in. False when the block does not fit
// the level (then what was read so far stays).
bool ReadLevelState(TextReader& reader, Level& level);

// The small covers' block: "SmallCovers", "MaxID", "SCType" and "Count" with its entries. The
// game places no small covers, so the count is 0.
void WriteSmallCovers(TextStream& stream);
// The keyword of the block that follows the small covers in a level block.
inline constexpr std::string_view NextBlockAfterSmallCovers = "m_Objects";
// False when the block is missing. Covers that a save lists are passed over, with a log line, up
// to the next block; false when that does not follow.
bool ReadSmallCovers(TextReader& reader);

}  // namespace w9
