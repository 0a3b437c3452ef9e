// Explosions shake the camera: each adds one damped swing of the pitch and the roll, weaker with
// distance and starting later the farther it is, and every tactical frame applies the sum of the
// swings that are running.
#pragma once

#include <unordered_set>
#include <vector>

#include "control/camera/game_camera.h"

namespace w9 {

class CameraShaker {
public:
    // Amplitude falls with the fourth power of (1 - distance / 300); an id already seen adds
    // nothing.
    void AddShake(const Camera& camera, const Vector3& position, float amplitude, float duration,
                  int id);
    // One frame of game time: counts the shakes down and puts their sum on the camera.
    void Update(Camera& camera, float gameStep);
    // Drops the running shakes (the ids seen stay).
    void Clear();

    bool Active() const { return !m_Shakes.empty(); }
    std::size_t Count() const { return m_Shakes.size(); }
    float AppliedPitch() const { return m_AppliedPitch; }
    float AppliedRoll() const { return m_AppliedRoll; }

private:
    struct Shake {
        Vector3 Position;
        float Amplitude = 0;
        float Remaining = 0;
        float StartTime = 0;
        float Delay = 0;
    };

    std::unordered_set<int> m_SeenIds;
    float m_Clock = 0;
    float m_AppliedPitch = 0;
    float m_AppliedRoll = 0;
    std::vector<Shake> m_Shakes;  // newest first
};

}  // namespace w9
