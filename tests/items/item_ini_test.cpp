#include <gtest/gtest.h>

#include "items/item_database.h"
#include "items/item_ini.h"

namespace w9 {
namespace {

ItemDatabase Types() {
    ItemDatabase types;
    TextReader list = TextReader::OverMemory(R"("Rifle" Weapon 3600 4 2 1400
"Mag" Clip 150 1 2 25
"Rounds" Ammo 900 2 1 60
"Scope" Addon 350 2 1 500
"Can" Addon 250 2 1 350
)",
                                             "Items");
    types.LoadList(list);
    TextReader info = TextReader::OverMemory(
        R"("Rifle" Calibre "5.6" Addon Scope Addon Silencer END
"Mag" Calibre "5.6" Capacity 30 END
"Rounds" Calibre "5.6" Capacity 120 END
"Scope" AddonKind Scope END
"Can" AddonKind Silencer END)",
        "Info");
    types.LoadInfo(info);
    return types;
}

TEST(ItemIni, LoadedFittedWeaponRoundTrips) {
    const ItemDatabase types = Types();
    const std::string text = R"("Rifle" Loaded "Rounds" 25 Plugged "Scope" AND "Can")";
    TextReader reader = TextReader::OverMemory(text, "characters.ini");
    std::vector<FileError> errors;
    auto rifle = ReadItemIni(reader, types, &errors);
    ASSERT_NE(rifle, nullptr);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(rifle->GetRounds(), 25);
    ASSERT_NE(rifle->Clip(), nullptr);
    EXPECT_EQ(rifle->Clip()->Type().Name, "Mag");
    EXPECT_NE(rifle->FindAttachment(AttachmentKind::Silencer), nullptr);
    EXPECT_EQ(WriteItemIni(*rifle), text);
}

TEST(ItemIni, UnknownPartsAreReportedAndTheRestKept) {
    const ItemDatabase types = Types();
    TextReader reader = TextReader::OverMemory(
        R"("Rifle" Plugged "Scope" AND "Laser" AND "Scope" "Nothing")", "characters.ini");
    std::vector<FileError> errors;
    auto rifle = ReadItemIni(reader, types, &errors);
    ASSERT_NE(rifle, nullptr);
    EXPECT_EQ(rifle->Attachments().size(), 1u);
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(ReadItemIni(reader, types, &errors), nullptr);
    EXPECT_EQ(errors.size(), 3u);
    EXPECT_NE(errors.back().What.find("\"Nothing\""), std::string::npos);
}

}  // namespace
}  // namespace w9
