#include "audio/sound_effect.h"

#include <algorithm>

#include "core/base/installed.h"
#include "core/files/game_path.h"
#include "core/files/resource_file.h"
#include "core/settings/config.h"

namespace w9 {

const Config& SoundSettings() {
    static const Config defaults;
    const Config* config = Installed<Config>::Find();
    return config ? *config : defaults;
}

std::string SoundPath(std::string_view name) { return "Sounds\\" + std::string(name); }

std::vector<std::size_t> SoundCache::CellSizes() const {
    std::vector<std::size_t> cells(m_Entries.bucket_count());
    for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = m_Entries.bucket_size(i);
    return cells;
}

SoundCache::~SoundCache() {
    for (auto& [path, entry] : m_Entries) {
        m_Device.DestroyBuffer(entry.Plain);
        m_Device.DestroyBuffer(entry.Positional);
    }
}

SoundCache::Entry& SoundCache::Load(const std::string& path) {
    auto found = m_Entries.find(path);
    if (found != m_Entries.end()) return found->second;
    Entry& entry = m_Entries[path];
    // A name from data or a script must not reach outside the game's folders.
    if (!GamePath(path).IsValid()) return entry;
    // The resource may be the stand-by sound of a missing one: read what was found.
    std::unique_ptr<ResourceFile> resource = OpenResource(path);
    if (!resource || !resource->Found()) return entry;
    std::optional<std::vector<std::uint8_t>> bytes = resource->ReadBytes();
    if (bytes) entry.Wave = ReadWave(*bytes);
    return entry;
}

const WaveFile* SoundCache::FindWave(const std::string& path) {
    Entry& entry = Load(path);
    return entry.Wave ? &*entry.Wave : nullptr;
}

AudioBufferId SoundCache::GetBuffer(const std::string& path, bool placed) {
    Entry& entry = Load(path);
    if (!entry.Wave || !entry.Wave->IsPlayable()) return {};
    AudioBufferId& buffer = placed ? entry.Positional : entry.Plain;
    if (!buffer) {
        buffer = m_Device.CreateBuffer(entry.Wave->Format, entry.Wave->Samples,
                                       placed ? BufferUse::Positional : BufferUse::Plain);
    }
    return buffer;
}

SoundInstance::SoundInstance(SoundCache& cache, const std::string& path, bool is3D,
                             bool followsGameSpeed)
    : m_Device(cache.Device()), m_Path(path), m_Is3D(is3D), m_FollowsGameSpeed(followsGameSpeed) {
    if (const WaveFile* wave = cache.FindWave(path)) m_SampleRate = wave->Format.SampleRate;
    if (AudioBufferId buffer = cache.GetBuffer(path, is3D)) m_Voice = m_Device.CreateVoice(buffer);
}

SoundInstance::~SoundInstance() { m_Device.DestroyVoice(m_Voice); }

void SoundInstance::ApplyPlacement() {
    if (!m_Is3D || !m_Voice) return;
    m_Device.SetDistances(m_Voice, MinDistance, MaxDistance);
    m_Device.SetPosition(m_Voice, Position);
}

void SoundInstance::Play() { m_Device.Play(m_Voice, Looping); }

void SoundInstance::Pause() { m_Device.Pause(m_Voice); }

void SoundInstance::SetVolume(int hundredthsDb) { m_Device.SetVolume(m_Voice, hundredthsDb); }

bool SoundInstance::IsPlaying() const {
    return m_Device.Status(m_Voice).State == VoiceState::Playing;
}

void SoundInstance::SetPosition(Vector3 point) {
    if (!m_Is3D) return;
    Position = point;
    m_Device.SetPosition(m_Voice, point);
}

bool SoundInstance::Update(const SoundFrame& frame) {
    if (!m_Voice) return true;
    if (!Looping && m_Device.Status(m_Voice).State == VoiceState::Stopped) return false;
    if (frame.MainHud && m_FollowsGameSpeed) {
        float hz = static_cast<float>(m_SampleRate) * frame.GameSpeed;
        m_Device.SetFrequency(m_Voice, std::clamp(static_cast<int>(hz), 100, 100000));
    }
    return true;
}

}  // namespace w9
