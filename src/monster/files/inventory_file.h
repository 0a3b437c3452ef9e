// The inventory block of character and group files: a number of variants of which one is drawn,
// each optionally split into blocks by game level (with chances to fall back to a lower level's
// block), optionally a weighted choice among sections, then the weapon, the armour, the night
// vision and further items, each item with a chance to be taken and optionally a pocket kind to
// go into. Reading draws all of that; what it gives is the list of items the character gets.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/files/file_error.h"
#include "core/files/text_reader.h"

namespace w9 {

class TextStream;

// The text form of one item, as the item reader takes it: the type, optionally the ammunition it
// is loaded with and the rounds, and the attachments plugged in.
struct ItemLine {
    std::string Type;
    std::string Ammo;
    int Rounds = 0;
    std::vector<std::string> Addons;

    // The line as the item reader reads it.
    std::string Text() const;
    bool operator==(const ItemLine&) const = default;
};

// Where an item of the block goes.
enum class InventorySlot { Weapon, BodyArmour, HeadArmour, NightVision, Anywhere };

// An item the character gets. Condition is the state drawn for an item that may be damaged (a
// first and a second fraction); none for an item that keeps its full state.
struct InventoryPick {
    InventorySlot Slot = InventorySlot::Anywhere;
    ItemLine Item;
    bool NotDamaged = false;
    int IntoPocket = -1;  // a pocket kind, -1 none
    std::optional<std::pair<float, float>> Condition;
    std::string File;  // where the item was read, for reports
    int Line = 0;

    bool operator==(const InventoryPick& other) const {
        return Slot == other.Slot && Item == other.Item && NotDamaged == other.NotDamaged &&
               IntoPocket == other.IntoPocket;
    }
};

struct InventoryContext {
    int GameLevel = 0;
    bool Multiplayer = false;
    // The quest program's progress through the current level, in percent; asked only when a
    // level block is chosen above level 0.
    std::function<int()> LevelProgress;
    // Opens the file a "FromFile" names; by default the data file, scrambled.
    std::function<TextReader(const std::string& name)> OpenFile;
};

// Reads an inventory block: skips forward to "Inventory" (none: nothing, and no error), reads it
// and leaves the reader after "EndOfInventory". A damaged block is reported by file and line and
// gives what was read up to the fault.
std::vector<InventoryPick> ReadInventory(TextReader& reader, const InventoryContext& context,
                                         std::vector<FileError>& errors);
// Skips the block without drawing anything.
void SkipInventory(TextReader& reader);

// Writes the picks as a block of one variant.
void WriteInventory(TextStream& stream, std::span<const InventoryPick> picks);

// The section of a weighted choice that a draw x in 0..sum - 1 falls in: section i takes the
// draws from w1 + ... + w(i-1) to w1 + ... + wi - 1. The last section for draws beyond.
int PickWeightedSection(std::span<const int> weights, int draw);

// The quality of a level block's items: 1, or from the level progress p (percent) when the level
// is above 0: min(p, 100) x 0.009 + 0.1.
float LevelQuality(int progress);

}  // namespace w9
