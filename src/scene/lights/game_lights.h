// The game's one light manager and the lights of the current level: read from the level's
// package the first frame the level shows, let go when the level is left.
#pragma once

namespace w9 {

class LightManager;
class Level;

// Null before the world is set up.
LightManager* CurrentLightManager();
void CreateLightManager();
void DeleteLightManager();
// The current level's lamps, baked light sources and light-mapped surfaces, read once per level
// (also by the save game's reader, before it reads the light states).
void EnsureLevelLights();
// The level goes: its lamps and surfaces go with it.
void ForgetLevelLights();
// A wall switch of the level was worked: the lamps it was wired to when the lights were read
// (the level light nearest to it) go on or off.
void ToggleWallSwitchLights(int wallSwitch);

}  // namespace w9
