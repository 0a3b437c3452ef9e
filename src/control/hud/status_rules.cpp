#include "control/hud/status_rules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace w9 {

namespace {

constexpr int FasterText = 983;
constexpr int SlowerText = 984;
constexpr int NormalSpeedText = 985;

constexpr int CounterNoneText = 973;
constexpr int CounterOneText = 970;
constexpr int CounterFewText = 971;
constexpr int CounterManyText = 972;

constexpr int OneRoundText = 246;
constexpr int RoundsEndingOneText = 247;
constexpr int RoundsFewText = 248;
constexpr int RoundsManyText = 249;

constexpr float HeartBeatShare = 0.2f;  // of a beat the big heart shows

constexpr float SpeedStep = 1.5f;  // the factor of each press of the speed keys
constexpr int MaxSpeedPower = 12;
constexpr float StepTolerance = 1e-3f;  // of a step, within which a speed counts as on it

}  // namespace

void SpeedMessage::Step(float speed, float frameTime, float textHeight) {
    if (Offset < -textHeight) Offset = -textHeight;
    switch (Phase) {
        case State::Hidden:
            if (speed != ShownSpeed) {
                ShownSpeed = speed;
                Phase = State::SlidingIn;
            }
            break;
        case State::SlidingIn:
            Offset += SlideSpeed * frameTime;
            if (Offset >= 0) {
                Offset = 0;
                ShownFor = 0;
                Phase = State::Shown;
            }
            break;
        case State::Shown:
            if (speed != ShownSpeed) {
                ShownSpeed = speed;
                ShownFor = 0;
            } else {
                ShownFor += frameTime;
            }
            if (ShownFor > ShowTime) Phase = State::SlidingOut;
            break;
        case State::SlidingOut:
            Offset -= SlideSpeed * frameTime;
            if (Offset < -textHeight) {
                Offset = -textHeight;
                Phase = State::Hidden;
                Step(speed, 0, textHeight);
            }
            break;
    }
}

std::optional<float> SpeedStepNear(float speed) {
    if (!(speed > 0)) return std::nullopt;
    int power = static_cast<int>(std::lround(std::log(speed) / std::log(SpeedStep)));
    if (std::abs(power) > MaxSpeedPower) return std::nullopt;
    // 1.5 to a power up to 12 is exact in a float; its inverse is the nearest float to it.
    float step = 1.0f;
    for (int i = 0; i < std::abs(power); ++i) step *= SpeedStep;
    if (power < 0) step = 1.0f / step;
    if (std::abs(speed - step) > StepTolerance * step) return std::nullopt;
    return step;
}

float NearestSpeedStep(float speed) { return SpeedStepNear(speed).value_or(speed); }

SpeedText SpeedMessageText(float speed) {
    if (speed == 1.0f) return {NormalSpeedText, 0, false};
    if (!(speed > 0)) return {SlowerText, 0, true};
    bool faster = speed > 1.0f;
    float factor = faster ? speed : 1.0f / speed;
    // A step of the speed keys shows as it is; any other speed (a stretch of slow motion) to two
    // decimals.
    float shown = SpeedStepNear(factor).value_or(std::round(factor * 100.0f) / 100.0f);
    return {faster ? FasterText : SlowerText, shown, true};
}

std::uint32_t AdrenalineColour(float level, float gauge, float gaugeMaximum) {
    float k = (level / 6.0f) * (level / 6.0f);
    float red = 255;
    float green;
    float blue;
    if (k >= 0.5f) {
        green = std::max(0.0f, (2 - 2 * k) * 255);
        blue = 0;
    } else {
        green = 255;
        blue = (1 - 2 * k) * 255;
    }
    if (gaugeMaximum > 0) {
        if (gauge <= 0.3f * gaugeMaximum) {
            red = 0;
            green = 0;
            blue = 255;
        } else if (gauge <= gaugeMaximum) {
            float n = (gauge - 0.3f * gaugeMaximum) / (0.7f * gaugeMaximum);
            blue = n * blue + (1 - n) * 255;
            red = n * 255;
            green = n * green;
        }
    }
    auto byte = [](float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 255.0f)); };
    return 0xFF000000u | byte(red) << 16 | byte(green) << 8 | byte(blue);
}

float AdvanceHeartPhase(float phase, float pulse, float gameStep) {
    float next = phase + pulse * gameStep / 60.0f;
    return next - std::floor(next);
}

int HeartPictureAt(float phase) { return phase <= HeartBeatShare ? 0 : 1; }

int SenseIndicatorLevel(float factor) {
    return std::clamp(static_cast<int>(std::floor(3 * factor)), 0, 2);
}

int CounterText(int count) {
    if (count == 0) return CounterNoneText;
    if (count >= 10 && count <= 20) return CounterManyText;
    int last = count % 10;
    if (last == 1) return CounterOneText;
    if (last >= 2 && last <= 4) return CounterFewText;
    return CounterManyText;
}

int BurstCountText(int count) {
    if (count == 1) return OneRoundText;
    switch (count % 10) {
        case 1: return count >= 21 ? RoundsEndingOneText : RoundsManyText;
        case 2:
        case 3: return RoundsFewText;
        default: return RoundsManyText;
    }
}

int HitChanceGradeText(float chance) {
    static constexpr std::array<float, 12> Bounds = {0.01f, 0.05f, 0.1f,  0.2f, 0.3f,  0.4f,
                                                     0.5f,  0.6f,  0.75f, 0.9f, 0.95f, 0.991f};
    for (std::size_t i = 0; i < Bounds.size(); ++i) {
        if (chance < Bounds[i]) return 1027 + static_cast<int>(i);
    }
    return 1039;
}

int DamageGradeText(float share) {
    if (share <= 0.01f) return 1022;
    if (share <= 0.2f) return 1023;
    if (share <= 0.6f) return 1024;
    if (share < 0.99f) return 1025;
    return 1026;
}

}  // namespace w9
