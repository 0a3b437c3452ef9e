// The level's share of the scene pass: its pieces drawn in their current state (a door open or
// shut, a broken pane gone, pieces above the cut-away floor left out), under the level's fog.
#pragma once

#include "platform/gfx/types.h"

namespace w9 {

class Level;

namespace gfx {
class Device;
}

struct LevelFog {
    gfx::Color Colour = 0xFF808890;
    float Start = 40;  // metres from the eye
    float End = 160;
};

// Switches fog on for the pass and off after it.
void DrawLevelPieces(Level& level, gfx::Device& device, const LevelFog& fog);

}  // namespace w9
