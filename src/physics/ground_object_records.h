// The bodies of the loaded level as its level block keeps them: the items lying on the ground,
// the mines and charges that characters placed, and the loose bodies (shards, casings). A level
// that is left keeps its key items, about two thirds of its other items, and no mine.
#pragma once

#include <optional>
#include <string>

namespace w9 {

class Item;
class TextReader;
class TextStream;

// A save or a level block reads at most this many objects in one list.
inline constexpr int MaxSavedBodies = 65536;
// The share of the items other than keys that a level left behind loses.
inline constexpr float LostGroundItemShare = 0.35f;

// The model an item shows on the ground: the one it shows in the hands, none when the data
// lacks it.
std::string GroundModelOf(const Item& item);

// "GroundObjects" with the objects and "NextGOUID"; with leaving, the objects lost on the way
// are dropped first.
void WriteGroundObjects(TextStream& out, bool leaving);
// "Mines" with the placed mines and charges; with leaving every one goes and the list is empty.
void WriteMines(TextStream& out, bool leaving);
// "m_Objects" with the loose bodies.
void WriteLooseBodies(TextStream& out);

// Each reads its list afresh; the reason, for a damaged one.
std::optional<std::string> ReadGroundObjects(TextReader& in);
std::optional<std::string> ReadMines(TextReader& in);
std::optional<std::string> ReadLooseBodies(TextReader& in);

}  // namespace w9
