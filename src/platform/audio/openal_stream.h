// A stream on the OpenAL device: a source fed from a queue of buffers that the device's frame
// update refills from the PCM source, about two seconds ahead of what is heard.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/audio_stream.h"
#include "platform/audio/openal_context.h"
#include "platform/audio/pcm_source.h"

namespace w9 {

// Its calls take the device's stream lock, since the device may feed it from a thread of its own.
class OpenAlStream final : public AudioStream {
public:
    // Calls forget with itself, under the lock, when it is destroyed.
    OpenAlStream(const OpenAlContext& context, std::mutex& lock, std::unique_ptr<PcmSource> source,
                 std::function<void(OpenAlStream*)> forget);
    ~OpenAlStream() override;

    void Play() override;
    void Pause() override;
    void Stop() override;
    void Seek(double seconds) override;
    StreamState State() const override;
    double Position() const override;
    double Duration() const override { return m_Source->Duration(); }
    void SetGain(float gain) override;
    bool TakeEnded() override;

    // With the stream lock held: queues what has been played again with new sound, and notices
    // the end.
    void Refill();
    // With the stream lock held, when the device is closing: gives back its OpenAL objects and
    // keeps still from now on.
    void Detach();

private:
    static constexpr int BufferCount = 8;

    void Restart(double seconds);
    void Unqueue(bool all);
    void QueueMore();
    bool IsSourcePlaying() const;
    // Makes the device's context current; false once the device is gone.
    bool Bind() const;
    // The stream lock, or none once the device is gone.
    std::unique_lock<std::mutex> Lock() const;

    const OpenAlContext* m_Context;  // null once the device is gone
    std::mutex* m_Lock;              // the same
    std::unique_ptr<PcmSource> m_Source;
    std::function<void(OpenAlStream*)> m_Forget;
    ALuint m_Name = 0;
    std::array<ALuint, BufferCount> m_Buffers{};
    std::vector<ALuint> m_FreeBuffers;
    std::vector<ALsizei> m_QueuedFrames;  // frames in each queued buffer, oldest first
    std::vector<std::int16_t> m_Scratch;
    std::int64_t m_StartFrame = 0;  // frame of the source at which the oldest queued buffer starts
    bool m_SourceDone = false;
    StreamState m_State = StreamState::Stopped;
    bool m_Ended = false;
};

}  // namespace w9
