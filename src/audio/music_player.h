// Plays the game's music files: two music streams, one of them current (a new track opens on the
// current stream while the other may still fade out or hold a paused track to resume later), and
// a third stream for sounds played once from a file. Volumes fade frame by frame on a
// logarithmic curve; a track loops at its end unless it was told to stop there, and the music
// manager hears when a playing track is about to end.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/audio/audio_device.h"

namespace w9 {

enum class MusicStreamState : int {
    Uninitialize = 0,
    Stopped = 1,
    Paused = 2,
    Pausing = 3,  // fading out, or held until the track ends
    WaitForPlay = 4,
    Playing = 5,
};

struct MusicRequest {
    // A fade-out does not end in a pause, and the end of the file pauses instead of looping.
    bool Hold = false;
    MusicStreamState State = MusicStreamState::Stopped;
    double Position = 0.0;  // seconds
    double Duration = 0.0;  // seconds; known once a stream opened the file
    float Volume = 0.0f;    // hundredths of a decibel
    float FadeInTime = 0.0f;
    bool FadeIn = true;
    // Relative to the game folder (the data root first).
    std::string Path;

    // Stopped at 0, the settings' music volume, fading in over no time.
    static MusicRequest Init();
};

class MusicStream {
public:
    explicit MusicStream(AudioDevice& device) : m_Device(device) {}

    // 0 on success, 1 when the path is empty, leaves the game folder or names no file, 2 when
    // the file cannot be decoded.
    int Open(const MusicRequest& request, bool start);
    // 0 accepted, 1 refused.
    int FadeOut(float seconds, bool fadeVolume, bool hold);
    void FadeTo(float target, float seconds);
    // A stream already pausing fades out again over the time, and pauses after it.
    void FadeOutAgain(float seconds);
    // Re-aims a running fade or starts one towards the new volume.
    void Retarget(float volume);
    void Update(float dt, const std::function<bool()>& trackEnding);
    // Handles the end of the track; true when it paused the stream.
    bool PumpEvents();
    void Stop();
    void Pause();
    void Seek(double seconds);
    void SetGain(int hundredthsDb);

    MusicStreamState State() const { return m_Request.State; }
    void SetState(MusicStreamState state) { m_Request.State = state; }
    // The live request: state, position, volume, the loaded file.
    const MusicRequest& Request() const { return m_Request; }
    float CurrentVolume() const { return m_Current; }
    bool IsFading() const { return m_Fading; }
    double Remaining() const { return m_Request.Duration - m_Request.Position; }

private:
    void StartFade(float from, float to, float seconds);

    AudioDevice& m_Device;
    std::unique_ptr<AudioStream> m_Stream;
    MusicRequest m_Request;
    float m_PauseCountdown = 0.0f;
    float m_FadeStart = -10000.0f;
    float m_FadeTarget = -10000.0f;
    float m_Current = -10000.0f;
    float m_FadeDuration = 0.0f;
    float m_FadeElapsed = 0.0f;
    bool m_Fading = false;
};

class MusicPlayer {
public:
    explicit MusicPlayer(AudioDevice& device);

    // Told when a playing track has less than half a second left; answers whether it acted.
    std::function<bool()> TrackEnding;

    int Play(const MusicRequest& request);
    int FadeOutCurrent(float seconds, bool fadeVolume, bool hold);
    void SetVolume(int volume, bool fade);
    float GetVolume() const { return static_cast<float>(m_Volume); }
    void StopAll();
    void Update(float dt);
    void FadeAllOut(float seconds);
    // Plays a file once on the third stream, when ambient sound is on and it is free.
    void PlayOneShot(const std::string& path);
    void SeekCurrent(double seconds);
    void SetStreamVolume(int volume, int which);
    const MusicRequest& GetCurrentRequest() const { return Current().Request(); }

    int CurrentIndex() const { return m_Current; }
    MusicStream& Stream(int index) { return m_Streams[index]; }
    MusicStream& Current() { return m_Streams[m_Current]; }
    const MusicStream& Current() const { return m_Streams[m_Current]; }
    MusicStream& Other() { return m_Streams[1 - m_Current]; }
    MusicStream& OneShot() { return m_OneShot; }

private:
    void StartWaiting();

    std::array<MusicStream, 2> m_Streams;
    MusicStream m_OneShot;
    int m_Current = 0;
    int m_Volume = 0;
};

}  // namespace w9
