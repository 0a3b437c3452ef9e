// The game's camera with what it needs around it: the level it flies over, its flight and its
// shakes, the mouse look's sensitivity and the view of the last frame. The world holds one while a
// game is set up (FindCameraRig); a test may install its own.
#pragma once

#include <memory>
#include <optional>

#include "control/camera/camera_path.h"
#include "control/camera/camera_shake.h"
#include "control/camera/game_camera.h"
#include "scene/render/camera_view.h"

namespace w9 {

class Level;

// The loaded level as the camera sees it.
class LevelCameraWorld : public CameraWorld {
public:
    bool Blocked(const Vector3& from, const Vector3& to, Vector3* normal) override;
    bool Clear(const Vector3& from, const Vector3& to) override;
    std::optional<Vector3> FirstHit(const Vector3& from, const Vector3& direction) override;
    Vector3 GroundBelow(const Vector3& point) override;
    int PieceBelow(const Vector3& point) override;
    bool Tutorial() override;
};

struct CameraRig {
    // The camera of a new level, with the screen's aspect, and the automatic camera's rules.
    CameraRig();
    CameraRig(const CameraRig&) = delete;
    CameraRig& operator=(const CameraRig&) = delete;

    Camera View;
    LevelCameraWorld World;
    std::unique_ptr<CameraPath> Path;
    CameraShaker Shaker;
    const Level* BoundsOf = nullptr;  // the level whose bounds the camera keeps
    // The console's "Sensitivity", radians per pixel; the camera's own default until it is set.
    float MouseLookSensitivity = CameraControls{}.Sensitivity;
    CameraView Frame;  // the view of the last frame
    // The camera still stands where a new level put it, a pose the player never had: the flight
    // that takes it away remembers nothing for the way back. Set with every new level, cleared by
    // the first flight, by the player's own moves and by a loaded camera.
    bool LevelPose = true;
};

// Null before the world is set up and after shutdown.
CameraRig* FindCameraRig();

}  // namespace w9
