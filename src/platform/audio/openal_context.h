// An open OpenAL Soft device with its one context, shared by the sound device's voices and its
// streams, and the change from the game's left-handed space to OpenAL's right-handed one.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#include <string>

#include "core/math/vector.h"

namespace w9 {

class OpenAlContext {
public:
    // A device on the system's default output, or a loopback device that renders 16-bit stereo
    // into memory at that rate. IsOpen() tells whether it worked; Error() why not.
    static OpenAlContext OpenDefault();
    static OpenAlContext OpenLoopback(int sampleRate);

    OpenAlContext(OpenAlContext&& other) noexcept;
    OpenAlContext& operator=(OpenAlContext&&) = delete;
    ~OpenAlContext();

    bool IsOpen() const { return m_Context != nullptr; }
    const std::string& Error() const { return m_Error; }
    std::string DeviceName() const;
    bool IsLoopback() const { return m_Loopback; }
    int SampleRate() const { return m_SampleRate; }

    // Makes this context the current one of the calling thread, for the calls that follow; cheap
    // when it already is.
    void Bind() const;
    // The calling thread lets go of the context (a thread that bound it does so before it ends).
    void Unbind() const;
    // Loopback devices only: mixes that many frames into the given interleaved stereo samples.
    void Render(ALshort* stereo, int frames) const;

private:
    OpenAlContext() = default;
    bool CreateContext(const ALCint* attributes);

    ALCdevice* m_Device = nullptr;
    ALCcontext* m_Context = nullptr;
    bool m_Loopback = false;
    int m_SampleRate = 0;
    std::string m_Error;
};

// OpenAL looks down -z with x to the right; the game looks down +z.
inline void ToAl(const Vector3& v, ALfloat out[3]) {
    out[0] = v.X;
    out[1] = v.Y;
    out[2] = -v.Z;
}

}  // namespace w9
