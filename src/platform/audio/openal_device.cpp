// The audio device on OpenAL Soft. Voices are sources; placed ones are positioned in the world
// with the inverse-distance model clamped at their minimum distance, and muted beyond their
// maximum distance, which OpenAL itself does not do.
#include <AL/al.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "core/base/thread_name.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/openal_context.h"
#include "platform/audio/openal_stream.h"
#include "platform/audio/slot_table.h"
#include "platform/audio/voice_params.h"

namespace w9 {
namespace {

struct AlBuffer {
    ALuint Name = 0;
    int Frames = 0;
    int SampleRate = 1;
    bool Placed = false;
    std::vector<std::uint32_t> Voices;
};

struct AlVoice {
    ALuint Name = 0;
    VoiceParams Params;
    int SampleRate = 1;
    int Frames = 0;
};

class OpenAlDevice final : public LoopbackAudioDevice {
public:
    explicit OpenAlDevice(OpenAlContext context)
        : m_Context(std::move(context)),
          m_Name("OpenAL: " + m_Context.DeviceName()),
          m_Buffers(1u << 20),
          m_Voices(MaxVoices) {
        // A loopback device plays only when it is rendered, so its caller's updates feed it.
        if (!m_Context.IsLoopback()) m_Feeder = std::thread([this] { FeedStreams(); });
    }

    ~OpenAlDevice() override {
        {
            std::lock_guard<std::mutex> lock(m_StreamLock);
            m_Stopping = true;
        }
        m_Wake.notify_all();
        if (m_Feeder.joinable()) m_Feeder.join();
        {
            std::lock_guard<std::mutex> lock(m_StreamLock);
            for (OpenAlStream* stream : m_Streams) stream->Detach();
            m_Streams.clear();
        }
        m_Context.Bind();
        m_Voices.ForEach([](std::uint32_t, AlVoice& voice) {
            alSourceStop(voice.Name);
            alDeleteSources(1, &voice.Name);
        });
        m_Buffers.ForEach(
            [](std::uint32_t, AlBuffer& buffer) { alDeleteBuffers(1, &buffer.Name); });
    }

    bool IsSilent() const override { return false; }
    std::string_view Name() const override { return m_Name; }

    AudioBufferId CreateBuffer(const PcmFormat& format, std::span<const std::byte> data,
                               BufferUse use) override {
        if (!format.IsValid()) return {};
        std::vector<std::int16_t> samples = ToSigned16(format, data);
        int channels = format.Channels;
        if (use == BufferUse::Positional && channels == 2) {
            samples = MixToMono(samples);
            channels = 1;
        }
        if (samples.empty()) return {};
        m_Context.Bind();
        alGetError();
        AlBuffer buffer;
        alGenBuffers(1, &buffer.Name);
        alBufferData(buffer.Name, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
                     samples.data(), static_cast<ALsizei>(samples.size() * 2), format.SampleRate);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer.Name);
            return {};
        }
        buffer.Frames = static_cast<int>(samples.size()) / channels;
        buffer.SampleRate = format.SampleRate;
        buffer.Placed = use == BufferUse::Positional;
        std::uint32_t id = m_Buffers.Add(buffer);
        if (id == 0) alDeleteBuffers(1, &buffer.Name);
        return {id};
    }

    void DestroyBuffer(AudioBufferId id) override {
        AlBuffer* buffer = m_Buffers.Find(id.Value);
        if (!buffer) return;
        std::vector<std::uint32_t> voices = buffer->Voices;
        for (std::uint32_t voice : voices) DestroyVoice({voice});
        m_Context.Bind();
        alDeleteBuffers(1, &buffer->Name);
        m_Buffers.Remove(id.Value);
    }

    double BufferLength(AudioBufferId id) const override {
        const AlBuffer* buffer = m_Buffers.Find(id.Value);
        return buffer ? static_cast<double>(buffer->Frames) / buffer->SampleRate : 0.0;
    }

    VoiceId CreateVoice(AudioBufferId id) override {
        AlBuffer* buffer = m_Buffers.Find(id.Value);
        if (!buffer) return {};
        m_Context.Bind();
        alGetError();
        AlVoice voice;
        alGenSources(1, &voice.Name);
        if (alGetError() != AL_NO_ERROR) return {};
        voice.Params.Buffer = id;
        voice.Params.Placed = buffer->Placed;
        voice.SampleRate = buffer->SampleRate;
        voice.Frames = buffer->Frames;
        std::uint32_t voiceId = m_Voices.Add(voice);
        if (voiceId == 0) {
            alDeleteSources(1, &voice.Name);
            return {};
        }
        alSourcei(voice.Name, AL_BUFFER, static_cast<ALint>(buffer->Name));
        if (voice.Params.Placed) {
            alSourcei(voice.Name, AL_SOURCE_RELATIVE, AL_FALSE);
        } else {
            alSourcei(voice.Name, AL_SOURCE_RELATIVE, AL_TRUE);
            alSourcef(voice.Name, AL_ROLLOFF_FACTOR, 0.0f);
        }
        AlVoice& stored = *m_Voices.Find(voiceId);
        ApplyPlacement(stored);
        ApplyDistances(stored);
        ApplyGain(stored);
        buffer->Voices.push_back(voiceId);
        return {voiceId};
    }

