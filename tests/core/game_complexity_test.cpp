#include "core/settings/game_complexity.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"

namespace w9 {
namespace {

std::array<bool, 11> FlagsOn(std::initializer_list<int> on) {
    std::array<bool, 11> flags{};
    for (int index : on) flags[index] = true;
    return flags;
}

TEST(GameComplexity, PresetsAndTheStartLevel) {
    test::TempFolder temp;
    temp.InstallGameFolder();
    EXPECT_EQ(GameComplexity::StoredLevel(), 1);  // no file yet

    GameComplexity complexity;
    complexity.Apply(GameComplexity::StoredLevel());
    EXPECT_EQ(complexity.Flags(), FlagsOn({0, 1, 4, 8, 10}));
    EXPECT_TRUE(complexity.Flag(ComplexityFlag::ShowHitProbability));
    complexity.Apply(0);
    EXPECT_EQ(complexity.Flags(), FlagsOn({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    complexity.Apply(2);
    EXPECT_EQ(complexity.Flags(), FlagsOn({}));
    complexity.SetFlag(3, true);
    complexity.Apply(3);  // no file: the flags stay
    EXPECT_EQ(complexity.Flags(), FlagsOn({3}));
    complexity.Apply(9);
    EXPECT_EQ(complexity.Level(), 9);
    EXPECT_EQ(complexity.Flags(), FlagsOn({3}));
}

TEST(GameComplexity, CustomFlagsComeBackFromTheFile) {
    test::TempFolder temp;
    temp.InstallGameFolder();
    GameComplexity complexity;
    complexity.Apply(2);
    complexity.SetFlag(ComplexityFlag::SimpleRepair, true);
    complexity.SetFlag(0, true);
    ASSERT_FALSE(complexity.Save());  // no file: the level stored is 1
    EXPECT_EQ(temp.Read("GameComplexity.w9c"), "1 1 0 0 0 0 0 0 0 1 0 0 ");

    ASSERT_FALSE(complexity.SaveLevel(3));  // keeps the stored flags
    EXPECT_EQ(temp.Read("GameComplexity.w9c"), "3 1 0 0 0 0 0 0 0 1 0 0 ");
    EXPECT_EQ(GameComplexity::StoredLevel(), 3);

    GameComplexity later;
    later.Apply(0);
    later.Apply(3);
    EXPECT_EQ(later.Flags(), FlagsOn({0, 8}));

    temp.Write("GameComplexity.w9c", "2 yes 1 garbage");  // short and garbled: zeros
    later.Apply(3);
    EXPECT_EQ(later.Flags(), FlagsOn({1}));
}

}  // namespace
}  // namespace w9
