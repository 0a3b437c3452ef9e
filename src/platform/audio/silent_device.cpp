// The audio device without sound. It keeps every voice and stream on the game's clock, so that a
// sound ends when its length has played and a track reports its end, as on a sound device.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/audio/slot_table.h"
#include "platform/audio/voice_params.h"

namespace w9 {
namespace {

struct SilentBuffer {
    double Frames = 0.0;
    int SampleRate = 1;
    bool Placed = false;
    std::vector<std::uint32_t> Voices;
};

struct SilentVoice {
    VoiceParams Params;
    VoiceState State = VoiceState::Stopped;
    double OffsetFrames = 0.0;
    double Frames = 0.0;
    int SampleRate = 1;
};

class SilentStream;

class SilentDevice final : public AudioDevice {
public:
    SilentDevice() : m_Buffers(1u << 20), m_Voices(MaxVoices) {}
    ~SilentDevice() override;

    bool IsSilent() const override { return true; }
    std::string_view Name() const override { return "silent"; }

    AudioBufferId CreateBuffer(const PcmFormat& format, std::span<const std::byte> data,
                               BufferUse use) override {
        if (!format.IsValid()) return {};
        std::size_t frames = data.size() / static_cast<std::size_t>(format.BytesPerFrame());
        if (frames == 0) return {};
        return {m_Buffers.Add(
            {static_cast<double>(frames), format.SampleRate, use == BufferUse::Positional, {}})};
    }

    void DestroyBuffer(AudioBufferId id) override {
        SilentBuffer* buffer = m_Buffers.Find(id.Value);
        if (!buffer) return;
        for (std::uint32_t voice : buffer->Voices) m_Voices.Remove(voice);
        m_Buffers.Remove(id.Value);
    }

    double BufferLength(AudioBufferId id) const override {
        const SilentBuffer* buffer = m_Buffers.Find(id.Value);
        return buffer ? buffer->Frames / buffer->SampleRate : 0.0;
    }

    VoiceId CreateVoice(AudioBufferId id) override {
        SilentBuffer* buffer = m_Buffers.Find(id.Value);
        if (!buffer) return {};
        SilentVoice voice;
        voice.Params.Buffer = id;
        voice.Params.Placed = buffer->Placed;
        voice.Frames = buffer->Frames;
        voice.SampleRate = buffer->SampleRate;
        std::uint32_t voiceId = m_Voices.Add(voice);
        if (voiceId != 0) buffer->Voices.push_back(voiceId);
        return {voiceId};
    }

    void DestroyVoice(VoiceId id) override {
        SilentVoice* voice = m_Voices.Find(id.Value);
        if (!voice) return;
        if (SilentBuffer* buffer = m_Buffers.Find(voice->Params.Buffer.Value))
            std::erase(buffer->Voices, id.Value);
        m_Voices.Remove(id.Value);
    }

    void Play(VoiceId id, bool loop) override {
        SilentVoice* voice = m_Voices.Find(id.Value);
        if (!voice) return;
        voice->State = VoiceState::Playing;
        voice->Params.Looping = loop;
    }

    void Pause(VoiceId id) override {
        SilentVoice* voice = m_Voices.Find(id.Value);
        if (voice && voice->State == VoiceState::Playing) voice->State = VoiceState::Paused;
    }

    void Stop(VoiceId id) override {
        if (SilentVoice* voice = m_Voices.Find(id.Value)) {
            voice->State = VoiceState::Stopped;
            voice->OffsetFrames = 0.0;
        }
    }

    void SetOffset(VoiceId id, double seconds) override {
        if (SilentVoice* voice = m_Voices.Find(id.Value))
            voice->OffsetFrames = std::clamp(seconds * voice->SampleRate, 0.0, voice->Frames);
    }

    void SetGain(VoiceId id, float gain) override {
        if (SilentVoice* voice = m_Voices.Find(id.Value)) voice->Params.Gain = std::max(gain, 0.0f);
    }

    void SetPitch(VoiceId id, float factor) override {
        if (SilentVoice* voice = m_Voices.Find(id.Value)) voice->Params.Pitch = ClampPitch(factor);
    }

    void SetFrequency(VoiceId id, int hz) override {
        if (SilentVoice* voice = m_Voices.Find(id.Value))
            voice->Params.Pitch = PitchForFrequency(hz, voice->SampleRate);
    }

    void SetPosition(VoiceId id, Vector3 position) override {
        if (SilentVoice* voice = m_Voices.Find(id.Value)) voice->Params.Position = position;
    }

