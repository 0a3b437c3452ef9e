#include "scene/lights/light_manager.h"

#include <algorithm>
#include <cmath>

#include "scene/light_maps/baked_light_sources.h"

namespace w9 {
namespace {

constexpr float LevelBeamWidth = 1.55f, LevelBeamHeight = 3.0f;
constexpr float LoneBeamSize = 0.21f;
constexpr float NearestLightBound = 1000000;
constexpr float OneThird = 0.33333334f;

}  // namespace

LightManager::LightManager(LightSurroundings& surroundings) : m_Surroundings(surroundings) {}

LightManager::~LightManager() {
    for (int i = 0; i < m_HardwareLightCount; ++i) m_Surroundings.SetDeviceLight(i, nullptr);
}

Light* LightManager::Resolve(LightId id) {
    if (!id || id.Index >= m_Held.size()) return nullptr;
    Held& held = m_Held[id.Index];
    return held.Generation == id.Generation && held.Record ? &*held.Record : nullptr;
}

const Light* LightManager::Resolve(LightId id) const {
    return const_cast<LightManager*>(this)->Resolve(id);
}

Light* LightManager::Find(LightId id) {
    Light* light = Resolve(id);
    return light && !m_Held[id.Index].Released ? light : nullptr;
}

const Light* LightManager::Find(LightId id) const {
    return const_cast<LightManager*>(this)->Find(id);
}

LightId LightManager::CreateLight(const Light& light) {
    std::uint32_t index;
    if (!m_FreeHeld.empty()) {
        index = m_FreeHeld.back();
        m_FreeHeld.pop_back();
    } else {
        index = std::uint32_t(m_Held.size());
        m_Held.emplace_back();
    }
    Held& held = m_Held[index];
    held.Record = light;
    held.Released = false;
    return {index, held.Generation};
}

void LightManager::Free(LightId id) {
    if (!Resolve(id)) return;
    Held& held = m_Held[id.Index];
    held.Record.reset();
    held.Released = false;
    if (++held.Generation == 0) held.Generation = 1;
    m_FreeHeld.push_back(id.Index);
}

std::int32_t LightManager::TakeSlot() {
    if (!m_FreeSlots.empty()) {
        std::int32_t slot = m_FreeSlots.front();
        m_FreeSlots.erase(m_FreeSlots.begin());
        return slot;
    }
    return m_NextSlot++;
}

void LightManager::GiveBackSlot(std::int32_t slot) {
    if (slot < 0 || slot >= m_NextSlot) return;
    if (slot != m_NextSlot - 1) {
        m_FreeSlots.insert(m_FreeSlots.begin(), slot);
        return;
    }
    std::vector<bool> free(std::size_t(m_NextSlot), false);
    for (std::int32_t s : m_FreeSlots) free[std::size_t(s)] = true;
    free[std::size_t(slot)] = true;
    while (m_NextSlot > 0 && free[std::size_t(m_NextSlot - 1)]) --m_NextSlot;
    m_FreeSlots.clear();
    // Pushed in ascending order: the highest ends at the head.
    for (std::int32_t s = 0; s < m_NextSlot; ++s)
        if (free[std::size_t(s)]) m_FreeSlots.insert(m_FreeSlots.begin(), s);
}

void LightManager::AddLight(LightId id, std::int32_t group, float beamWidth, float beamHeight,
                            bool switchOn) {
    Light* light = Find(id);
    if (!light) return;
    light->Slot = TakeSlot();
    light->Attenuation0 = 1;
    if (switchOn && light->IsRegistered()) {
        if (!light->Dynamic && light->HasUserId())
            if (BakedLightSources* sources = Sources()) sources->SetOn(light->UserId, true);
        light->On = true;
    }
    if (light->Kind == LightKind::Spot) AddBeam(group, id, beamWidth, beamHeight, switchOn);
}

LightId LightManager::AddDynamicLight(const Light& light) {
    LightId id = CreateLight(light);
    Light& held = *Find(id);
    held.Dynamic = true;
    held.Dirty = true;
    AddLight(id, -1, 0, 0, true);
    LightPaint paint;
    paint.Id = id;
    m_Painted.insert(m_Painted.begin(), std::move(paint));
    return id;
}

void LightManager::ReleaseLight(LightId id) {
    Light* light = Find(id);
    if (!light) return;
    GiveBackSlot(light->Slot);
    if (light->IsRegistered()) {
        if (light->HasUserId())
            if (BakedLightSources* sources = Sources()) sources->SetOn(light->UserId, false);
        light->On = false;
    }
    // A spot light's beam goes whatever the light is: a dynamic one's would keep a dead light.
    if (light->Kind == LightKind::Spot) RemoveBeam(id);
    if (m_SkyLight == id) m_SkyLight = {};
    if (!light->Dynamic) {
        Free(id);
        return;
    }
    auto paint = std::find_if(m_Painted.begin(), m_Painted.end(),
                              [&](const LightPaint& p) { return p.Id == id; });
    if (paint != m_Painted.end() && paint->Painted) {
        // The painting is still in the light maps: the record, and with it the light, stays
        // until the next restore pass takes it out.
        paint->RemovePending = true;
        light->Dirty = true;
        m_Held[id.Index].Released = true;
        return;
    }
    if (paint != m_Painted.end()) m_Painted.erase(paint);
    Free(id);
}

void LightManager::SetPosition(LightId id, const Vector3& position) {
    if (Light* light = Find(id); light && light->MovePosition(position)) MarkChanged(id);
}

void LightManager::SetDirection(LightId id, const Vector3& direction) {
    if (Light* light = Find(id); light && light->TurnDirection(direction)) MarkChanged(id);
}

void LightManager::SetPositionAndDirection(LightId id, const Vector3& position,
                                           const Vector3& direction) {
    if (Light* light = Find(id); light && light->MovePositionAndDirection(position, direction))
        MarkChanged(id);
}

void LightManager::MarkChanged(LightId id) {
    Light* light = Find(id);
    if (!light || !light->IsRegistered()) return;
    if (light->Dynamic) light->Dirty = true;
    if (light->Kind == LightKind::Spot)
        if (SpotBeam* cone = BeamOf(id)) cone->BuildGeometry(*light);
}

void LightManager::ResetForLevel() {
    m_Beams.clear();
    for (LightId id : m_LevelLights) Free(id);
    m_LevelLights.clear();
    m_LevelGroups.clear();
    if (BakedLightSources* sources = Sources()) sources->Repair();
}

void LightManager::SetUpLevelLights(std::vector<LightBlock> blocks) {
    for (LightBlock& block : blocks) {
        LightId id = CreateLight(block.Record);
        m_LevelLights.push_back(id);
        m_LevelGroups.push_back(block.Group);
    }
    for (std::size_t i = 0; i < m_LevelLights.size(); ++i) {
        bool grouped = m_LevelGroups[i] >= 0;
        AddLight(m_LevelLights[i], m_LevelGroups[i], grouped ? LevelBeamWidth : LoneBeamSize,
                 grouped ? LevelBeamHeight : LoneBeamSize, false);
    }
    RestorePainting(true);
    for (LightId id : m_LevelLights) {
        if (IsBroken(id)) continue;
        SwitchOffQuiet(*Find(id));
        SetBeamsOn(id, false);
    }
    m_NightLightsOn = false;
    ReorderAndRepaint();
}

LightId LightManager::FindLightByUserId(std::int32_t userId) const {
    for (LightId id : m_LevelLights)
        if (const Light* light = Find(id); light && light->UserId == userId) return id;
    return {};
}

LightId LightManager::FindNearestLevelLight(const Vector3& point) const {
    LightId nearest;
    float best = NearestLightBound;
    for (LightId id : m_LevelLights) {
        const Light* light = Find(id);
        if (!light) continue;
        float d = LengthSquared(light->Position - point);
        if (d < best) {
            best = d;
            nearest = id;
        }
    }
    return nearest;
}

void LightManager::Update(float dt, bool switchOnly) {
    bool day = IsDaySlot(m_Surroundings.TimeSlot());
    if (day && m_NightLightsOn) {
        RestorePainting(true);
        for (LightId id : m_LevelLights) {
            // A broken lamp stays dark even when its source is lit by day.
            if (IsAlwaysOn(id) && !IsBroken(id))
                Find(id)->On = true;
            else
                SwitchLightOff(id, false);
        }
        m_NightLightsOn = false;
        ReorderAndRepaint();
    } else if (!day && !m_NightLightsOn) {
        SwitchOnLevelLights();
    }
    if (switchOnly) return;
    MarkAllOverlaps();
    RestorePainting(false);
    ReorderAndRepaint();
    DrawBeams(dt);
}

void LightManager::SelectHardwareLights(const Vector3& boxMin, const Vector3& boxMax) {
    Vector3 centre = (boxMin + boxMax) * 0.5f;
    float reach = LengthSquared(boxMax - boxMin);
    struct Held {
        const w9::Light* Record;
        float Distance;
    };
    std::array<Held, MaxDeviceLights - 1> held{};
    int count = 0;
    auto consider = [&](const Light* light) {
        if (!light || !light->On) return;
        float d = LengthSquared(light->Position - centre);
        if (light->Range * light->Range < d - reach) return;
        if (count < int(held.size())) {
            held[count++] = {light, d};
            return;
        }
        int farthest = -1;
        for (int i = 0; i < count; ++i)
            if (held[i].Distance > d &&
                (farthest < 0 || held[i].Distance > held[farthest].Distance))
                farthest = i;
        if (farthest >= 0) held[farthest] = {light, d};
    };
    for (LightId id : m_LevelLights) consider(Find(id));
    for (const LightPaint& paint : m_Painted) consider(Find(paint.Id));

    int used = 1 + count;
    m_Surroundings.SetDeviceLight(0, Find(m_SkyLight));
    for (int i = 0; i < count; ++i) m_Surroundings.SetDeviceLight(1 + i, held[i].Record);
    for (int i = used; i < m_HardwareLightCount; ++i) m_Surroundings.SetDeviceLight(i, nullptr);
    m_HardwareLightCount = used;
}

float LightManager::LightLevelAt(const Vector3& point, float& pointPart, float& spotPart) const {
    pointPart = spotPart = 0;
    float total = 0;
    for (const LightPaint& paint : m_Painted) {
        const Light* light = Find(paint.Id);
        if (!light || !light->On) continue;
        Vector3 v = light->Position - point;
        float d = NormalizeVectorFastLength(v);
        if (d > light->Range) continue;
        float colour = light->Diffuse.R + light->Diffuse.G + light->Diffuse.B;
        if (light->Kind == LightKind::Point) {
            // The root of the distance itself: concealment was balanced on it.
            float e = std::sqrt(d) * colour * OneThird / light->Range;
            pointPart += e;
            total += e;
        } else if (light->Kind == LightKind::Spot) {
            float a = std::acos(std::clamp(-Dot(v, light->Direction), -1.0f, 1.0f));
            if (a > light->Phi) continue;
            float f = a <= light->Theta ? 1 : 1 - (a - light->Theta) / (light->Phi - light->Theta);
            float e = colour * ((light->Range - d) / light->Range * f) * OneThird;
            spotPart += e;
            total += e;
        }
    }
    return total;
}

}  // namespace w9
