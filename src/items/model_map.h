// The model map ("INI\\ModelMap"): per kind of equipment that a figure can show, the item types
// whose look its parts name by entry. Entry 0 is nothing worn, entry n the n-th type listed;
// a worn item of a type not listed is entry -1.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/files/text_reader.h"

namespace w9 {

// The lists in file order; the stored kinds of the figures' equipment flags.
enum class ModelMapList : int {
    BodyArmour = 0,
    HeadArmour = 1,
    Vest = 2,
    Belt = 3,
    BackPack = 4,
    NightVision = 5,
};

class ModelMap {
public:
    // Keywords "BodyArmour", "HeadArmour", "Vest", "Belt", "BackPack" and "PNV" each start their
    // list of quoted type names, up to "END".
    void Load(TextReader& reader);
    // The entry of a worn item's type in a list; 0 for nothing worn.
    int EntryOf(ModelMapList list, const std::string* wornType) const;

private:
    std::array<std::vector<std::string>, 6> m_Lists;
};

// The game's map, read from "INI\\ModelMap" on first use (empty lists without the file).
const ModelMap& GameModelMap();

}  // namespace w9
