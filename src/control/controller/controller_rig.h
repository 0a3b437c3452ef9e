// The game's one input controller together with the host through which it asks about the running
// game. The world's contents own it, after the camera and the command icons it uses.
#pragma once

#include "control/controller/game_controller_host.h"
#include "control/controller/player_controller.h"

namespace w9 {

struct ControllerRig {
    GameControllerHost Host;
    PlayerController Controller{Host};
};

// The world's rig, null before world set-up and after shutdown.
ControllerRig* FindControllerRig();

}  // namespace w9
