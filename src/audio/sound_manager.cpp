#include "audio/sound_manager.h"

#include <algorithm>
#include <climits>

#include <fmt/format.h>

#include "core/base/log.h"
#include "core/files/file_io.h"
#include "core/settings/config.h"
#include "scene/effects/effect_world.h"

namespace w9 {

namespace {

bool IsGameScreen(ScreenId screen) {
    return screen == ScreenId::MainHud || screen == ScreenId::MultiplayerCountdown ||
           screen == ScreenId::ReplayPanel;
}

int CategoryIndex(SoundCategory category) { return static_cast<int>(category); }

// A sound that plays to its end and is forgotten: an entry of the effect world.
class SoundEffect final : public Effect {
public:
    SoundEffect(std::unique_ptr<SoundInstance> instance, const SoundFrame& frame)
        : m_Instance(std::move(instance)), m_Frame(frame) {}

    bool Update(float) override { return !m_Instance || m_Instance->Update(m_Frame); }
    void Leave(bool) override { m_Instance.reset(); }
    int SetPosition(const Vector3& point) override {
        if (m_Instance) m_Instance->SetPosition(point);
        return 0;
    }
    SoundInstance* Instance() { return m_Instance.get(); }

private:
    std::unique_ptr<SoundInstance> m_Instance;
    const SoundFrame& m_Frame;
};

}  // namespace

SoundManager::SoundManager(SoundCache& cache, EffectWorld* effects)
    : m_Cache(cache), m_World(effects) {
    ApplyVolumes();
}

SoundManager::~SoundManager() {
    // The voices go with the device: no entry may keep one.
    if (!m_World) return;
    for (std::int32_t serial : m_Effects) {
        EffectHandle handle{serial};
        m_World->Remove(handle);
    }
}

void SoundManager::ApplyVolumes() {
    const Config& config = SoundSettings();
    int fx = static_cast<int>(config.FXSoundVolume);
    m_DefaultVolumes = {config.AmbientSoundVolume, fx, fx, config.AmbientSoundVolume,
                        config.AmbientSoundVolume};
    for (int i = 0; i < SoundCategoryCount; ++i) {
        m_Categories[i].Volume = m_DefaultVolumes[i];
        for (Slot& slot : m_Categories[i].Slots) {
            if (slot.Instance) slot.Instance->SetVolume(m_Categories[i].Volume);
        }
    }
}

bool SoundManager::IsCategoryEnabled(int category) const {
    if (m_ForceEnabled) return true;
    const SoundConditions& c = Conditions;
    switch (category) {
        case 0: return IsGameScreen(c.Screen) && !c.Loading;
        case 2: return IsGameScreen(c.Screen) && !c.Paused && !c.Loading;
        case 3: return !c.Loading;
        default: return true;
    }
}

bool SoundManager::IsMuted(SoundCategory category) const {
    return m_Categories[CategoryIndex(category)].Muted;
}

int SoundManager::Volume(SoundCategory category) const {
    return m_Categories[CategoryIndex(category)].Volume;
}

std::string SoundManager::DumpText(std::string_view dateTime) const {
    std::string text = std::string(dateTime) + "\n";
    for (int i = 0; i < SoundCategoryCount; ++i) {
        const CategoryList& list = m_Categories[i];
        text +=
            fmt::format("List: {}  Stopped: {}, Volume: {}\n", i, list.Muted ? 1 : 0, list.Volume);
    }
    return text + "\n";
}

bool SoundManager::Dump(std::string_view dateTime) const {
    GamePath path("SoundMgrInfo.Dump");
    std::string text;
    if (std::optional<std::vector<std::uint8_t>> old = ReadGameFile(path)) {
        text.assign(old->begin(), old->end());
    }
    text += DumpText(dateTime);
    if (std::optional<FileError> error = WriteGameFile(path, text)) {
        LogMessage(LogLevel::Serious, "SoundMgrInfo.Dump: {}", error->Text());
        return false;
    }
    return true;
}

std::size_t SoundManager::Count(SoundCategory category) const {
    return m_Categories[CategoryIndex(category)].Slots.size();
}

SoundHandle SoundManager::Play(std::unique_ptr<SoundInstance> instance, SoundCategory category,
                               bool stopsOnPause) {
    if (Conditions.Loading || !instance || !instance->HasSound()) return {};
    CategoryList& list = m_Categories[CategoryIndex(category)];
    if (list.Muted && !m_ForceEnabled) return {};
    instance->ApplyPlacement();
    instance->Play();
    instance->SetVolume(list.Volume);
    TellStarted(*instance);
    list.KeyCounter = list.KeyCounter == INT_MAX ? 1 : list.KeyCounter + 1;
    Slot slot;
    slot.Instance = std::move(instance);
    slot.StopsOnPause = stopsOnPause;
    slot.Key = list.KeyCounter;
    list.Slots.push_front(std::move(slot));
    return {list.KeyCounter, CategoryIndex(category)};
}

std::unique_ptr<SoundInstance> SoundManager::MakeFlat(std::string_view name, bool loop,
                                                      bool needsAmbientSwitch) {
    if (name.empty() || (needsAmbientSwitch && !SoundSettings().AmbientSoundEnable)) return {};
    auto instance = std::make_unique<SoundInstance>(m_Cache, SoundPath(name), false, false);
    instance->Looping = loop;
    return instance;
}

SoundHandle SoundManager::PlayInterfaceSound(std::string_view name) {
    return Play(MakeFlat(name, false, true), SoundCategory::Interface, false);
}

SoundHandle SoundManager::PlayInterfaceLoop(std::string_view name, bool loop) {
    return Play(MakeFlat(name, loop, true), SoundCategory::InterfaceLoop, false);
}

SoundHandle SoundManager::PlayAmbientSound(std::string_view name, bool loop) {
    return Play(MakeFlat(name, loop, true), SoundCategory::Ambient, false);
}

std::unique_ptr<SoundInstance> SoundManager::MakePlaced(std::string_view name, Vector3 point,
                                                        float minDistance, float maxDistance,
                                                        bool followsGameSpeed) {
    if (name.empty() || !SoundSettings().FXSoundEnable) return {};
    auto instance =
        std::make_unique<SoundInstance>(m_Cache, SoundPath(name), true, followsGameSpeed);
    instance->Position = point;
    instance->MinDistance = minDistance;
    instance->MaxDistance = maxDistance;
    return instance;
}

void SoundManager::PlaySoundAt(std::string_view name, Vector3 point, float minDistance,
                               float hearingRange, float noiseRadius, Monster* source,
                               bool followsGameSpeed, bool stopsOnPause) {
    // The others hear the noise where it is made, wherever this player's camera stands.
    if (!name.empty() && source) RaiseNoise(source, point, noiseRadius);
    if (!InHearingRange(point, hearingRange)) return;
    Play(MakePlaced(name, point, minDistance, hearingRange, followsGameSpeed), SoundCategory::World,
         stopsOnPause);
}

SoundHandle SoundManager::PlayWorldSound(std::string_view name, Vector3 point, float minDistance,
                                         float maxDistance, float noiseRadius, Monster* source,
                                         bool followsGameSpeed, bool stopsOnPause, bool loop) {
    if (!name.empty() && source) RaiseNoise(source, point, noiseRadius);
    std::unique_ptr<SoundInstance> instance =
        MakePlaced(name, point, minDistance, maxDistance, followsGameSpeed);
    if (instance) instance->Looping = loop;
    return Play(std::move(instance), SoundCategory::World, stopsOnPause);
}

bool SoundManager::InHearingRange(Vector3 point, float hearingRange) const {
    if (!m_HasListener) return false;
    Vector3 offset = point - m_ListenerPosition;
    return Dot(offset, offset) <= hearingRange * hearingRange;
}

void SoundManager::TellStarted(const SoundInstance& instance) const {
    if (OnStarted) OnStarted({instance.Path(), instance.Is3D(), instance.Position});
}

SoundManager::Slot* SoundManager::FindSlot(SoundHandle handle) {
    if (handle.Key == -1 || handle.Category < 0 || handle.Category >= SoundCategoryCount) {
        return nullptr;
    }
    for (Slot& slot : m_Categories[handle.Category].Slots) {
        if (slot.Key == handle.Key) return &slot;
    }
    return nullptr;
}

SoundInstance* SoundManager::Find(SoundHandle handle) {
    Slot* slot = FindSlot(handle);
    return slot ? slot->Instance.get() : nullptr;
}

EffectEntry* SoundManager::StartEffect(std::unique_ptr<SoundInstance> instance, bool ambientVolume,
                                       bool persistent) {
    if (Conditions.Loading || !m_World || !instance || !instance->HasSound()) return nullptr;
    if (instance->Is3D()) {
        instance->MinDistance = 1.0f;
        instance->MaxDistance = std::max(instance->MaxDistance, 6.0f);
        instance->ApplyPlacement();
    }
    const Config& config = SoundSettings();
    instance->Play();
    instance->SetVolume(instance->Is3D() && !ambientVolume ? static_cast<int>(config.FXSoundVolume)
                                                           : config.AmbientSoundVolume);
    if (m_EffectsHeld && !persistent) instance->Pause();
    TellStarted(*instance);
    EffectEntry& entry = m_World->Add(EffectType::Sound,
                                      std::make_unique<SoundEffect>(std::move(instance), m_Frame));
    entry.Persistent = persistent;
    std::erase_if(m_Effects, [&](std::int32_t serial) { return !m_World->Contains({serial}); });
    m_Effects.push_back(entry.Serial());
    return &entry;
}

void SoundManager::EmitSoundAt(std::string_view name, Vector3 point, float hearingRange,
                               float noiseRadius, Monster* source) {
    if (name.empty()) return;
    if (source) RaiseNoise(source, point, noiseRadius);
    if (!InHearingRange(point, hearingRange) || !SoundSettings().FXSoundEnable) return;
    auto instance = std::make_unique<SoundInstance>(m_Cache, SoundPath(name), true, false);
    instance->Position = point;
    instance->MaxDistance = hearingRange;
    StartEffect(std::move(instance), false);
}

EffectEntry* SoundManager::PlaySoundEffectAt(std::string_view name, Vector3 point,
                                             float maxDistance, float noiseRadius, Monster* source,
                                             bool persistent) {
    if (name.empty()) return nullptr;
    if (source) RaiseNoise(source, point, noiseRadius);
    if (!SoundSettings().FXSoundEnable) return nullptr;
    auto instance = std::make_unique<SoundInstance>(m_Cache, SoundPath(name), true, false);
    instance->Position = point;
    instance->MaxDistance = maxDistance;
    return StartEffect(std::move(instance), false, persistent);
}

void SoundManager::StopSound(SoundHandle handle) {
    if (handle.Key == -1 || handle.Category < 0 || handle.Category >= SoundCategoryCount) return;
    std::list<Slot>& slots = m_Categories[handle.Category].Slots;
    for (auto it = slots.begin(); it != slots.end(); ++it) {
        if (it->Key == handle.Key) {
            slots.erase(it);  // the instance stops its voice
            return;
        }
    }
}

void SoundManager::SetSoundPosition(SoundHandle handle, Vector3 point) {
    if (SoundInstance* instance = Find(handle)) instance->SetPosition(point);
}

void SoundManager::ApplyCategorySwitches(bool stopAll) {
    for (int i = 0; i < SoundCategoryCount; ++i) {
        CategoryList& list = m_Categories[i];
        bool enabled = IsCategoryEnabled(i);
        if (enabled && list.Muted) {
            list.Muted = false;
            for (Slot& slot : list.Slots) {
                if (!slot.Instance || slot.Done) continue;
                if (slot.Stopped) slot.Instance->Play();
                slot.Stopped = false;
            }
        } else if (!enabled && !list.Muted) {
            list.Muted = true;
            for (Slot& slot : list.Slots) {
                if (!slot.Instance || slot.Done) continue;
                if (!stopAll && !slot.StopsOnPause) continue;
                slot.Instance->Pause();
                slot.Stopped = true;
            }
        }
    }
    // The fire-and-forget sounds are held and resumed with the world's.
    HoldEffects(m_Categories[CategoryIndex(SoundCategory::World)].Muted);
}

void SoundManager::HoldEffects(bool hold) {
    if (hold == m_EffectsHeld || !m_World) return;
    m_EffectsHeld = hold;
    std::erase_if(m_Effects, [&](std::int32_t serial) {
        EffectEntry* entry = m_World->Resolve({serial});
        if (!entry) return true;
        auto* effect = dynamic_cast<SoundEffect*>(&entry->Behaviour());
        if (!effect || !effect->Instance() || entry->Persistent) return false;
        if (hold) {
            effect->Instance()->Pause();
        } else {
            effect->Instance()->Play();
        }
        return false;
    });
}

void SoundManager::ClearLevelSounds() {
    m_Categories[CategoryIndex(SoundCategory::Ambient)].Slots.clear();
    m_Categories[CategoryIndex(SoundCategory::World)].Slots.clear();
}

void SoundManager::SetListener(const AudioListener* listener) {
    m_HasListener = listener != nullptr;
    if (listener) m_ListenerPosition = listener->Position;
}

void SoundManager::Update(const SoundFrame& frame) {
    m_Frame = frame;
    for (CategoryList& list : m_Categories) {
        bool anyDone = false;
        for (Slot& slot : list.Slots) {
            if (!slot.Instance || slot.Stopped || slot.Done) continue;
            if (!slot.Instance->Update(frame)) {
                slot.Done = true;
                anyDone = true;
            }
        }
        if (anyDone) {
            list.Slots.remove_if([](const Slot& slot) { return !slot.Instance || slot.Done; });
        }
    }
}

void SoundManager::Clear() {
    for (CategoryList& list : m_Categories) list.Slots.clear();
}

}  // namespace w9
