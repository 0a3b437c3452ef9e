// Sound effects as the game plays them: the cache that reads each wave once and keeps one device
// buffer per wave and kind (flat or placed) shared by all its plays, and the instance of one
// play, a voice on that buffer with its place in the world.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "audio/wave_file.h"
#include "core/math/vector.h"
#include "platform/audio/audio_device.h"

namespace w9 {

struct Config;

// The sound settings of the installed configuration, or the defaults without one.
const Config& SoundSettings();
// "Sounds\\" followed by the name.
std::string SoundPath(std::string_view name);

class SoundCache {
public:
    explicit SoundCache(AudioDevice& device) : m_Device(device) {}
    ~SoundCache();
    SoundCache(const SoundCache&) = delete;
    SoundCache& operator=(const SoundCache&) = delete;

    AudioDevice& Device() { return m_Device; }

    // The wave at the path (compared byte for byte), read on the first request and kept, a wave
    // that could not be read too, so that a missing sound is looked up once. Null when it could
    // not be read or the path leaves the game folder.
    const WaveFile* FindWave(const std::string& path);
    // The one buffer of the wave for that use; none for a wave the device cannot play.
    AudioBufferId GetBuffer(const std::string& path, bool placed);

    std::size_t Size() const { return m_Entries.size(); }
    // How many waves each cell of the lookup table holds.
    std::vector<std::size_t> CellSizes() const;

private:
    struct Entry {
        std::optional<WaveFile> Wave;
        AudioBufferId Plain;
        AudioBufferId Positional;
    };
    Entry& Load(const std::string& path);

    AudioDevice& m_Device;
    std::unordered_map<std::string, Entry> m_Entries;
};

// What the playing sounds need to know of the frame.
struct SoundFrame {
    bool MainHud = false;
    // The game clock's speed factor, for sounds that follow it.
    float GameSpeed = 1.0f;
};

// One play of a sound; its voice ends with it.
class SoundInstance {
public:
    // A 3D instance is placed in the world; with followsGameSpeed its pitch follows the clock.
    SoundInstance(SoundCache& cache, const std::string& path, bool is3D, bool followsGameSpeed);
    ~SoundInstance();
    SoundInstance(const SoundInstance&) = delete;
    SoundInstance& operator=(const SoundInstance&) = delete;

    bool HasSound() const { return static_cast<bool>(m_Voice); }
    // The wave's path below the game folder.
    const std::string& Path() const { return m_Path; }
    bool Is3D() const { return m_Is3D; }
    int SampleRate() const { return m_SampleRate; }
    VoiceId Voice() const { return m_Voice; }

    Vector3 Position;
    float MinDistance = 1.0f;
    float MaxDistance = 1.0f;
    bool Looping = false;

    // Places a 3D voice at the position with the distances.
    void ApplyPlacement();
    void Play();
    // Holds the sound where it is; Play resumes it.
    void Pause();
    void SetVolume(int hundredthsDb);
    bool IsPlaying() const;
    // Moves a 3D sound.
    void SetPosition(Vector3 point);
    // The frame step: false once a sound that does not loop has ended.
    bool Update(const SoundFrame& frame);

private:
    AudioDevice& m_Device;
    std::string m_Path;
    VoiceId m_Voice;
    bool m_Is3D = false;
    bool m_FollowsGameSpeed = false;
    int m_SampleRate = 0;
};

}  // namespace w9
