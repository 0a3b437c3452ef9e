#include "bake/people_recipe.h"

#include <gtest/gtest.h>

#include "core/files/text_reader.h"
#include "monster/files/character_file.h"

namespace w9::bake {
namespace {

const std::vector<std::string> Items = {"P-9 Pistol", "9mm Rounds", "Field Medikit"};

TEST(PeopleRecipe, ACharacterBakesToAScrambledFileThatReadsBack) {
    std::vector<std::uint8_t> bytes = BakePeopleFile("character", R"(
        Sector "Village" Position 1 0 2
        ActorFile "Merc" Name "Zoya Kral" HP 60 EN 55
        Inventory 1 VARIANT Weapon "P-9 Pistol" Loaded "9mm Rounds" 15 END_VARIANT EndOfInventory
        Biography A cook — with a temper.)",
                                                     "people/Zoe.ini", Items);
    TextReader reader = TextReader::OverScrambledMemory(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), "Zoe");
    std::vector<FileError> errors;
    CharacterReadContext context;
    context.Inventory.Multiplayer = true;
    std::optional<CharacterRecord> record = ReadCharacterRecord(reader, context, errors);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Name, "Zoya Kral");
    EXPECT_EQ(record->Sector, "Village");
    ASSERT_EQ(record->Inventory.size(), 1u);
    EXPECT_EQ(record->Inventory[0].Item.Rounds, 15);
    EXPECT_EQ(record->Biography, "A cook \x97 with a temper.");  // in Windows-1251
}

TEST(PeopleRecipe, FaultsAreNamedByFileAndLine) {
    struct Case {
        const char* form;
        const char* text;
        int line;
    };
    const Case cases[] = {
        {"character",
         "ActorFile \"Merc\"\nInventory 1 VARIANT\nItem \"Laser Cannon\"\nEND_VARIANT "
         "EndOfInventory",
         3},
        {"group", "PlayersInGroup 1\nPosition 0 0 0\nName \"Lost\"", 3},
        {"profiles", "Skills \"skHP\" 1\n\"skTemper\" 2", 2},
        {"character", "ActorFile \"Merc\" HP 50\nWeapon", 2},
    };
    for (const Case& c : cases) {
        try {
            BakePeopleFile(c.form, c.text, "people/x.ini", Items);
            ADD_FAILURE() << c.text;
        } catch (const SourceError& error) {
            EXPECT_EQ(error.File(), "people/x.ini");
            EXPECT_EQ(error.Line(), c.line) << c.text << ": " << error.what();
        }
    }
}

}  // namespace
}  // namespace w9::bake
