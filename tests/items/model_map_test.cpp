// The model map: each list's types by entry from 1, nothing worn 0, an unlisted type -1.
#include "items/model_map.h"

#include <gtest/gtest.h>

namespace w9 {
namespace {

TEST(ModelMap, ListsNumberTheirTypesFromOne) {
    TextReader reader = TextReader::OverMemory(
        "// worn looks\nHeadArmour \"Steel Helmet\"\nBackPack \"BP-1 Backpack\"\n"
        "PNV \"NV-1 Goggles\" \"NV-2 Goggles\"\nEND\nPNV \"After End\"\n",
        "ModelMap");
    ModelMap map;
    map.Load(reader);
    std::string goggles = "nv-2 goggles", helmet = "Steel Helmet", other = "After End";
    struct Case {
        ModelMapList List;
        const std::string* Worn;
        int Entry;
    };
    for (const Case& c :
         {Case{ModelMapList::NightVision, &goggles, 2}, Case{ModelMapList::NightVision, nullptr, 0},
          Case{ModelMapList::NightVision, &other, -1}, Case{ModelMapList::HeadArmour, &helmet, 1},
          Case{ModelMapList::Vest, &helmet, -1}, Case{ModelMapList::Vest, nullptr, 0}})
        EXPECT_EQ(map.EntryOf(c.List, c.Worn), c.Entry) << int(c.List);
}

}  // namespace
}  // namespace w9
