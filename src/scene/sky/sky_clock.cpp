#include "scene/sky/sky_clock.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace w9 {
namespace {

// The tilt of the celestial sphere against the level.
Matrix4 Tilt() {
    constexpr float TiltY = 0.52359879f;  // 30 degrees
    constexpr float TiltZ = 0.43633232f;  // 25 degrees
    return Matrix4::RotationY(TiltY) * Matrix4::RotationZ(TiltZ);
}

}  // namespace

Matrix4 SkyRotation(double daySeconds) {
    float angle = static_cast<float>(daySeconds * (2 * std::numbers::pi / SecondsPerDay));
    return Tilt() * Matrix4::RotationX(angle);
}

Vector3 CelestialBase(const Vector3& untilted) { return TransformNormal(untilted, Tilt()); }

Vector3 CelestialPosition(const Matrix4& rotation, const Vector3& base) {
    return {Dot(rotation.Row(0), base), Dot(rotation.Row(1), base), Dot(rotation.Row(2), base)};
}

float DaylightFraction(float elevation) {
    return std::clamp((elevation - NightElevation) / (FullDayElevation - NightElevation), 0.0f,
                      1.0f);
}

int AmbientGrey(float daylight) { return static_cast<int>((daylight * 0.18f + 0.1f) * 256); }

SunLight SunLightAt(double secondsOfDay) {
    SunLight light;
    Vector3 position = CelestialPosition(SkyRotation(secondsOfDay - ZenithSecondsOfDay),
                                         CelestialBase(SunUntilted));
    light.SunDirection = position / Length(position);
    float y = light.SunDirection.Y;
    float f = DaylightFraction(y);
    if (f >= 1) {
        if (y > 0.8f) {
            light.SunColour = Vector3{200, 200, 190} / 255;
        } else {
            float d = 0.8f - y;
            light.SunColour = Vector3{200 + 74 * d, 200 - 10 * d, 190 - 98 * d} / 255;
        }
    } else if (f > 0) {
        light.SunColour = Vector3{237 * f, 195 * std::pow(f, 1.5f), 141 * std::pow(f, 1.6f)} / 255;
    }
    light.LightDirection = -light.SunDirection;
    light.AmbientLevel = f * 0.18f + 0.1f;
    light.SunOn = y >= NightElevation;
    light.MoonOn = light.LightDirection.Y >= NightElevation;
    return light;
}

}  // namespace w9
