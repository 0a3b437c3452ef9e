// The loaded level's light maps as the rest of the game reaches them.
#pragma once

#include <array>
#include <memory>

#include "scene/light_maps/vision_overlays.h"

namespace w9 {

class LightMapSurroundings;
class TextureResource;
class TimeOfDayLightMaps;

// The light maps with what they ask of the game: the current level, the clock, the device.
class GameLightMaps {
public:
    GameLightMaps();
    ~GameLightMaps();
    GameLightMaps(const GameLightMaps&) = delete;
    GameLightMaps& operator=(const GameLightMaps&) = delete;

    TimeOfDayLightMaps& Maps() { return *m_Maps; }

private:
    std::unique_ptr<LightMapSurroundings> m_Surroundings;
    std::unique_ptr<TimeOfDayLightMaps> m_Maps;
};

// The main selected character's eyes as the frame shows them, and the one-texel pictures of the
// tints stretched over the screen (made on first use, given back to the device when it goes).
struct GameVision {
    GameVision();
    ~GameVision();
    GameVision(const GameVision&) = delete;
    GameVision& operator=(const GameVision&) = delete;

    VisionOverlays Overlays;
    std::array<std::unique_ptr<TextureResource>, 3> Tints;
};

// The world's light maps and vision; null before the world's contents are set up.
TimeOfDayLightMaps* CurrentLightMaps();
GameVision* FindGameVision();
// The texture a light-mapped piece draws with now, or null.
TextureResource* GetTimeOfDayLightmap(int index);
// Always the normal view: what the characters' concealment reads.
TextureResource* GetPlainLightmap(int index);
void ClearTimeOfDayLightmaps();
// A switch that a light map's files mention changed: that map is composed anew.
void ClearLightmapSlots(int index);

// A new level starts without night vision.
void ResetVisionOverlays();
// Switches night vision as the frame's overlay update does when the goggles go on or off.
void SetNightVision(bool on);

}  // namespace w9
