// The one light record of the scene: level lamps read from the level's light blocks, the sky's
// sun or moon light and the dynamic lights of weapons, shots and blasts. The device lights an
// object with the same record; the light maps are painted with it.
#pragma once

#include <cstdint>

#include "core/math/vector.h"

namespace w9 {

class TextReader;

// The stored kind values; a light block's kind word may give any number (0 for a word the
// reader does not know), and such a light is kept but never lights anything.
enum class LightKind : std::uint32_t {
    Point = 1,
    Spot = 2,
    Directional = 3,
    Unset = 2147483647,
};

struct LightColour {
    float R = 0, G = 0, B = 0, A = 0;
};

inline constexpr float LightMoveTolerance = 0.02f;
inline constexpr float LightTurnTolerance = 0.01f;

struct Light {
    LightKind Kind = LightKind::Unset;
    LightColour Diffuse;  // 0..1 per channel; a light block may give more
    LightColour Specular;
    LightColour Ambient;  // the sky writes its ambient term here
    Vector3 Position{};
    Vector3 Direction{};  // of a spot or directional light, not necessarily unit length
    float Range = 0;      // metres; beyond it the light has no effect
    float Falloff = 0;
    float Attenuation0 = 0, Attenuation1 = 0, Attenuation2 = 0;
    // The half-angles of the full-strength and of the lit cone around the direction, radians.
    float Theta = 0;
    float Phi = 0;
    std::int32_t UserId = -1;  // the baked light source the light stands for
    bool On = false;
    bool Portal = false;
    bool Dynamic = false;  // painted into the light maps, not one of the level's lights
    bool Dirty = true;     // its painting into the light maps must be redone
    bool CastsShadows = false;
    std::int32_t Slot = -1;  // registration number; -1 not registered

    bool HasUserId() const { return UserId >= 0; }
    bool IsRegistered() const { return Slot != -1; }

    // A point light of the given colour and range, attenuation 1 in all terms; a registered
    // dynamic light must be painted again.
    void SetPointLight(const Vector3& position, float r, float g, float b, float a, float range);

    // The moves answer whether anything changed: positions within 0.02 and directions within
    // 0.01 in every component are taken as unchanged.
    bool MovePosition(const Vector3& position);
    bool TurnDirection(const Vector3& direction);
    bool MovePositionAndDirection(const Vector3& position, const Vector3& direction);
};

// One light of a light list as a light block gives it; lights of one group (0 or more) share a
// beam.
struct LightBlock {
    w9::Light Record;
    std::int32_t Group = -1;
};

// Reads one light block: the kind ("Portal" or an integer), "UserID", the position, then the
// optional "Direction", "Phi", "Theta", "Range", "Color", "Intensity", "Group" and "AlwaysOn",
// each recognised only at its place in that order.
LightBlock ReadLightBlock(TextReader& reader);

}  // namespace w9
