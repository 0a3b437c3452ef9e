#include <gtest/gtest.h>

#include <string>

#include "items/item_database.h"
#include "support/damaged_files.h"

namespace w9 {
namespace {

constexpr std::string_view List = R"(// name kind grams wide high price
"AK74" Weapon 3600 4 2 1200
"AK74Clip" Clip 150 1 2 20
"Box545" Ammo 900 2 1 40
"Pso" Addon 300 2 1 600
"Broken" Gadget 100 1 1 5
"Huge" Other 100 40 1 5
"Vest" BodyArmour 4000 3 3 900
)";

constexpr std::string_view Info = R"("AK74" Calibre "5.45" Clip "AK74Clip" Addon Scope Resource 1000
DirtResource 400 END
"AK74Clip" Calibre "5.45" Capacity 30 END
"Box545" Calibre "5.45" Capacity 120 END
"Pso" AddonKind Scope END
"Vest" Colour 3 END
"Ghost" Capacity 3 END
)";

TEST(ItemDatabase, DamagedEntriesAreReportedAndTheOthersLoad) {
    ItemDatabase database;
    TextReader list = TextReader::OverMemory(List, "INI\\Items\\Items.");
    database.LoadList(list);
    TextReader info = TextReader::OverMemory(Info, "INI\\Items\\WeaponInfo.");
    database.LoadInfo(info);

    EXPECT_EQ(database.Count(), 5);
    const ItemType* rifle = database.Find("ak74");
    ASSERT_NE(rifle, nullptr);
    EXPECT_EQ(rifle->Kind, ItemKind::Weapon);
    EXPECT_EQ(rifle->Weight, 3600);
    EXPECT_EQ(rifle->Calibre, "5.45");
    EXPECT_EQ(rifle->Clips, std::vector<std::string>{"AK74Clip"});
    EXPECT_FLOAT_EQ(rifle->DirtResource, 400);
    EXPECT_EQ(database.Find("Box545")->Capacity, 120);
    EXPECT_EQ(database.Find("Vest")->Index, 4);
    EXPECT_EQ(database.Find("Broken"), nullptr);

    ASSERT_EQ(database.Errors().size(), 4u);
    const char* entries[] = {"Broken", "Huge", "Vest", "Ghost"};
    for (std::size_t i = 0; i < 4; ++i) {
        const FileError& error = database.Errors()[i];
        EXPECT_NE(error.What.find(std::string("\"") + entries[i] + "\""), std::string::npos)
            << error.Text();
        EXPECT_FALSE(error.File.empty());
    }
}

TEST(ItemDatabase, DamagedCopiesNeverBreakTheReader) {
    test::DamageOptions options;
    options.ExpectGoodAccepted = false;
    options.FlippedCopies = 300;
    const std::string both = std::string(List) + std::string(Info);
    test::FeedDamagedCopies(
        both,
        [](std::span<const std::uint8_t> bytes) {
            ItemDatabase database;
            std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            TextReader list = TextReader::OverMemory(text, "Items.");
            database.LoadList(list);
            TextReader info = TextReader::OverMemory(text, "WeaponInfo.");
            database.LoadInfo(info);
            for (int i = 0; i < database.Count(); ++i) {
                const ItemType* type = database.At(i);
                EXPECT_GE(type->CellsWide, 1);
                EXPECT_LE(type->CellsWide, 16);
                EXPECT_GE(type->Weight, 0);
            }
            return database.Count() > 0;
        },
        options);
}

}  // namespace
}  // namespace w9

namespace w9 {
namespace {

TEST(ItemDatabase, MineRecordsReadTheirTypeArmingAndBlast) {
    ItemDatabase database;
    TextReader list = TextReader::OverMemory(
        "\"Pmn\" Mine 600 2 1 90\n\"Fid\" Mine 900 2 1 120\n\"Pot\" Mine 900 2 1 120\n",
        "INI\\Items\\Items.");
    database.LoadList(list);
    TextReader info = TextReader::OverMemory(
        R"("Pmn" Icon "Items\Pmn" Type Land Hidden 0 ActivationTime 4.5 ArmRadius 0.8
ExplWaveDist 5 ExplForce 60 ShiversCount 40 ShiversDist 12 ActionSound "Boom.wav" END
"Fid" Type String MaxStringLength 6 END
"Pot" Type Teapot END
)",
        "INI\\Items\\MineInfo.");
    database.LoadInfo(info);

    const MineData& pmn = database.Find("Pmn")->Mine;
    EXPECT_EQ(pmn.Type, MineType::Land);
    EXPECT_FALSE(pmn.Hidden);
    EXPECT_FLOAT_EQ(pmn.ActivationTime, 4.5f);
    EXPECT_FLOAT_EQ(pmn.ArmRadius, 0.8f);
    EXPECT_FLOAT_EQ(pmn.ExplWaveDist, 5);
    EXPECT_FLOAT_EQ(pmn.ExplForce, 60);
    EXPECT_EQ(pmn.ShiversCount, 40);
    EXPECT_FLOAT_EQ(pmn.ShiversDist, 12);
    EXPECT_EQ(pmn.ActionSound, "Boom.wav");
    EXPECT_EQ(database.Find("Pmn")->Icon, "Items\\Pmn");
    EXPECT_EQ(database.Find("Fid")->Mine.Type, MineType::String);
    EXPECT_FLOAT_EQ(database.Find("Fid")->Mine.MaxStringLength, 6);
    // An unknown mine type spoils only its entry.
    ASSERT_EQ(database.Errors().size(), 1u);
    EXPECT_NE(database.Errors()[0].What.find("\"Pot\""), std::string::npos);
    EXPECT_EQ(database.Find("Pot")->Mine.Type, MineType::Land);
}

}  // namespace
}  // namespace w9