    void SetVelocity(VoiceId id, Vector3 velocity) override {
        if (SilentVoice* voice = m_Voices.Find(id.Value)) voice->Params.Velocity = velocity;
    }

    void SetDistances(VoiceId id, float minDistance, float maxDistance) override {
        if (SilentVoice* voice = m_Voices.Find(id.Value)) {
            voice->Params.MinDistance = std::max(minDistance, 0.0f);
            voice->Params.MaxDistance = std::max(maxDistance, voice->Params.MinDistance);
        }
    }

    VoiceStatus Status(VoiceId id) const override {
        const SilentVoice* voice = m_Voices.Find(id.Value);
        if (!voice) return {};
        return {voice->State, voice->Params.Looping, voice->OffsetFrames / voice->SampleRate,
                IsInRange(voice->Params, m_Listener)};
    }

    void SetListener(const AudioListener& listener) override { m_Listener = listener; }

    std::unique_ptr<AudioStream> OpenStream(std::unique_ptr<PcmSource> source) override;

    void Update(double seconds) override;

    void Forget(SilentStream* stream) { std::erase(m_Streams, stream); }

private:
    SlotTable<SilentBuffer> m_Buffers;
    SlotTable<SilentVoice> m_Voices;
    AudioListener m_Listener;
    std::vector<SilentStream*> m_Streams;
};

// Keeps the time of a track that nobody hears; the source is only asked for its length.
class SilentStream final : public AudioStream {
public:
    SilentStream(SilentDevice& device, std::unique_ptr<PcmSource> source)
        : m_Device(&device), m_Source(std::move(source)) {}
    ~SilentStream() override {
        if (m_Device) m_Device->Forget(this);
    }
    // The device went first: the stream keeps still from now on.
    void Detach() {
        m_Device = nullptr;
        m_State = StreamState::Stopped;
    }

    void Play() override {
        if (!m_Device) return;
        if (m_State == StreamState::Ended) m_Position = 0.0;
        m_State = StreamState::Playing;
    }
    void Pause() override {
        if (m_State == StreamState::Playing) m_State = StreamState::Paused;
    }
    void Stop() override {
        m_State = StreamState::Stopped;
        m_Position = 0.0;
    }
    void Seek(double seconds) override {
        double duration = Duration();
        m_Position = std::max(0.0, duration > 0.0 ? std::min(seconds, duration) : seconds);
        if (m_State == StreamState::Ended) m_State = StreamState::Playing;
    }
    StreamState State() const override { return m_State; }
    double Position() const override { return m_Position; }
    double Duration() const override { return m_Source ? m_Source->Duration() : 0.0; }
    void SetGain(float) override {}
    bool TakeEnded() override { return std::exchange(m_Ended, false); }

    void Advance(double seconds) {
        if (m_State != StreamState::Playing) return;
        m_Position += seconds;
        double duration = Duration();
        if (duration > 0.0 && m_Position >= duration) {
            m_Position = duration;
            m_State = StreamState::Ended;
            m_Ended = true;
        }
    }

private:
    SilentDevice* m_Device;  // null once the device is gone
    std::unique_ptr<PcmSource> m_Source;
    StreamState m_State = StreamState::Stopped;
    double m_Position = 0.0;
    bool m_Ended = false;
};

SilentDevice::~SilentDevice() {
    for (SilentStream* stream : m_Streams) stream->Detach();
}

std::unique_ptr<AudioStream> SilentDevice::OpenStream(std::unique_ptr<PcmSource> source) {
    auto stream = std::make_unique<SilentStream>(*this, std::move(source));
    m_Streams.push_back(stream.get());
    return stream;
}

void SilentDevice::Update(double seconds) {
    if (!(seconds > 0.0)) return;
    m_Voices.ForEach([&](std::uint32_t, SilentVoice& voice) {
        if (voice.State != VoiceState::Playing) return;
        voice.OffsetFrames += seconds * voice.SampleRate * voice.Params.Pitch;
        if (voice.OffsetFrames < voice.Frames) return;
        if (voice.Params.Looping) {
            voice.OffsetFrames = std::fmod(voice.OffsetFrames, voice.Frames);
        } else {
            voice.State = VoiceState::Stopped;
            voice.OffsetFrames = 0.0;
        }
    });
    for (SilentStream* stream : m_Streams) stream->Advance(seconds);
}

}  // namespace

std::unique_ptr<AudioDevice> CreateSilentAudioDevice() { return std::make_unique<SilentDevice>(); }

}  // namespace w9
