// The list of the models that soldiers can be given.
#include "monster/files/soldier_models.h"

#include <gtest/gtest.h>

#include "core/files/text_reader.h"

namespace w9 {
namespace {

TEST(SoldierModels, AreListedInOrderAndFoundInAnyCase) {
    TextReader reader = TextReader::OverMemory(
        "Count 3 Model \"Soldier\" Model \"Trooper\" Model \"..\\\\Away\" END");
    SoldierModelList models;
    models.Load(reader);
    ASSERT_EQ(models.Count(), 2) << "a name leaving the folder is left out";
    EXPECT_EQ(models.Name(0), "Soldier");
    EXPECT_EQ(models.Find("TROOPER"), 1);
    EXPECT_EQ(models.Find("Troop"), -1);

    TextReader cut = TextReader::OverMemory("Count 4 Model \"Soldier\"");
    models.Load(cut);
    EXPECT_EQ(models.Count(), 1) << "a list cut short keeps what it read";
}

}  // namespace
}  // namespace w9
