// The pictures the controller lays in the level to show what a click would do: a destination
// spot, an aim picture, a sign for a weapon without ammunition. They are effects of the effect
// world, made by the characters' marker services, and the controller shows, moves and removes
// them by handle.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/math/vector.h"
#include "scene/effects/effect_world.h"

namespace w9 {

class TextureResource;

// A marker lies flat on the ground with this orientation; the heal crosses with its opposite.
inline constexpr Vector3 FlatMarkerOrientation{-1.5704823f, 0, 0};
inline constexpr Vector3 HealMarkerOrientation{1.5704823f, 0, 0};

// The 32 pictures with the scale of the marker each makes, loaded with the controller.
struct CommandIcon {
    TextureResource* Picture = nullptr;
    float Scale = 1;
};
inline constexpr int CommandIconCount = 32;
struct CommandIcons {
    CommandIcons();  // loads the pictures
    std::array<CommandIcon, CommandIconCount> Icons;
};
// The icons the controller loaded; null before its set-up and after.
CommandIcons* FindCommandIcons();
// A picture of a null texture with scale 1 while none are loaded.
const CommandIcon& GetCommandIcon(int index);

// Made by the characters' marker services: a flat picture, and a numbered picture sequence
// (the base name, the number written with four digits, the extension), optionally oriented.
EffectHandle MakeTextureMarker(const Vector3& at, TextureResource* picture, float size,
                               const Vector3& orientation);
EffectHandle MakeSpriteMarker(const Vector3& at, std::string_view baseName,
                              std::string_view extension, int count, float size, float height);
EffectHandle MakeOrientedSpriteMarker(const Vector3& at, std::string_view baseName,
                                      std::string_view extension, int count, float size,
                                      float height, const Vector3& orientation);
// An aim mark keeps a least size on the screen: lying flat at aim height it would shrink to a
// few pixels across a street; from about 8 m on it keeps the width on the screen it has there.
void KeepMarkerLegible(EffectHandle marker);
// The marker's style word: its depth bias over the ground (3, 5 or 8).
void SetMarkerStyle(EffectHandle marker, int style);

void ShowMarker(EffectHandle marker, bool shown);
void MoveMarker(EffectHandle marker, const Vector3& point);
// Where the marker lies now; none when it has gone.
std::optional<Vector3> MarkerPosition(EffectHandle marker);
// Turns the marker by the three angles (the flat orientation with another heading).
void TurnMarker(EffectHandle marker, const Vector3& orientation);
// Removes the marker and clears the handle.
void RemoveMarker(EffectHandle& marker);

// A straight band of the width (metres) lying level between two points of the level, drawn for
// this frame: the string of a tripwire being laid, the line of a dragged burst.
void DrawWorldLine(const Vector3& from, const Vector3& to, float width, std::uint32_t colour);

}  // namespace w9
