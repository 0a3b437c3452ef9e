// What both audio back ends keep of a voice on the CPU, and the range rule for placed voices.
#pragma once

#include <algorithm>

#include "core/math/vector.h"
#include "platform/audio/audio_device.h"

namespace w9 {

inline constexpr float MinPitch = 1.0f / 64.0f;
inline constexpr float MaxPitch = 64.0f;

struct VoiceParams {
    AudioBufferId Buffer;
    bool Placed = false;
    bool Looping = false;
    float Gain = 1.0f;
    float Pitch = 1.0f;
    Vector3 Position;
    Vector3 Velocity;
    float MinDistance = 1.0f;
    float MaxDistance = 1e9f;
};

inline float ClampPitch(float factor) { return std::clamp(factor, MinPitch, MaxPitch); }

// Frames per second as a factor of the buffer's own rate; 0 stands for that rate.
inline float PitchForFrequency(int hz, int sampleRate) {
    return hz == 0 ? 1.0f : ClampPitch(static_cast<float>(hz) / static_cast<float>(sampleRate));
}

// A placed voice beyond its maximum distance is silent; a plain voice is always heard.
inline bool IsInRange(const VoiceParams& voice, const AudioListener& listener) {
    if (!voice.Placed) return true;
    Vector3 offset = voice.Position - listener.Position;
    return Dot(offset, offset) <= voice.MaxDistance * voice.MaxDistance;
}

}  // namespace w9