    void DestroyVoice(VoiceId id) override {
        AlVoice* voice = m_Voices.Find(id.Value);
        if (!voice) return;
        m_Context.Bind();
        alSourceStop(voice->Name);
        alSourcei(voice->Name, AL_BUFFER, 0);
        alDeleteSources(1, &voice->Name);
        if (AlBuffer* buffer = m_Buffers.Find(voice->Params.Buffer.Value))
            std::erase(buffer->Voices, id.Value);
        m_Voices.Remove(id.Value);
    }

    void Play(VoiceId id, bool loop) override {
        AlVoice* voice = m_Voices.Find(id.Value);
        if (!voice) return;
        m_Context.Bind();
        voice->Params.Looping = loop;
        alSourcei(voice->Name, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        if (SourceState(*voice) != AL_PLAYING) alSourcePlay(voice->Name);
    }

    void Pause(VoiceId id) override {
        AlVoice* voice = m_Voices.Find(id.Value);
        if (!voice) return;
        m_Context.Bind();
        if (SourceState(*voice) == AL_PLAYING) alSourcePause(voice->Name);
    }

    void Stop(VoiceId id) override {
        AlVoice* voice = m_Voices.Find(id.Value);
        if (!voice) return;
        m_Context.Bind();
        alSourceRewind(voice->Name);
    }

    void SetOffset(VoiceId id, double seconds) override {
        AlVoice* voice = m_Voices.Find(id.Value);
        if (!voice) return;
        m_Context.Bind();
        double frame = std::clamp(seconds * voice->SampleRate, 0.0, voice->Frames - 1.0);
        alSourcei(voice->Name, AL_SAMPLE_OFFSET, static_cast<ALint>(frame));
    }

    void SetGain(VoiceId id, float gain) override {
        AlVoice* voice = m_Voices.Find(id.Value);
        if (!voice) return;
        voice->Params.Gain = std::max(gain, 0.0f);
        m_Context.Bind();
        ApplyGain(*voice);
    }

    void SetPitch(VoiceId id, float factor) override {
        AlVoice* voice = m_Voices.Find(id.Value);
        if (!voice) return;
        voice->Params.Pitch = ClampPitch(factor);
        m_Context.Bind();
        alSourcef(voice->Name, AL_PITCH, voice->Params.Pitch);
    }

    void SetFrequency(VoiceId id, int hz) override {
        if (const AlVoice* voice = m_Voices.Find(id.Value))
            SetPitch(id, PitchForFrequency(hz, voice->SampleRate));
    }

    void SetPosition(VoiceId id, Vector3 position) override {
        AlVoice* voice = m_Voices.Find(id.Value);
        if (!voice) return;
        voice->Params.Position = position;
        m_Context.Bind();
        ApplyPlacement(*voice);
        ApplyGain(*voice);
    }

    void SetVelocity(VoiceId id, Vector3 velocity) override {
        AlVoice* voice = m_Voices.Find(id.Value);
        if (!voice) return;
        voice->Params.Velocity = velocity;
        m_Context.Bind();
        ApplyPlacement(*voice);
    }

    void SetDistances(VoiceId id, float minDistance, float maxDistance) override {
        AlVoice* voice = m_Voices.Find(id.Value);
        if (!voice) return;
        voice->Params.MinDistance = std::max(minDistance, 0.0f);
        voice->Params.MaxDistance = std::max(maxDistance, voice->Params.MinDistance);
        m_Context.Bind();
        ApplyDistances(*voice);
        ApplyGain(*voice);
    }

    VoiceStatus Status(VoiceId id) const override {
        const AlVoice* voice = m_Voices.Find(id.Value);
        if (!voice) return {};
        m_Context.Bind();
        VoiceStatus status;
        switch (SourceState(*voice)) {
            case AL_PLAYING: status.State = VoiceState::Playing; break;
            case AL_PAUSED: status.State = VoiceState::Paused; break;
            default: status.State = VoiceState::Stopped; break;
        }
        ALint frame = 0;
        alGetSourcei(voice->Name, AL_SAMPLE_OFFSET, &frame);
        status.Offset = static_cast<double>(frame) / voice->SampleRate;
        status.Looping = voice->Params.Looping;
        status.InRange = IsInRange(voice->Params, m_Listener);
        return status;
    }

    void SetListener(const AudioListener& listener) override {
        m_Listener = listener;
        m_Context.Bind();
        ALfloat position[3], velocity[3], orientation[6];
        ToAl(listener.Position, position);
        ToAl(listener.Velocity, velocity);
        ToAl(listener.Front, orientation);
        ToAl(listener.Up, orientation + 3);
        alListenerfv(AL_POSITION, position);
        alListenerfv(AL_VELOCITY, velocity);
        alListenerfv(AL_ORIENTATION, orientation);
        m_Voices.ForEach([&](std::uint32_t, AlVoice& voice) {
            if (voice.Params.Placed) ApplyGain(voice);
        });
    }

    std::unique_ptr<AudioStream> OpenStream(std::unique_ptr<PcmSource> source) override {
        if (!source) return nullptr;
        auto stream = std::make_unique<OpenAlStream>(
            m_Context, m_StreamLock, std::move(source),
            [this](OpenAlStream* gone) { std::erase(m_Streams, gone); });
        std::lock_guard<std::mutex> lock(m_StreamLock);
        m_Streams.push_back(stream.get());
        return stream;
    }

    void Update(double) override {
        std::lock_guard<std::mutex> lock(m_StreamLock);
        for (OpenAlStream* stream : m_Streams) stream->Refill();
    }

    void Render(std::span<std::int16_t> stereo) override {
        m_Context.Render(stereo.data(), static_cast<int>(stereo.size() / 2));
    }

    int SampleRate() const override { return m_Context.SampleRate(); }

private:
    // Streams hold about two seconds of sound; feeding them ten times a second from here keeps
    // the music going through frames that take long, such as loading a level.
    void FeedStreams() {
        SetThreadName("sound streams");
        std::unique_lock<std::mutex> lock(m_StreamLock);
        while (!m_Stopping) {
            for (OpenAlStream* stream : m_Streams) stream->Refill();
            m_Wake.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_Stopping; });
        }
        m_Context.Unbind();
    }

    static ALint SourceState(const AlVoice& voice) {
        ALint state = AL_STOPPED;
        alGetSourcei(voice.Name, AL_SOURCE_STATE, &state);
        return state;
    }

    void ApplyGain(const AlVoice& voice) const {
        float gain = IsInRange(voice.Params, m_Listener) ? voice.Params.Gain : 0.0f;
        alSourcef(voice.Name, AL_GAIN, gain);
    }

    static void ApplyPlacement(const AlVoice& voice) {
        if (!voice.Params.Placed) return;
        ALfloat position[3], velocity[3];
        ToAl(voice.Params.Position, position);
        ToAl(voice.Params.Velocity, velocity);
        alSourcefv(voice.Name, AL_POSITION, position);
        alSourcefv(voice.Name, AL_VELOCITY, velocity);
    }

    static void ApplyDistances(const AlVoice& voice) {
        if (!voice.Params.Placed) return;
        alSourcef(voice.Name, AL_REFERENCE_DISTANCE, voice.Params.MinDistance);
        alSourcef(voice.Name, AL_MAX_DISTANCE, voice.Params.MaxDistance);
    }

    OpenAlContext m_Context;
    std::string m_Name;
    SlotTable<AlBuffer> m_Buffers;
    SlotTable<AlVoice> m_Voices;
    AudioListener m_Listener;

    std::mutex m_StreamLock;  // guards the streams and the list of them
    std::vector<OpenAlStream*> m_Streams;
    std::condition_variable m_Wake;
    bool m_Stopping = false;
    std::thread m_Feeder;
};

}  // namespace

AudioDeviceResult OpenAudioDevice() {
    OpenAlContext context = OpenAlContext::OpenDefault();
    if (context.IsOpen()) return {std::make_unique<OpenAlDevice>(std::move(context)), {}};
    std::string message = "Sound is off: " + context.Error() + "; the game plays on in silence";
    std::fprintf(stderr, "%s\n", message.c_str());
    return {CreateSilentAudioDevice(), std::move(message)};
}

std::unique_ptr<LoopbackAudioDevice> OpenLoopbackAudioDevice(int sampleRate, std::string& message) {
    OpenAlContext context = OpenAlContext::OpenLoopback(sampleRate);
    if (!context.IsOpen()) {
        message = context.Error();
        return nullptr;
    }
    return std::make_unique<OpenAlDevice>(std::move(context));
}

}  // namespace w9
