// How the game clock turns into a sky: the turn of the celestial sphere, the sun's height, the
// daylight fraction and the sun's light at any time of day.
#pragma once

#include "core/math/matrix.h"
#include "core/math/vector.h"

namespace w9 {

// Sizes the sky objects are built with; the console's "sky" command changes them, and the sky is
// rebuilt to take them up.
struct SkySettings {
    float Scale = 1.0f;
    float Size = 400.0f;           // width of the dome, world units
    float BottomHeight = -200.0f;  // added to every dome height
    float MaxHeight = 220.0f;
};

// The clock's day-seconds value counts from 14:25:00, when the sun stands in the zenith.
inline constexpr double ZenithSecondsOfDay = 51900.0;
inline constexpr double SecondsPerDay = 86400.0;
// Elevations (the Y of the sun's direction) that bound the twilight.
inline constexpr float NightElevation = -0.3f;
inline constexpr float FullDayElevation = 0.3f;

// The orientation of the celestial sphere daySeconds after 14:25:00.
Matrix4 SkyRotation(double daySeconds);
// A celestial object's untilted position turned into its position at the turn of zero.
Vector3 CelestialBase(const Vector3& untilted);
// The base position at the sphere's current orientation.
Vector3 CelestialPosition(const Matrix4& rotation, const Vector3& base);
// The sun's untilted position: straight above, 200 units up.
inline constexpr Vector3 SunUntilted{0, 200, 0};

// 0 by night, 1 by full day, linear in between.
float DaylightFraction(float elevation);
// The grey of the device's ambient light (0..255 each of red, green and blue).
int AmbientGrey(float daylight);
inline bool IsNightAt(float elevation) { return elevation <= NightElevation; }

struct SunLight {
    Vector3 SunDirection{};
    Vector3 LightDirection{};
    Vector3 SunColour{};  // red, green, blue, 0..1
    float AmbientColour[4] = {0.1f, 0.1f, 0.085f, 0.1f};
    float AmbientLevel = 0;
    bool SunOn = false;
    bool MoonOn = false;
};

// The sun at a time of day given as seconds since midnight, for the light maps and the shadows;
// touches no sky.
SunLight SunLightAt(double secondsOfDay);

}  // namespace w9
