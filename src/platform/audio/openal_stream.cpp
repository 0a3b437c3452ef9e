#include "platform/audio/openal_stream.h"

#include <algorithm>
#include <utility>

namespace w9 {

OpenAlStream::OpenAlStream(const OpenAlContext& context, std::mutex& lock,
                           std::unique_ptr<PcmSource> source,
                           std::function<void(OpenAlStream*)> forget)
    : m_Context(&context), m_Lock(&lock), m_Source(std::move(source)), m_Forget(std::move(forget)) {
    m_Context->Bind();
    alGenSources(1, &m_Name);
    alGenBuffers(BufferCount, m_Buffers.data());
    m_FreeBuffers.assign(m_Buffers.begin(), m_Buffers.end());
    alSourcei(m_Name, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(m_Name, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcei(m_Name, AL_LOOPING, AL_FALSE);
    // A quarter of a second per buffer.
    int frames = std::max(1024, m_Source->SampleRate() / 4);
    m_Scratch.resize(static_cast<std::size_t>(frames * m_Source->Channels()));
}

OpenAlStream::~OpenAlStream() {
    std::unique_lock<std::mutex> lock = Lock();
    if (!lock) return;
    m_Forget(this);
    Detach();
}

void OpenAlStream::Detach() {
    if (!Bind()) return;
    alSourceStop(m_Name);
    alSourcei(m_Name, AL_BUFFER, 0);
    alDeleteSources(1, &m_Name);
    alDeleteBuffers(BufferCount, m_Buffers.data());
    m_Context = nullptr;
    m_Lock = nullptr;
    m_QueuedFrames.clear();
    if (m_State != StreamState::Ended) m_State = StreamState::Stopped;
}

std::unique_lock<std::mutex> OpenAlStream::Lock() const {
    return m_Lock ? std::unique_lock<std::mutex>(*m_Lock) : std::unique_lock<std::mutex>();
}

bool OpenAlStream::Bind() const {
    if (!m_Context) return false;
    m_Context->Bind();
    return true;
}

void OpenAlStream::Play() {
    std::unique_lock<std::mutex> lock = Lock();
    if (!Bind()) return;
    if (m_State == StreamState::Ended) Restart(0.0);
    if (m_QueuedFrames.empty()) QueueMore();
    m_State = StreamState::Playing;
    if (!m_QueuedFrames.empty()) alSourcePlay(m_Name);
}

void OpenAlStream::Pause() {
    std::unique_lock<std::mutex> lock = Lock();
    if (m_State != StreamState::Playing || !Bind()) return;
    alSourcePause(m_Name);
    m_State = StreamState::Paused;
}

void OpenAlStream::Stop() {
    std::unique_lock<std::mutex> lock = Lock();
    if (!Bind()) return;
    Restart(0.0);
    m_State = StreamState::Stopped;
}

void OpenAlStream::Seek(double seconds) {
    std::unique_lock<std::mutex> lock = Lock();
    if (!Bind()) return;
    double duration = Duration();
    if (duration > 0.0) seconds = std::min(seconds, duration);
    Restart(std::max(seconds, 0.0));
    if (m_State == StreamState::Ended) m_State = StreamState::Playing;
    if (m_State == StreamState::Playing) {
        QueueMore();
        if (!m_QueuedFrames.empty()) alSourcePlay(m_Name);
    }
}

double OpenAlStream::Position() const {
    std::unique_lock<std::mutex> lock = Lock();
    if (m_State == StreamState::Ended) return std::max(Duration(), 0.0);
    std::int64_t frame = m_StartFrame;
    if (!Bind()) return static_cast<double>(frame) / m_Source->SampleRate();
    if (m_State == StreamState::Playing && !IsSourcePlaying()) {
        // Ran dry: everything queued has been heard, and the source's offset reads 0.
        for (ALsizei queued : m_QueuedFrames) frame += queued;
    } else {
        ALint offset = 0;
        alGetSourcei(m_Name, AL_SAMPLE_OFFSET, &offset);
        frame += offset;
    }
    return static_cast<double>(frame) / m_Source->SampleRate();
}

void OpenAlStream::SetGain(float gain) {
    std::unique_lock<std::mutex> lock = Lock();
    if (!Bind()) return;
    alSourcef(m_Name, AL_GAIN, std::max(gain, 0.0f));
}

StreamState OpenAlStream::State() const {
    std::unique_lock<std::mutex> lock = Lock();
    return m_State;
}

bool OpenAlStream::TakeEnded() {
    std::unique_lock<std::mutex> lock = Lock();
    return std::exchange(m_Ended, false);
}

void OpenAlStream::Refill() {
    if (m_State != StreamState::Playing || !Bind()) return;
    Unqueue(false);
    QueueMore();
    if (IsSourcePlaying()) return;
    if (!m_QueuedFrames.empty()) {
        // It ran dry before this refill came: go on where it stopped.
        alSourcePlay(m_Name);
    } else if (m_SourceDone) {
        m_State = StreamState::Ended;
        m_Ended = true;
    }
}

void OpenAlStream::Restart(double seconds) {
    alSourceStop(m_Name);
    Unqueue(true);
    // A source that cannot seek goes on from where its unheard sound was dropped.
    if (m_Source->Seek(seconds)) {
        m_StartFrame = static_cast<std::int64_t>(seconds * m_Source->SampleRate());
        m_SourceDone = false;
    }
}

void OpenAlStream::Unqueue(bool all) {
    ALint processed = static_cast<ALint>(m_QueuedFrames.size());
    if (all)
        alSourceStop(m_Name);
    else
        alGetSourcei(m_Name, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed && !m_QueuedFrames.empty(); ++i) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(m_Name, 1, &buffer);
        m_FreeBuffers.push_back(buffer);
        m_StartFrame += m_QueuedFrames.front();
        m_QueuedFrames.erase(m_QueuedFrames.begin());
    }
    if (all) alSourcei(m_Name, AL_BUFFER, 0);
}

void OpenAlStream::QueueMore() {
    int channels = m_Source->Channels();
    ALenum format = channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    while (!m_SourceDone && !m_FreeBuffers.empty()) {
        std::size_t frames = m_Source->Read(m_Scratch);
        if (frames < m_Scratch.size() / static_cast<std::size_t>(channels)) m_SourceDone = true;
        if (frames == 0) break;
        ALuint buffer = m_FreeBuffers.back();
        m_FreeBuffers.pop_back();
        alBufferData(buffer, format, m_Scratch.data(),
                     static_cast<ALsizei>(frames * static_cast<std::size_t>(channels) * 2),
                     m_Source->SampleRate());
        alSourceQueueBuffers(m_Name, 1, &buffer);
        m_QueuedFrames.push_back(static_cast<ALsizei>(frames));
    }
}

bool OpenAlStream::IsSourcePlaying() const {
    ALint state = AL_STOPPED;
    alGetSourcei(m_Name, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

}  // namespace w9
