// The sound device the game plays through: PCM buffers, a pool of voices that play them (flat or
// placed in the world), the listener, and streams. One interface with two back ends: OpenAL Soft
// on a real sound device, and a silent one that runs on the game's clock, so that the game plays
// on, with the same timing, where there is no sound device.
//
// Space is the game's: metres, y up, left-handed. Buffers and voices are held by ids; an id whose
// object was destroyed names nothing, and every call on it is harmless. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "core/math/vector.h"
#include "platform/audio/audio_format.h"
#include "platform/audio/audio_stream.h"
#include "platform/audio/pcm_source.h"

namespace w9 {

// Index in the low 20 bits and a generation above, so that a stale id matches no live slot; 0 is
// no buffer.
struct AudioBufferId {
    std::uint32_t Value = 0;

    explicit operator bool() const { return Value != 0; }
    friend bool operator==(AudioBufferId, AudioBufferId) = default;
};

struct VoiceId {
    std::uint32_t Value = 0;

    explicit operator bool() const { return Value != 0; }
    friend bool operator==(VoiceId, VoiceId) = default;
};

// A positional buffer is kept in one channel (stereo is mixed down), since only mono sound can be
// placed in space; its voices are placed. A plain buffer plays as it is, beside the listener.
enum class BufferUse { Plain, Positional };

enum class VoiceState { Stopped, Playing, Paused };

struct VoiceStatus {
    VoiceState State = VoiceState::Stopped;
    bool Looping = false;
    // Seconds from the start of the buffer.
    double Offset = 0.0;
    // False for a placed voice farther from the listener than its maximum distance.
    bool InRange = true;
};

// Where the game hears from, set once a frame: the camera's position, look and up directions.
struct AudioListener {
    Vector3 Position;
    Vector3 Velocity;  // metres per second
    Vector3 Front{0.0f, 0.0f, 1.0f};
    Vector3 Up{0.0f, 1.0f, 0.0f};
};

// The voice pool holds this many voices at once; creating one more fails.
inline constexpr int MaxVoices = 256;

class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    // True for the back end without sound.
    virtual bool IsSilent() const = 0;
    virtual std::string_view Name() const = 0;

    // Copies the samples. Gives no buffer for an invalid format or no whole frame of data.
    virtual AudioBufferId CreateBuffer(const PcmFormat& format, std::span<const std::byte> data,
                                       BufferUse use) = 0;
    // Destroys the voices that play the buffer too.
    virtual void DestroyBuffer(AudioBufferId buffer) = 0;
    // Seconds of sound at the buffer's own rate; 0 for no buffer.
    virtual double BufferLength(AudioBufferId buffer) const = 0;

    // A stopped voice at offset 0, full gain, pitch 1, at the origin, distances 1 to 1e9.
    // No voice when the buffer is gone or the pool is full.
    virtual VoiceId CreateVoice(AudioBufferId buffer) = 0;
    virtual void DestroyVoice(VoiceId voice) = 0;

    // Plays from the voice's offset, which is the start after a stop or the end of the buffer
    // unless SetOffset moved it. A looping voice wraps until it is stopped; playing a voice that
    // plays only sets its looping.
    virtual void Play(VoiceId voice, bool loop) = 0;
    // Holds the offset; Play resumes.
    virtual void Pause(VoiceId voice) = 0;
    // Halts and goes back to the start.
    virtual void Stop(VoiceId voice) = 0;
    // Seconds from the start of the buffer, clamped to it.
    virtual void SetOffset(VoiceId voice, double seconds) = 0;

    // Linear gain, 0 silent to 1 full.
    virtual void SetGain(VoiceId voice, float gain) = 0;
    void SetVolume(VoiceId voice, int hundredthsDb) {
        SetGain(voice, GainFromHundredthsDb(hundredthsDb));
    }
    // Playback speed as a factor of the buffer's rate (also shifts the pitch); kept in 1/64..64.
    virtual void SetPitch(VoiceId voice, float factor) = 0;
    // The same in frames per second; 0 goes back to the buffer's own rate.
    virtual void SetFrequency(VoiceId voice, int hz) = 0;

    // Only placed voices use these. Distances in metres: full level up to the minimum, then
    // falling off with distance; silent beyond the maximum.
    virtual void SetPosition(VoiceId voice, Vector3 position) = 0;
    virtual void SetVelocity(VoiceId voice, Vector3 velocity) = 0;
    virtual void SetDistances(VoiceId voice, float minDistance, float maxDistance) = 0;

    // A voice that is gone reads as stopped.
    virtual VoiceStatus Status(VoiceId voice) const = 0;

    virtual void SetListener(const AudioListener& listener) = 0;

    // A stream that plays from the source; it starts stopped, at full gain. A stream that
    // outlives its device falls still.
    virtual std::unique_ptr<AudioStream> OpenStream(std::unique_ptr<PcmSource> source) = 0;

    // Once a frame, with the game time that passed: the silent device moves its voices and
    // streams on by it; the sound device keeps its own time and refills its streams (which a
    // thread of its own also does, so that long frames do not starve them).
    virtual void Update(double seconds) = 0;
};

// The OpenAL back end rendering into memory instead of a sound card, for tests that listen to
// what the game plays.
class LoopbackAudioDevice : public AudioDevice {
public:
    // Mixes the next frames of everything that plays into interleaved 16-bit stereo at the
    // device's rate.
    virtual void Render(std::span<std::int16_t> stereo) = 0;
    virtual int SampleRate() const = 0;
};

struct AudioDeviceResult {
    std::unique_ptr<AudioDevice> Device;  // never null
    // Empty when the sound device opened; else the one line that says why the game is silent.
    std::string Message;
};

// The default sound device through OpenAL Soft, or the silent device when it cannot be opened;
// then the message is also the one line on standard error.
AudioDeviceResult OpenAudioDevice();
std::unique_ptr<AudioDevice> CreateSilentAudioDevice();
// Null, with the reason in message, when OpenAL Soft has no loopback device.
std::unique_ptr<LoopbackAudioDevice> OpenLoopbackAudioDevice(int sampleRate, std::string& message);

}  // namespace w9
