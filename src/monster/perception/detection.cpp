#include "monster/perception/detection.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/math/angles.h"

namespace w9 {

namespace {

constexpr std::array<std::array<float, 8>, 3> MoveFactors{{
    {1.1f, 1.0f, 1.0f, 1.8f, 1.8f, 1.5f, 1.0f, 1.0f},
    {2.0f, 4.0f, 1.0f, 2.0f, 2.0f, 1.0f, 1.5f, 2.5f},
    {2.0f, 4.0f, 6.0f, 2.0f, 2.0f, 1.0f, 1.3f, 2.5f},
}};

constexpr std::array<std::array<float, 8>, 3> PoseVisibility{{
    {3.8f, 0, 0, 0, 0, 3.5f, 0, 0},
    {3.2f, 3.9f, 0, 3.2f, 3.2f, 0, 3.5f, 3.0f},
    {3.0f, 3.7f, 3.4f, 3.0f, 3.0f, 0, 3.3f, 3.8f},
}};

struct Cone {
    float Outer;
    float Inner;
    float InstantRange;
};

constexpr float DegreesToHalfRadians = 0.008726646f;
constexpr float NightSightSky = 0.65f;

// The cone and instant range of a look through optics.
Cone OpticsCone(const DetectionInput& in, float skill, float sky) {
    float base = 25 * skill + 55;
    float outer = 0.05335988f, inner = 0.05335988f, threshold = 0.9f, far = 200;
    bool night = false;
    if (in.Scope && (in.Scope->NotAScope || in.Scope->SightType == 1)) {
        outer = 0.7863982f, inner = 0.2356195f, threshold = 0.65f, far = base;
    } else if (in.Scope) {
        outer = inner = in.Scope->FieldOfView * DegreesToHalfRadians + 0.001f;
        far = std::max(in.Scope->Range, base);
        threshold = in.Scope->LightThreshold;
        night = in.Scope->SightType == 2;
    }
    float u;
    if (night) {
        if (sky > NightSightSky) return {outer, inner, 5};
        u = sky < threshold ? 1 - (threshold - sky) / (threshold + 0.5f)
                            : 1 - (sky - threshold) / (NightSightSky - threshold);
    } else {
        u = threshold <= sky || threshold == 0 ? 1 : 1 - (threshold - sky) / threshold;
    }
    return {outer, inner, u < 0 ? 5 : base + u * (far - base)};
}

// Modes above optics (the under-barrel launcher) look like a snap aim.
Cone ConeFor(const DetectionInput& in, float skill, float sky) {
    switch (in.AimMode) {
        case FireMode::RoughFire: return {1.1005574f, 0.3141593f, 25 * skill + 40};
        case FireMode::AimFire: return {0.7863982f, 0.2356195f, 25 * skill + 55};
        case FireMode::AimOptFire: return OpticsCone(in, skill, sky);
        default: return {1.4147167f, 0.4712389f, 10 * skill + 40};
    }
}

float PoseFactor(int pose, float dark) {
    switch (pose) {
        case 0: return 1.5f * dark + 2;
        case 1: return dark + 1.5f;
        case 2: return 0.5f * dark + 1;
        default: return 1;
    }
}

}  // namespace

float ComputeDetectionTime(const DetectionInput& in) {
    float skill = in.HasViewer ? in.ViewerSight / 100 : 1;
    float sky = in.Sky.value_or(0);
    Cone cone = ConeFor(in, skill, sky);
    if (in.HasViewer) {
        cone.InstantRange *= in.ViewerRangeScale;
        if (in.ViewerHeadWounded) cone.InstantRange = 10;
    }
    Vector3 level{in.ViewerPoint.X, in.TargetPoint.Y, in.ViewerPoint.Z};
    float dev = HeadingDeviation(in.ViewerOrientation, level, in.TargetPoint);
    if (dev > cone.Outer) return CannotNotice;
    float distance = Length(in.TargetPoint - level);

    bool nightVision = in.HasViewer && in.ViewerNightVision;
    float light = std::min(in.TargetLight, 1.0f);
    if (nightVision) {
        if (light >= 0.8f) return CannotNotice;  // dazzled
        light = light >= 0.5f ? 1 - 0.8f * std::sqrt(5 * (light - 0.5f))
                              : 0.8f + (light - 0.2f) * 0.6666666f;
    }
    float e = (1 - 0.7f * in.TargetStealth) * light;
    float dark = !in.Sky ? 1 : nightVision ? sky : 1 - sky;
    float d =
        PoseFactor(in.TargetPose, dark) * (1 + 0.25f * (1 - e)) * (2 - e) * (2 - e) * distance;

    if (!in.Multiplayer && in.HasViewer && in.ViewerIsLocal && d <= 2) return 0;
    if (dev < cone.Inner && d < cone.InstantRange) return 0;

    float range = cone.InstantRange;
    if (d <= range) d = range + 1;
    float h = (d - range) / range;
    if (h > 1) h = std::pow(h, 1.3f);
    float w =
        std::clamp((std::max(dev, cone.Inner) - cone.Inner) / (cone.Outer - cone.Inner + 0.0001f),
                   0.01f, 1.0f);
    if (h > 1) h = std::pow(h, 1 + 0.5f * w);
    float result = std::floor(2 * h) / 2;
    return result > LongestNoticeTime ? CannotNotice : result;
}

float ApplyStealthSkill(float time, int stealthSkill) {
    if (time >= CannotNotice) return CannotNotice;
    time *= std::pow(2.0f, 0.015f * float(stealthSkill));
    return time > LongestNoticeTime ? CannotNotice : time;
}

float MoveDetectionFactor(int poseClass, int moveMode) {
    if (poseClass < 0 || poseClass > 2 || moveMode < 0 || moveMode > 7) return 1;
    return MoveFactors[std::size_t(poseClass)][std::size_t(moveMode)];
}

float PoseMoveVisibility(int pose, int moveMode) {
    if (pose < 0 || pose > 2 || moveMode < 0 || moveMode > 7) return 0;
    return PoseVisibility[std::size_t(pose)][std::size_t(moveMode)];
}

float WatcherReactionTime(float distance) {
    if (distance < 5) return 5;
    if (distance > 75) return 0.1f;
    return 5 - (distance - 5) * 0.07f;
}

}  // namespace w9
