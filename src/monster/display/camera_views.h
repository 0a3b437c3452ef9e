// How the camera looks at a character: the view remembered for it, and the tests of whether it is
// seen by the camera.
#pragma once

#include "core/math/vector.h"

namespace w9 {

class Monster;

// A camera view of a character: eye and look-at point as offsets, the kind of view, and a second
// pair for a view of two points.
struct CameraViewRecord {
    Vector3 Eye;
    Vector3 LookAt;
    int Kind = 0;
    Vector3 SecondEye;
    Vector3 SecondLookAt;
};

class MonsterCameraViews {
public:
    const CameraViewRecord& LastLookAtMe() const { return m_LastLookAtMe; }
    void SetLastLookAtMe(const CameraViewRecord& view) { m_LastLookAtMe = view; }
    bool IsSeenByCamera() const;
    bool IsNearCamera() const;

private:
    CameraViewRecord m_LastLookAtMe;
};

}  // namespace w9
