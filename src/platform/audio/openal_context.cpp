#include "platform/audio/openal_context.h"

#include <AL/alext.h>
#include <dlfcn.h>

#include <cstdlib>
#include <mutex>
#include <utility>

#include "platform/audio/audio_device.h"

namespace w9 {
namespace {

// Sources enough for the whole voice pool (placed voices are mono) and the streams beside it.
constexpr ALCint MonoSources = MaxVoices + 16;
constexpr ALCint StereoSources = 16;

using LoopbackOpenFunction = ALCdevice*(ALC_APIENTRY*)(const ALCchar*);
using RenderFunction = void(ALC_APIENTRY*)(ALCdevice*, ALCvoid*, ALCsizei);

using SetThreadContextFunction = ALCboolean(ALC_APIENTRY*)(ALCcontext*);
using GetThreadContextFunction = ALCcontext*(ALC_APIENTRY*)();

template <class F>
F LoadAlc(ALCdevice* device, const char* name) {
    return reinterpret_cast<F>(alcGetProcAddress(device, name));
}

// Each thread has its own current context where OpenAL offers it, so that a stream can be fed on
// a thread of its own while the game binds the context on the main thread.
struct ThreadContext {
    SetThreadContextFunction Set = nullptr;
    GetThreadContextFunction Get = nullptr;

    static const ThreadContext& Functions() {
        static const ThreadContext functions = [] {
            ThreadContext loaded;
            if (alcIsExtensionPresent(nullptr, "ALC_EXT_thread_local_context")) {
                loaded.Set = LoadAlc<SetThreadContextFunction>(nullptr, "alcSetThreadContext");
                loaded.Get = LoadAlc<GetThreadContextFunction>(nullptr, "alcGetThreadContext");
            }
            if (!loaded.Set || !loaded.Get) loaded = {};
            return loaded;
        }();
        return functions;
    }
};

// The sound libraries report every back end they try on standard error; on a machine without a
// sound card that is a page of noise before the one line that matters (the caller's). OpenAL Soft
// keeps quiet when its log level is 0 (unless the user asked for a level), and the ALSA library
// that it loads on its own takes a handler for its errors.
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void QuietSoundLibraries() {
    static std::once_flag once;
    std::call_once(once, [] {
        setenv("ALSOFT_LOGLEVEL", "0", 0);
        // Kept open for the whole run, so that OpenAL finds this same instance with the handler.
        void* alsa = dlopen("libasound.so.2", RTLD_NOW);
        if (!alsa) return;
        auto set = reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
        if (set) set(IgnoreAlsaError);
    });
}

}  // namespace

OpenAlContext OpenAlContext::OpenDefault() {
    QuietSoundLibraries();
    OpenAlContext context;
    context.m_Device = alcOpenDevice(nullptr);
    if (!context.m_Device) {
        context.m_Error = "no sound device could be opened";
        return context;
    }
    const ALCint attributes[] = {ALC_MONO_SOURCES, MonoSources, ALC_STEREO_SOURCES, StereoSources,
                                 0};
    context.CreateContext(attributes);
    return context;
}

OpenAlContext OpenAlContext::OpenLoopback(int sampleRate) {
    QuietSoundLibraries();
    OpenAlContext context;
    context.m_Loopback = true;
    context.m_SampleRate = sampleRate;
    auto open = LoadAlc<LoopbackOpenFunction>(nullptr, "alcLoopbackOpenDeviceSOFT");
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") || !open) {
        context.m_Error = "OpenAL has no loopback device";
        return context;
    }
    context.m_Device = open(nullptr);
    if (!context.m_Device) {
        context.m_Error = "the loopback device could not be opened";
        return context;
    }
    // Plain panning, without head-related filters, so that what is rendered is predictable.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_SHORT_SOFT,
                                 ALC_FREQUENCY,
                                 sampleRate,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 ALC_MONO_SOURCES,
                                 MonoSources,
                                 ALC_STEREO_SOURCES,
                                 StereoSources,
                                 0};
    context.CreateContext(attributes);
    return context;
}

bool OpenAlContext::CreateContext(const ALCint* attributes) {
    m_Context = alcCreateContext(m_Device, attributes);
    if (!m_Context) {
        m_Error = "the sound device refused a context";
        alcCloseDevice(m_Device);
        m_Device = nullptr;
        return false;
    }
    Bind();
    if (!m_Loopback) {
        ALCint frequency = 0;
        alcGetIntegerv(m_Device, ALC_FREQUENCY, 1, &frequency);
        m_SampleRate = frequency;
    }
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    return true;
}

OpenAlContext::OpenAlContext(OpenAlContext&& other) noexcept
    : m_Device(std::exchange(other.m_Device, nullptr)),
      m_Context(std::exchange(other.m_Context, nullptr)),
      m_Loopback(other.m_Loopback),
      m_SampleRate(other.m_SampleRate),
      m_Error(std::move(other.m_Error)) {}

OpenAlContext::~OpenAlContext() {
    if (m_Context) {
        Unbind();
        if (alcGetCurrentContext() == m_Context) alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_Context);
    }
    if (m_Device) alcCloseDevice(m_Device);
}

std::string OpenAlContext::DeviceName() const {
    if (!m_Device) return {};
    const ALCchar* name = alcGetString(m_Device, ALC_DEVICE_SPECIFIER);
    return name ? name : "";
}

void OpenAlContext::Bind() const {
    if (!m_Context) return;
    const ThreadContext& thread = ThreadContext::Functions();
    if (thread.Set) {
        if (thread.Get() != m_Context) thread.Set(m_Context);
    } else if (alcGetCurrentContext() != m_Context) {
        alcMakeContextCurrent(m_Context);
    }
}

void OpenAlContext::Unbind() const {
    const ThreadContext& thread = ThreadContext::Functions();
    if (m_Context && thread.Set && thread.Get() == m_Context) thread.Set(nullptr);
}

void OpenAlContext::Render(ALshort* stereo, int frames) const {
    static const auto render = LoadAlc<RenderFunction>(nullptr, "alcRenderSamplesSOFT");
    if (!m_Loopback || !m_Device || !render || frames <= 0) return;
    render(m_Device, stereo, frames);
}

}  // namespace w9
