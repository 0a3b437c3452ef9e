#include "core/math/random.h"

#include <cmath>
#include <numbers>

namespace w9 {

std::uint32_t Random::Reseed() {
    auto seed = static_cast<std::uint32_t>(Draw());
    Seed(seed);
    return seed;
}

int Random::Int(int n) {
    if (n == 0) return 0;
    return Draw() % n;
}

float Random::Unit() {
    int value;
    do {
        value = Draw();
    } while (value == MaxDraw);
    return static_cast<float>(value) * (1.0f / MaxDraw);
}

float Random::Normal(float sigma) {
    float u1;
    do {
        u1 = Unit();
    } while (u1 == 0);  // ln 0 has no value
    float u2 = Unit();
    double radius = std::sqrt(-2.0 * std::log(static_cast<double>(u1)));
    return static_cast<float>(radius * std::cos(2.0 * std::numbers::pi * u2) * sigma);
}

Random& GameRandom() {
    static Random random;
    return random;
}

Random& SoundRandom() {
    static Random random;
    return random;
}

}  // namespace w9
