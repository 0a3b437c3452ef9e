// The game's one light manager and the lights of the current level: read from the level's
// package the first frame the level shows, let go when the level is left.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "scene/lights/light_id.h"

namespace w9 {

class LightManager;
class LightSurroundings;
class Level;

// The light manager with what it asks of the game, and what the game keeps of the current
// level's lamps and of the flashes' lights; made with the world's contents.
class GameLights {
public:
    GameLights();
    ~GameLights();
    GameLights(const GameLights&) = delete;
    GameLights& operator=(const GameLights&) = delete;

    LightManager* Manager() { return m_Manager.get(); }
    LightSurroundings& Surroundings() { return *m_Surroundings; }
    // The manager is made anew; the flashes' lights are forgotten.
    void Recreate();

    bool LevelLightsRead = false;
    // Per wall switch of the level, the lamps it works.
    std::vector<std::vector<LightId>> SwitchLights;
    // The flashes' lights by the number the effects hold them by.
    std::map<std::int32_t, LightId> Flashes;
    std::int32_t NextFlash = 0;

private:
    void MakeManager();
    void DropManager();

    std::unique_ptr<LightSurroundings> m_Surroundings;
    std::unique_ptr<LightManager> m_Manager;
};

// The world's lights; null before the world's contents are set up.
GameLights* FindGameLights();
// Their manager, or null.
LightManager* CurrentLightManager();
// The current level's lamps, baked light sources and light-mapped surfaces, read once per level
// (also by the save game's reader, before it reads the light states).
void EnsureLevelLights();
// The level goes: its lamps and surfaces go with it.
void ForgetLevelLights();
// A wall switch of the level was worked: the lamps it was wired to when the lights were read
// (the level light nearest to it) go on or off.
void ToggleWallSwitchLights(int wallSwitch);

}  // namespace w9
