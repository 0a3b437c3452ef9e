// The roster in a save: "AllMonsters" with one "GMList" entry per named character (id, sector,
// tasks and side slots) and "AllDeadMonsters" with the named characters that died. Both lists
// come back in reverse order, as they always have.
#pragma once

#include <optional>
#include <string>

namespace w9 {

class TextReader;
class TextStream;

void WriteRosterBlock(TextStream& out);
// Reads into the game's roster and the record of the dead, which a load has emptied. Null when
// the block is whole, else what is wrong with it.
std::optional<std::string> ReadRosterBlock(TextReader& in);

}  // namespace w9
