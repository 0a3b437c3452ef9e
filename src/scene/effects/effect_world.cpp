#include "scene/effects/effect_world.h"

#include <algorithm>
#include <limits>

#include "render/textures/texture_cache.h"
#include "scene/effects/floating_texts.h"
#include "scene/effects/smoke_clouds.h"

namespace w9 {

EffectWorld::EffectWorld(EffectSurroundings& surroundings)
    : m_Surroundings(surroundings),
      m_SmokeClouds(std::make_unique<SmokeCloudList>()),
      m_FloatingTexts(std::make_unique<FloatingTextPool>()) {
    LoadPictures();
}

void EffectWorld::LoadPictures() {
    if (TextureCache* textures = m_Surroundings.Textures()) m_Pictures.Load(*textures);
}

EffectWorld::~EffectWorld() { DestroyAll(); }

EffectEntry& EffectWorld::Add(EffectType type, std::unique_ptr<Effect> effect, EffectList list) {
    while (m_BySerial.contains(m_NextSerial)) ++m_NextSerial;
    return Register(m_NextSerial++, type, std::move(effect), list);
}

EffectEntry& EffectWorld::AddMarker(EffectType type, std::unique_ptr<Effect> effect) {
    while (m_BySerial.contains(m_NextMarkerSerial)) NextMarkerSerial();
    std::int32_t serial = m_NextMarkerSerial;
    NextMarkerSerial();
    return Register(serial, type, std::move(effect), EffectList::Active);
}

void EffectWorld::NextMarkerSerial() {
    m_NextMarkerSerial = m_NextMarkerSerial == std::numeric_limits<std::int32_t>::max()
                             ? FirstMarkerSerial
                             : m_NextMarkerSerial + 1;
}

EffectEntry& EffectWorld::Register(std::int32_t serial, EffectType type,
                                   std::unique_ptr<Effect> effect, EffectList list) {
    auto entry = std::make_unique<EffectEntry>(serial, type, std::move(effect));
    EffectEntry& added = *entry;
    added.UpdateCount = m_UpdatedThisFrame ? 0 : -1;
    m_BySerial[added.m_Serial] = &added;
    Link(std::move(entry), list);
    return added;
}

bool EffectWorld::Renumber(EffectEntry& entry, std::int32_t serial) {
    if (serial == entry.m_Serial) return true;
    if (serial < 0 || serial >= FirstMarkerSerial || m_BySerial.contains(serial)) return false;
    m_BySerial.erase(entry.m_Serial);
    entry.m_Serial = serial;
    m_BySerial[serial] = &entry;
    m_NextSerial = std::max(m_NextSerial, serial + 1);
    return true;
}

void EffectWorld::Link(std::unique_ptr<EffectEntry> entry, EffectList list) {
    entry->m_InSecondList = list == EffectList::Second;
    (entry->m_InSecondList ? m_Second : m_Active).push_front(std::move(entry));
}

EffectWorld::EntryList::iterator EffectWorld::Locate(const EffectEntry& entry) {
    EntryList& list = ListOf(entry);
    return std::find_if(list.begin(), list.end(),
                        [&](const std::unique_ptr<EffectEntry>& e) { return e.get() == &entry; });
}

EffectEntry* EffectWorld::Resolve(EffectHandle handle) const {
    if (handle.IsNull()) return nullptr;
    auto found = m_BySerial.find(handle.Serial);
    return found == m_BySerial.end() ? nullptr : found->second;
}

void EffectWorld::Drop(EffectEntry& entry, bool finalTeardown) {
    auto at = Locate(entry);
    std::unique_ptr<EffectEntry> owned = std::move(*at);
    ListOf(entry).erase(at);
    m_BySerial.erase(entry.m_Serial);
    owned->m_Effect->Leave(finalTeardown);
    if (owned->Id != -1 && m_Surroundings.ServerInPlay()) m_Surroundings.SendRemoval(owned->Id);
}

void EffectWorld::Remove(EffectHandle& handle) {
    EffectEntry* entry = Resolve(handle);
    handle = {};
    if (!entry) return;
    if (entry->m_Serial == m_Stepping) {
        entry->Done = true;  // its own update is running: it goes when that returns
        return;
    }
    Drop(*entry, false);
}

void EffectWorld::SetActive(EffectHandle handle, bool active) {
    EffectEntry* entry = Resolve(handle);
    if (!entry) return;
    auto at = Locate(*entry);
    std::unique_ptr<EffectEntry> owned = std::move(*at);
    ListOf(*entry).erase(at);
    Link(std::move(owned), active ? EffectList::Active : EffectList::Second);
    if (!active) entry->m_Effect->Hide();
}

EffectEntry* EffectWorld::FindById(std::int32_t id) const {
    for (const EntryList* list : {&m_Active, &m_Second})
        for (const auto& entry : *list)
            if (entry->Id == id) return entry.get();
    return nullptr;
}

EffectEntry* EffectWorld::FindByEffect(const Effect& effect) const {
    for (const EntryList* list : {&m_Active, &m_Second})
        for (const auto& entry : *list)
            if (entry->m_Effect.get() == &effect) return entry.get();
    return nullptr;
}

namespace {

// The position behind the entry in the active list, or the head when there is none.
template <class List>
auto StartBehind(const List& active, const EffectEntry* after) {
    auto it = active.begin();
    if (!after || after->InSecondList()) return it;
    while (it != active.end() && it->get() != after) ++it;
    return it == active.end() ? it : std::next(it);
}

}  // namespace

EffectEntry* EffectWorld::FindNextById(std::int32_t id, EffectHandle after) const {
    for (auto it = StartBehind(m_Active, Resolve(after)); it != m_Active.end(); ++it)
        if ((*it)->Id == id) return it->get();
    return nullptr;
}

EffectEntry* EffectWorld::FindNextByType(EffectType type, EffectHandle after) const {
    for (auto it = StartBehind(m_Active, Resolve(after)); it != m_Active.end(); ++it)
        if ((*it)->m_Type == type) return it->get();
    return nullptr;
}

std::vector<EffectHandle> EffectWorld::Entries() const {
    std::vector<EffectHandle> handles;
    handles.reserve(m_BySerial.size());
    for (const EntryList* list : {&m_Active, &m_Second})
        for (const auto& entry : *list) handles.push_back(entry->Handle());
    return handles;
}

void EffectWorld::StepEntry(EffectEntry& entry, float gameStep, float realStep, RunState run,
                            bool paused) {
    if (!entry.m_Effect->HasUpdate() || entry.Done) return;
    if (run != RunState::Tactical && !entry.Persistent) return;
    if (++entry.UpdateCount <= 0) return;
    float step = entry.RealTime ? realStep : gameStep;
    m_Stepping = entry.m_Serial;
    bool goesOn;
    if (entry.Pauses && paused) {
        goesOn = entry.m_Effect->Update(0);
    } else {
        if (entry.m_HasVelocity) entry.m_Effect->Move(entry.m_Velocity * step);
        goesOn = entry.m_Effect->Update(step);
    }
    m_Stepping = -1;
    if (!goesOn) entry.Done = true;
}

void EffectWorld::Update(float gameStep, float realStep) {
    if (m_UpdatedThisFrame) return;
    m_UpdatedThisFrame = true;
    RunState run = m_Surroundings.Run();
    bool paused = m_Surroundings.GamePaused();
    if (run != RunState::Frozen && !m_Surroundings.InShop())
        m_Decals->Update(gameStep, m_Surroundings);

    // The walk goes over the serials the active list held when it began: entries added during it
    // wait for the next frame, and entries removed or parked by a callback are passed over.
    m_Walk.clear();
    for (const auto& entry : m_Active) m_Walk.push_back(entry->m_Serial);
    for (std::int32_t serial : m_Walk) {
        EffectEntry* entry = Resolve({serial});
        if (entry && !entry->m_InSecondList) StepEntry(*entry, gameStep, realStep, run, paused);
    }

    // A leaving effect may remove others: walk serials here too.
    m_Walk.clear();
    for (const auto& entry : m_Active)
        if (entry->Done) m_Walk.push_back(entry->m_Serial);
    for (std::int32_t serial : m_Walk)
        if (EffectEntry* entry = Resolve({serial})) Drop(*entry, false);
    m_Surroundings.AfterUpdate(gameStep, realStep);
}

void EffectWorld::Sweep(bool keepPersistent) {
    // A leaving effect may make or remove others; the sweep goes over the entries it began with.
    std::vector<EffectHandle> handles = Entries();
    for (EffectHandle handle : handles) {
        EffectEntry* entry = Resolve(handle);
        if (!entry) continue;
        if (keepPersistent && (entry->Persistent || m_Surroundings.PlayerUses(*entry))) continue;
        Drop(*entry, true);
    }
}

void EffectWorld::ResetForLevel() {
    Sweep(true);
    m_Decals = std::make_unique<DecalRing>();
    m_FloatingTexts->Release();  // made again for the next text
    m_Pictures.Release();
    LoadPictures();
}

void EffectWorld::DestroyAll() {
    // Effects made by leaving ones go in further rounds; a few are enough for any chain.
    for (int round = 0; round < 8 && Count() > 0; ++round) Sweep(false);
    m_Decals = std::make_unique<DecalRing>();
    m_FloatingTexts->Release();
    m_Pictures.Release();
}

void EffectWorld::ForgetCharacter(const Monster& character) {
    for (const EntryList* list : {&m_Active, &m_Second})
        for (const auto& entry : *list) entry->m_Effect->ForgetCharacter(character);
}

bool EffectWorld::Settle() {
    bool changed = false;
    for (EffectHandle handle : Entries()) {
        EffectEntry* entry = Resolve(handle);
        if (!entry) continue;
        switch (entry->Type()) {
            case EffectType::BillboardParticles:
                if (entry->Persistent || m_Surroundings.PlayerUses(*entry)) continue;
                break;
            case EffectType::Particle:
            case EffectType::ParticleEmitter:
            case EffectType::SmokeCloud:
            case EffectType::MuzzleFlash:
            case EffectType::Sound:
            case EffectType::Sparks:
            case EffectType::TimedMarker: break;
            case EffectType::Projectile:
            case EffectType::BloodDrop:
            case EffectType::BlastArea:
            case EffectType::Timer: changed = entry->Behaviour().FinishAtOnce() || changed; break;
            default: continue;  // loose bodies, lights and smoking debris stay
        }
        Remove(handle);
    }
    return changed;
}

void EffectWorld::ForgetObstacle(std::int32_t triangle) {
    // A peer that replays hits takes the obstacle's fate from the hits it is sent.
    if (!m_Surroundings.DecidesOutcomes()) return;
    for (const EntryList* list : {&m_Active, &m_Second})
        for (const auto& entry : *list) entry->m_Effect->ForgetObstacle(triangle);
}

}  // namespace w9
