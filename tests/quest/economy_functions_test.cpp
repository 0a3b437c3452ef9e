// The number formulas that quests use for prices and chances, with the values worked out by hand
// (the arctangent ones in single precision, as the game computes them).
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "core/math/random.h"
#include "quest/game_functions.h"
#include "quest/quest_state.h"

namespace w9 {
namespace {

constexpr int Decay = 78;
constexpr int RandomBetween = 96;
constexpr int SquareRoot = 97;
constexpr int ArcChance = 159;
constexpr int BandChance = 160;

std::int32_t Call(QuestState& state, int code, std::vector<std::int32_t> numbers) {
    std::vector<ScriptValue> values;
    for (std::int32_t n : numbers) values.emplace_back(n);
    ScriptValue result(-7);
    UserFunc(state, code, ScriptArguments(values), result);
    return result.AsInt();
}

TEST(NumberFormulas, AnswerTheWorkedValuesAndStayDefinedAtTheEdges) {
    QuestState state;
    constexpr std::int32_t Lowest = std::numeric_limits<std::int32_t>::min();
    struct Case {
        int Code;
        std::vector<std::int32_t> Arguments;
        std::int32_t Answer;
    };
    const Case cases[] = {
        {Decay, {0, 5}, 100},
        {Decay, {5, 5}, 36},         // 100 / e
        {Decay, {-10, 1}, 2202646},  // 100 e^10
        {Decay, {10, 0}, 0},         // no exponent without b
        {SquareRoot, {2}, 141},
        {SquareRoot, {10000}, 10000},
        {SquareRoot, {-4}, 0},  // no root of a negative number
        {RandomBetween, {5, 5}, 5},
        {BandChance, {1, 50}, 0},  // below the band 2 .. 15
        {BandChance, {2, 50}, 0},
        {BandChance, {8, 50}, 53},   // (6 / 13)^0.8
        {BandChance, {15, 50}, 99},  // capped
        {BandChance, {5, 0}, 61},    // band -1 .. 10: (6 / 11)^0.8
        {ArcChance, {5, 50}, 3},     // o 0.4: (atan(-0.5) - atan(-2.1)) 4.5 + 1
        {ArcChance, {10, 50}, 10},
        {ArcChance, {0, 0}, 1},  // o 0.2: (atan(-2.5) - atan(-2.2)) 13.8 + 2
        {ArcChance, {20, 100}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Call(state, c.Code, c.Arguments), c.Answer)
            << c.Code << " " << c.Arguments.front();
    }

    SeedRandom(3);
    for (int i = 0; i < 50; ++i) {
        std::int32_t value = Call(state, RandomBetween, {3, 7});
        EXPECT_GE(value, 3);
        EXPECT_LT(value, 7);
    }
    // The widest span does not overflow: the draw lands just above the lower end.
    std::int32_t wide =
        Call(state, RandomBetween, {Lowest, std::numeric_limits<std::int32_t>::max()});
    EXPECT_GE(wide, Lowest);
    EXPECT_LE(wide, Lowest + Random::MaxDraw);
}

}  // namespace
}  // namespace w9
