#include <gtest/gtest.h>

#include "control/hud/hud_indicators.h"

namespace w9 {
namespace {

constexpr float Life = 5.4f;

TEST(NewEnemyMarks, AreTakenFromTheEndAndNotWhenSwitchedOffOrFull) {
    NewEnemyMarks marks;
    AddNewEnemyMark(marks, 3, 0);
    for (const NewEnemyMark& mark : marks) EXPECT_TRUE(mark.Free());
    for (int i = 0; i < 17; ++i) AddNewEnemyMark(marks, 100 + i, Life);
    EXPECT_EQ(marks[15].Character, 100);
    EXPECT_EQ(marks[0].Character, 115);  // the seventeenth found no free mark
}

TEST(NewEnemyMarks, WaitOffScreenThenShrinkOntoTheEnemy) {
    NewEnemyMark mark{7, false, Life};
    NewEnemyMark::View away{true, true, false};
    EXPECT_LT(mark.Step(away, 1.0f, Life), 0);
    EXPECT_FLOAT_EQ(mark.Time, Life);  // no ageing while it waits

    NewEnemyMark::View seen{true, true, true};
    EXPECT_FLOAT_EQ(mark.Step(seen, 0.075f, Life), 0);
    EXPECT_NEAR(mark.Step(seen, 0.075f, Life), 0.5f, 1e-4f);  // sqrt(0.075 / 0.3)
    mark.Step(seen, 0.2f, Life);
    EXPECT_FLOAT_EQ(mark.Step(seen, 0.1f, Life), 1);
    for (int i = 0; i < 60 && !mark.Free(); ++i) mark.Step(seen, 0.1f, Life);
    EXPECT_TRUE(mark.Free());
}

TEST(NewEnemyMarks, GoWhenTheEnemyIsLostFromSightOrIsNoMore) {
    NewEnemyMark::View seen{true, true, true};
    NewEnemyMark::View hidden{true, false, true};
    NewEnemyMark mark{7, false, Life};
    mark.Step(seen, 0.1f, Life);
    mark.Step(hidden, 0.1f, Life);  // 0.1 s after it appeared: it stays
    EXPECT_FALSE(mark.Free());
    mark.Step(seen, 0.2f, Life);
    mark.Step(hidden, 0.1f, Life);
    EXPECT_TRUE(mark.Free());

    NewEnemyMark gone{8, false, Life};
    gone.Step(NewEnemyMark::View{}, 0.1f, Life);
    EXPECT_TRUE(gone.Free());
}

TEST(NewEnemyMarks, NewMarksWaitBehindOneThatStartedLately) {
    NewEnemyMarks marks;
    marks[0] = {1, true, Life - 0.3f};
    marks[1] = {2, false, Life};
    marks[2] = {3, true, Life - 2};
    std::array<bool, 16> step = MarksToStep(marks, Life);
    EXPECT_TRUE(step[0]);
    EXPECT_FALSE(step[1]);
    EXPECT_TRUE(step[2]);
    marks[0].Time = Life - 0.7f;
    step = MarksToStep(marks, Life);
    EXPECT_TRUE(step[1]);
}

}  // namespace
}  // namespace w9
