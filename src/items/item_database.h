// The item types of the game, read from the item files: the "Items" list gives each type its
// name, kind, weight, cells and price in index order; the "...Info" files add keyed values per
// type. A damaged entry is reported with the file and the entry and left out; the others load.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/file_error.h"
#include "core/files/text_reader.h"
#include "items/item.h"

namespace w9 {

inline constexpr int MaxItemTypes = 2048;

class ItemDatabase {
public:
    // Entries: quoted name, kind word, weight in grams, cells wide and high, price.
    void LoadList(TextReader& reader);
    // Entries: quoted type name, then keyed values up to END.
    void LoadInfo(TextReader& reader);

    // The type of that name, ignoring case; none when absent.
    const ItemType* Find(std::string_view name) const;
    const ItemType* At(int index) const;
    int Count() const { return static_cast<int>(m_Types.size()); }
    const std::vector<FileError>& Errors() const { return m_Errors; }
    void Clear();

private:
    void Report(const TextReader& reader, std::string_view entry, std::string_view what);
    // Reads one keyed value into the type; false on an unknown key.
    bool ReadKey(TextReader& reader, const std::string& key, ItemType& type);
    bool ReadAmmoKey(TextReader& reader, const std::string& key, AmmoData& ammo);
    bool ReadFiringKey(TextReader& reader, const std::string& key, FiringData& firing);

    std::vector<std::unique_ptr<ItemType>> m_Types;
    std::vector<FileError> m_Errors;
};

// The game's item types, a member of the world from set-up to shutdown.
const ItemDatabase& ItemTypes();
// The item files of the game folder, read into a database.
ItemDatabase LoadItemDatabase();
const ItemType* FindItemTypeByName(std::string_view name);
// The first ammunition type of the database that a clip of that type takes; null for none.
const ItemType* FirstAmmoForClip(const ItemType& clip);
// A weapon as a gift or a delivery comes: a weapon without a clip gets the first clip it takes,
// a clip without rounds is filled to its capacity with the first ammunition it takes, and an
// ammunition box is full. A clip, weapon or box already holding rounds is left as it is.
void FillWithDefaultRounds(Item& item);

}  // namespace w9
