#include "core/math/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace w9 {
namespace {

// Expected values in this file come from a separate script that follows the generator's rule
// (state = state x 214013 + 2531011 mod 2^32, draw = bits 16 to 30), with float results rounded
// to single precision the way the generator does.

std::vector<int> Draws(Random& random, int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i) out.push_back(random.Draw());
    return out;
}

TEST(Random, DrawsFollowTheSpecifiedSequence) {
    struct Case {
        std::uint32_t Seed;
        std::vector<int> Expected;
    };
    const Case cases[] = {
        {1, {41, 18467, 6334, 26500, 19169}},
        {12345, {7584, 19164, 25795, 22125, 5828, 23405, 27477, 5413}},
    };
    for (const Case& c : cases) {
        Random random(c.Seed);
        EXPECT_EQ(Draws(random, static_cast<int>(c.Expected.size())), c.Expected) << c.Seed;
    }
}

TEST(Random, IntIsTheDrawModuloNAndZeroDrawsNothing) {
    Random random(0xDEADBEEF);
    std::vector<int> dice;
    for (int i = 0; i < 8; ++i) dice.push_back(random.Int(6));
    EXPECT_EQ(dice, (std::vector<int>{1, 0, 0, 0, 5, 5, 1, 3}));

    Random zero(1);
    EXPECT_EQ(zero.Int(0), 0);
    EXPECT_EQ(zero.Draw(), 41);  // Int(0) left the state alone
}

TEST(Random, UnitScalesByOneOver32767AndSkipsTheTopValue) {
    Random random(777);
    const float expected[] = {0.07858516275882721f, 0.1034882664680481f, 0.2461928129196167f,
                              0.6674703359603882f};
    for (float e : expected) EXPECT_FLOAT_EQ(random.Unit(), e);

    // Seed 30091 draws 32767 first, which Unit passes over for the next draw, 17856.
    Random top(30091);
    EXPECT_FLOAT_EQ(top.Unit(), 17856.0f * (1.0f / 32767.0f));
}

TEST(Random, UnitStaysBelowOne) {
    Random random(5);
    for (int i = 0; i < 100000; ++i) {
        float u = random.Unit();
        ASSERT_GE(u, 0.0f);
        ASSERT_LT(u, 1.0f);
    }
}

TEST(Random, ReseedSeedsWithItsOwnDraw) {
    Random random(99);
    EXPECT_EQ(random.Reseed(), 361u);
    EXPECT_EQ(random.State(), 361u);
    EXPECT_EQ(random.Draw(), 1217);
}

TEST(Random, NormalIsBoxMullerOnTwoUnits) {
    Random random(2024);
    const double expected[] = {2.876114375527183, -4.7491512622405, 2.8855018184376506};
    for (double e : expected) EXPECT_NEAR(random.Normal(2.5f), e, 1e-5);
}

TEST(Random, NormalRedrawsAFirstUnitOfZero) {
    // Seed 20057 draws 0, then 7834 and 4845: u1 = 7834/32767, u2 = 4845/32767.
    Random random(20057);
    float d = random.Normal(1.0f);
    EXPECT_TRUE(std::isfinite(d));
    EXPECT_NEAR(d, 1.0126582731550544, 1e-5);
}

TEST(Random, GameGeneratorIsSharedByTheFreeFunctions) {
    SeedRandom(1);
    EXPECT_EQ(RandomInt(100000), 41);
    EXPECT_EQ(GameRandom().Draw(), 18467);
}

}  // namespace
}  // namespace w9
