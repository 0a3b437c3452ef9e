#include "audio/music_player.h"

#include <algorithm>
#include <cmath>

#include "audio/sound_effect.h"
#include "core/files/game_folder.h"
#include "core/settings/config.h"
#include "platform/media/audio_file.h"

namespace w9 {

namespace {

bool MusicOn() { return SoundSettings().MusicEnable; }

bool IsQuiet(MusicStreamState state) {
    return state == MusicStreamState::Paused || state == MusicStreamState::Stopped;
}

std::optional<std::filesystem::path> FindMusicFile(const std::string& path) {
    if (path.empty()) return std::nullopt;
    GamePath name(path);
    if (!name.IsValid()) return std::nullopt;
    const GameFolder* folder = GameFolder::Current();
    if (!folder) return std::nullopt;
    return folder->FindFile(name);
}

}  // namespace

MusicRequest MusicRequest::Init() {
    MusicRequest request;
    request.Volume = static_cast<float>(SoundSettings().MusicVolume);
    return request;
}

void MusicStream::SetGain(int hundredthsDb) {
    if (m_Stream) m_Stream->SetVolume(hundredthsDb);
}

void MusicStream::StartFade(float from, float to, float seconds) {
    m_FadeStart = from;
    m_Current = from;
    m_FadeTarget = to;
    m_FadeDuration = seconds;
    double remaining = Remaining();
    if (m_Request.Duration > 0.0 && remaining < seconds) {
        m_FadeDuration = static_cast<float>(std::max(remaining, 0.0));
    }
    m_FadeElapsed = 0.0f;
    m_Fading = true;
}

int MusicStream::Open(const MusicRequest& request, bool start) {
    std::optional<std::filesystem::path> file = FindMusicFile(request.Path);
    if (!file) return 1;
    if (m_Request.State != MusicStreamState::WaitForPlay) {
        bool isNew = !m_Stream || m_Request.Path != request.Path;
        if (isNew) {
            AudioFileResult decoded = OpenAudioFile(*file);
            if (!decoded.Source) return 2;
            m_Stream.reset();
            m_Stream = m_Device.OpenStream(std::move(decoded.Source));
            if (!m_Stream) return 2;
        }
        m_Request.Hold = request.Hold;
        m_Request.State = request.State;
        m_Request.Position = request.Position;
        m_Request.Volume = request.Volume;
        m_Request.FadeInTime = request.FadeInTime;
        m_Request.FadeIn = request.FadeIn;
        m_Request.Path = request.Path;
        m_Request.Duration = m_Stream->Duration();
        if (request.FadeIn) {
            StartFade(-10000.0f, request.Volume, request.FadeInTime);
        } else {
            m_Current = request.Volume;
            m_Fading = false;
        }
    }
    if (!start) {
        m_Request.State = MusicStreamState::WaitForPlay;
        return 0;
    }
    m_Request.State = MusicStreamState::Playing;
    SetGain(static_cast<int>(m_Current));
    m_Stream->Seek(m_Request.Position);
    m_Stream->Play();
    return 0;
}

int MusicStream::FadeOut(float seconds, bool fadeVolume, bool hold) {
    if (!MusicOn()) return 0;
    MusicStreamState state = m_Request.State;
    if (state != MusicStreamState::Playing && state != MusicStreamState::Pausing &&
        state != MusicStreamState::WaitForPlay) {
        return 1;
    }
    if (seconds <= 0.0f && !hold) {
        Pause();
        return 0;
    }
    if (state != MusicStreamState::Playing) return 1;
    m_Request.Hold = hold;
    m_Request.State = MusicStreamState::Pausing;
    m_PauseCountdown = seconds;
    if (fadeVolume) StartFade(m_Current, -10000.0f, seconds);
    return 0;
}

void MusicStream::FadeOutAgain(float seconds) {
    m_Request.Hold = false;
    m_PauseCountdown = seconds;
    StartFade(m_Current, -10000.0f, seconds);
}

void MusicStream::FadeTo(float target, float seconds) { StartFade(m_Current, target, seconds); }

void MusicStream::Retarget(float volume) {
    float change = volume - m_Request.Volume;
    m_Request.Volume = volume;
    if (!m_Fading) {
        FadeTo(volume, 0.5f);
        return;
    }
    float louder = m_FadeTarget > m_FadeStart ? m_FadeTarget + change : m_FadeStart + change;
    float left = m_FadeDuration - m_FadeElapsed;
    StartFade(m_Current, louder, left);
}

void MusicStream::Update(float dt, const std::function<bool()>& trackEnding) {
    MusicStreamState state = m_Request.State;
    if (state != MusicStreamState::Playing && state != MusicStreamState::Pausing) return;
    double oldPosition = m_Request.Position;
    if (m_Stream) m_Request.Position = m_Stream->Position();
    if (state == MusicStreamState::Playing && m_Request.Duration > 0.0) {
        bool endingNow = m_Request.Duration - m_Request.Position < 0.5;
        bool endingBefore = m_Request.Duration - oldPosition < 0.5;
        if (endingNow && !endingBefore && trackEnding) trackEnding();
    }
    if (m_Fading) {
        if (m_FadeElapsed + dt > m_FadeDuration) m_FadeElapsed = m_FadeDuration;
        float low = std::min(m_FadeStart, m_FadeTarget);
        float span = std::fabs(m_FadeTarget - m_FadeStart);
        // A fade over no time or between equal volumes is at its target at once.
        if (m_FadeDuration <= 0.0f || span <= 0.0f) {
            m_Current = m_FadeTarget;
        } else {
            float linear =
                m_FadeStart + (m_FadeTarget - m_FadeStart) * m_FadeElapsed / m_FadeDuration;
            m_Current = low + span * std::log(1.0f + (linear - low) * 999.0f / span) / 6.9077f;
        }
        SetGain(static_cast<int>(m_Current));
        m_FadeElapsed += dt;
        if (m_FadeElapsed >= m_FadeDuration) {
            m_FadeElapsed = m_FadeDuration;
            m_Fading = false;
        }
    }
    if (m_Request.State == MusicStreamState::Pausing) {
        m_PauseCountdown -= dt;
        if (m_PauseCountdown <= 0.0f && !m_Request.Hold) Pause();
    }
}

bool MusicStream::PumpEvents() {
    if (!m_Stream || !m_Stream->TakeEnded()) return false;
    MusicStreamState state = m_Request.State;
    if (!m_Request.Hold && state != MusicStreamState::Pausing) {
        m_Stream->Seek(0.0);
        m_Request.Position = 0.0;
        return false;
    }
    if (state == MusicStreamState::Playing || state == MusicStreamState::Pausing ||
        state == MusicStreamState::WaitForPlay) {
        Pause();
        return true;
    }
    return false;
}

void MusicStream::Stop() {
    m_Request.State = MusicStreamState::Stopped;
    m_Request.Position = 0.0;
    if (m_Stream) m_Stream->Stop();
}

void MusicStream::Pause() {
    m_Request.State = MusicStreamState::Paused;
    if (m_Stream) {
        m_Stream->Pause();
        m_Request.Position = m_Stream->Position();
    }
}

void MusicStream::Seek(double seconds) {
    if (m_Stream) m_Stream->Seek(seconds);
}

MusicPlayer::MusicPlayer(AudioDevice& device)
    : m_Streams{MusicStream(device), MusicStream(device)}, m_OneShot(device) {
    m_Volume = SoundSettings().MusicVolume;
}

void MusicPlayer::StartWaiting() {
    if (Current().State() == MusicStreamState::WaitForPlay && IsQuiet(Other().State())) {
        MusicRequest pending = Current().Request();
        Current().Open(pending, true);
    }
}

int MusicPlayer::Play(const MusicRequest& request) {
    if (!MusicOn()) return 0;
    bool start = Other().State() != MusicStreamState::Pausing;
    return Current().Open(request, start);
}

int MusicPlayer::FadeOutCurrent(float seconds, bool fadeVolume, bool hold) {
    int result = Current().FadeOut(seconds, fadeVolume, hold);
    if (result == 0) m_Current = 1 - m_Current;
    return result;
}

void MusicPlayer::SetVolume(int volume, bool fade) {
    if (!fade) {
        m_Volume = volume;
        for (MusicStream& stream : m_Streams) stream.SetGain(volume);
        return;
    }
    Current().Retarget(static_cast<float>(volume));
}

void MusicPlayer::StopAll() {
    for (MusicStream& stream : m_Streams) stream.Stop();
}

void MusicPlayer::Update(float dt) {
    m_OneShot.PumpEvents();
    if (!MusicOn()) return;
    for (MusicStream& stream : m_Streams) {
        if (stream.PumpEvents()) StartWaiting();
    }
    StartWaiting();
    for (MusicStream& stream : m_Streams) stream.Update(dt, TrackEnding);
}

void MusicPlayer::FadeAllOut(float seconds) {
    for (MusicStream& stream : m_Streams) {
        switch (stream.State()) {
            case MusicStreamState::Pausing: stream.FadeOutAgain(seconds); break;
            case MusicStreamState::WaitForPlay: stream.SetState(MusicStreamState::Stopped); break;
            case MusicStreamState::Playing: stream.FadeOut(seconds, true, false); break;
            default: break;
        }
    }
}

void MusicPlayer::PlayOneShot(const std::string& path) {
    const Config& config = SoundSettings();
    if (!config.AmbientSoundEnable || m_OneShot.State() == MusicStreamState::Playing) return;
    MusicRequest request;
    request.Path = path;
    request.Volume = static_cast<float>(config.AmbientSoundVolume) * 0.85f;
    request.FadeIn = false;
    request.Hold = true;
    m_OneShot.Open(request, true);
}

void MusicPlayer::SeekCurrent(double seconds) { Current().Seek(seconds); }

void MusicPlayer::SetStreamVolume(int volume, int which) {
    if (which == 0) Current().SetGain(volume);
    if (which == 1) Other().SetGain(volume);
}

}  // namespace w9
