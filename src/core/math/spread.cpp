#include "core/math/spread.h"

#include <cmath>

#include "core/math/angles.h"

namespace w9 {
namespace {

constexpr float Tolerance = 0.0001f;
constexpr float SmallestShare = 0.001f;
constexpr float WideDeviation = 1000000.0f;

// The share of normal distances, of deviation sigma, that fall within the radius.
float ShareWithin(float radius, float sigma) {
    return 2 * NormalAreaToX(radius / sigma, Tolerance);
}

float SampleRadius(float radius, float share, float clamp, Random& random) {
    float limit = radius * clamp;
    if (limit <= 0) return 0;
    // So wide a spread is as good as flat within the limit, and drawing normal deviates until one
    // falls inside would take millions of draws, or for ever when the limit is below the smallest
    // deviate the generator can give.
    if (share < SmallestShare) return random.Unit() * limit;
    float sigma = SpreadDeviation(radius, share);
    float d;
    do {
        d = std::fabs(random.Normal(sigma));
    } while (d > limit);
    return d;
}

Vector2 OffsetAt(float distance, float angle, float radius, float verticalRadius) {
    return {distance * std::cos(angle), distance * std::sin(angle) * verticalRadius / radius};
}

}  // namespace

float NormalAreaToX(float x, float tolerance) {
    double sum = x;
    if (std::fabs(x) > tolerance) {
        double term = x;
        double xSquared = static_cast<double>(x) * x;
        for (int n = 1;; ++n) {
            term *= xSquared / (2 * n + 1);
            double next = sum + term;
            bool settled = std::fabs(next - sum) <= tolerance;
            sum = next;
            if (settled || !std::isfinite(sum)) break;
        }
    }
    double sign = x < 0 ? -1.0 : 1.0;
    double area = sum * sign * std::exp(-static_cast<double>(x) * x / 2) * 0.3989422804014;
    return std::isnan(area) ? 1.0f : static_cast<float>(area);
}

float SpreadDeviation(float radius, float share) {
    if (share < SmallestShare) return WideDeviation;
    constexpr float Lowest = 0.01f;
    float upper = Lowest;
    while (ShareWithin(radius, upper) > share) upper += 10;
    float lower = Lowest;
    while (upper - lower > Tolerance) {
        float middle = (lower + upper) / 2;
        if (ShareWithin(radius, middle) > share) {
            lower = middle;
        } else {
            upper = middle;
        }
    }
    return upper;
}

Vector2 SampleSpreadOffset(float radius, float verticalRadius, float share, float clamp,
                           Random& random) {
    return SampleSpreadOffsetWithAngle(radius, verticalRadius, share, clamp, random).Offset;
}

Vector2 SampleSpreadOffsetAtAngle(float radius, float verticalRadius, float share, float angle,
                                  float clamp, Random& random) {
    if (radius == 0) return {};
    float distance = SampleRadius(radius, share, clamp, random);
    return OffsetAt(distance, angle, radius, verticalRadius);
}

SpreadSample SampleSpreadOffsetWithAngle(float radius, float verticalRadius, float share,
                                         float clamp, Random& random) {
    if (radius == 0) return {};
    float distance = SampleRadius(radius, share, clamp, random);
    float angle = random.Unit() * TwoPi;
    return {OffsetAt(distance, angle, radius, verticalRadius), angle};
}

}  // namespace w9
