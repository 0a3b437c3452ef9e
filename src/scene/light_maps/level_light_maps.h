// The loaded level's light maps as the rest of the game reaches them.
#pragma once

namespace w9 {

class TextureResource;
class TimeOfDayLightMaps;

// Null before the world is set up.
TimeOfDayLightMaps* CurrentLightMaps();
// The texture a light-mapped piece draws with now, or null.
TextureResource* GetTimeOfDayLightmap(int index);
// Always the normal view: what the characters' concealment reads.
TextureResource* GetPlainLightmap(int index);
void ClearTimeOfDayLightmaps();
// A switch that a light map's files mention changed: that map is composed anew.
void ClearLightmapSlots(int index);

// A new level starts without night vision; the tints' pictures go with the device.
void ResetVisionOverlays();
// Switches night vision as the frame's overlay update does when the goggles go on or off.
void SetNightVision(bool on);
void ReleaseVisionOverlays();

void CreateLightMaps();
void DeleteLightMaps();

}  // namespace w9
