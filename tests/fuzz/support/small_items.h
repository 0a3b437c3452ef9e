// A small item list, a knife and two kinds of ammunition, for the records that name item types.
#pragma once

#include "core/files/text_reader.h"
#include "items/item_database.h"

namespace w9::fuzz {

inline ItemDatabase SmallItemList() {
    TextReader list = TextReader::OverMemory(R"("Knife" Other 300 1 1 10
"Rounds" Ammo 900 2 1 60
"Shells" Ammo 901 2 1 60
)",
                                             "Items.");
    TextReader info = TextReader::OverMemory(
        R"("Rounds" Speed 500 Mass 4 Deformation 0.2 Ricochet 0 Damage 0.1 Shock 0.05 Piercing 0.5 END
"Shells" Speed 100 Mass 40 Deformation 0.2 Ricochet 0 Damage 0.1 Shock 0.05 Piercing 0.5 END
)",
        "AmmoInfo.");
    ItemDatabase types;
    types.LoadList(list);
    types.LoadInfo(info);
    return types;
}

}  // namespace w9::fuzz
