#include "scene/lights/light.h"

#include <cmath>

#include "core/files/text_reader.h"

namespace w9 {
namespace {

// The light blocks' scales, kept as the level files were tuned with them.
constexpr float PhiScale = 0.88f;
constexpr float ThetaScale = 1.75f;
constexpr float RangeScale = 0.28f;
constexpr float DefaultPhi = 1.2566371f;    // 72 degrees
constexpr float DefaultTheta = 0.7853982f;  // 45 degrees
constexpr float DefaultRange = 7;
constexpr float ColourScale = 65535;
constexpr float BlockAlpha = 0.75f;

bool Near(const Vector3& a, const Vector3& b, float tolerance) {
    return std::fabs(a.X - b.X) <= tolerance && std::fabs(a.Y - b.Y) <= tolerance &&
           std::fabs(a.Z - b.Z) <= tolerance;
}

}  // namespace

void Light::SetPointLight(const Vector3& position, float r, float g, float b, float a,
                          float range) {
    Diffuse = {r, g, b, a};
    Kind = LightKind::Point;
    Specular = {0, 0, 0, Specular.A};
    Ambient = {0, 0, 0, Ambient.A};
    Falloff = 1;
    Position = position;
    Attenuation0 = Attenuation1 = Attenuation2 = 1;
    Range = range;
    if (IsRegistered() && Dynamic) Dirty = true;
}

bool Light::MovePosition(const Vector3& position) {
    if (Near(position, Position, LightMoveTolerance)) return false;
    Position = position;
    return true;
}

bool Light::TurnDirection(const Vector3& direction) {
    if (Near(direction, Direction, LightTurnTolerance)) return false;
    Direction = direction;
    return true;
}

bool Light::MovePositionAndDirection(const Vector3& position, const Vector3& direction) {
    if (Near(position, Position, LightMoveTolerance) &&
        Near(direction, Direction, LightTurnTolerance))
        return false;
    Position = position;
    Direction = direction;
    return true;
}

LightBlock ReadLightBlock(TextReader& reader) {
    LightBlock block;
    Light& light = block.Record;
    if (reader.TestKeyword("Portal")) {
        light.Portal = true;
        light.Kind = LightKind::Spot;
    } else {
        light.Kind = static_cast<LightKind>(static_cast<std::uint32_t>(reader.GetInt()));
    }
    if (reader.TestKeyword("UserID")) light.UserId = reader.GetInt();
    light.Position = reader.GetVector3();
    light.Direction = reader.TestKeyword("Direction") ? reader.GetVector3() : Vector3{0, -1, 0};
    light.Phi = reader.TestKeyword("Phi") ? reader.GetFloat() * PhiScale : DefaultPhi;
    light.Theta = reader.TestKeyword("Theta") ? reader.GetFloat() * ThetaScale : DefaultTheta;
    light.Range = reader.TestKeyword("Range") ? reader.GetFloat() * RangeScale : DefaultRange;
    if (reader.TestKeyword("Color")) {
        light.Diffuse.R = reader.GetFloat() / ColourScale;
        light.Diffuse.G = reader.GetFloat() / ColourScale;
        light.Diffuse.B = reader.GetFloat() / ColourScale;
    } else {
        light.Diffuse = {1, 1, 0.9f, 0};
    }
    if (reader.TestKeyword("Intensity")) reader.GetFloat();
    if (reader.TestKeyword("Group")) block.Group = reader.GetInt();
    reader.TestKeyword("AlwaysOn");
    light.Diffuse.A = BlockAlpha;
    light.Specular = {};
    light.Ambient = {};
    light.Attenuation0 = light.Attenuation1 = light.Attenuation2 = 0;
    return block;
}

}  // namespace w9
