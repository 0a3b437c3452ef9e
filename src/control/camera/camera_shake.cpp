#include "control/camera/camera_shake.h"

#include <algorithm>
#include <cmath>

namespace w9 {
namespace {

constexpr float ShakeReach = 300.0f;
constexpr float DelayPerMetre = 0.00390625f;  // sound-like: 1/256 s per metre
constexpr float Frequency = 50.0f;
constexpr float Damping = 4.0f;
constexpr float Strength = 0.001f;

}  // namespace

void CameraShaker::AddShake(const Camera& camera, const Vector3& position, float amplitude,
                            float duration, int id) {
    if (!m_SeenIds.insert(id).second) return;
    float distance = VectorDistance(camera.Position(), position);
    float nearness = std::clamp(1.0f - distance / ShakeReach, 0.0f, 1.0f);
    float weight = nearness * nearness * nearness * nearness;
    Shake shake;
    shake.Position = position;
    shake.Amplitude = amplitude * weight;
    shake.Remaining = duration;
    shake.StartTime = m_Clock;
    shake.Delay = distance * DelayPerMetre;
    m_Shakes.insert(m_Shakes.begin(), shake);
}

void CameraShaker::Update(Camera& camera, float gameStep) {
    m_Clock += gameStep;
    float pitch = 0, roll = 0;
    const Matrix4& view = camera.ViewMatrix();
    for (auto it = m_Shakes.begin(); it != m_Shakes.end();) {
        Shake& shake = *it;
        shake.Remaining -= gameStep;
        if (shake.Remaining < 0) {
            it = m_Shakes.erase(it);
            continue;
        }
        ++it;
        if (shake.Delay > 0) {
            shake.Delay -= gameStep;
            continue;
        }
        Vector3 towards = camera.Position() - shake.Position;
        towards.Y = 0;
        if (IsZeroVector(towards)) towards = {0, 0, 1};
        Vector3 inView = TransformNormal(Normalize(towards), view);
        float t = m_Clock - shake.StartTime;
        float swing = std::sin(Frequency * t) * std::exp(-Damping * t);
        pitch += swing * shake.Amplitude * inView.X * Strength;
        roll += swing * shake.Amplitude * std::fabs(inView.Z) * Strength;
    }
    camera.SetShaking(!m_Shakes.empty());
    CameraAngles angles = camera.Angles();
    angles.Pitch += pitch - m_AppliedPitch;
    angles.Roll += roll - m_AppliedRoll;
    camera.SetAngles(angles);
    m_AppliedPitch = pitch;
    m_AppliedRoll = roll;
}

void CameraShaker::Clear() {
    m_Shakes.clear();
    m_AppliedPitch = 0;
    m_AppliedRoll = 0;
}

}  // namespace w9
