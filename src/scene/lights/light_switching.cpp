// Switching lights by the clock, by wall switches, by scripts and by hits, and the light states
// of a level's save block. Every switch keeps the light, its beam and its baked source in step;
// those allowed to repaint take the dynamic lights' painting out before and put it back after.
#include "core/files/text_reader.h"
#include "core/files/text_stream.h"
#include "scene/light_maps/baked_light_sources.h"
#include "scene/lights/light_manager.h"

namespace w9 {
namespace {

constexpr float CrackHearing = 20;
constexpr float SwitchHearing = 10;

}  // namespace

bool LightManager::IsBroken(LightId id) const {
    const Light* light = Find(id);
    const BakedLightSources* sources = m_Surroundings.Sources();
    return light && light->HasUserId() && sources && sources->IsBroken(light->UserId);
}

bool LightManager::IsAlwaysOn(LightId id) const {
    const Light* light = Find(id);
    const BakedLightSources* sources = m_Surroundings.Sources();
    return light && light->HasUserId() && sources && sources->IsAlwaysOn(light->UserId);
}

void LightManager::SwitchOnQuiet(Light& light) {
    if (!light.IsRegistered()) return;
    if (!light.Dynamic && light.HasUserId())
        if (BakedLightSources* sources = Sources()) sources->SetOn(light.UserId, true);
    light.On = true;
}

void LightManager::SwitchOffQuiet(Light& light) {
    if (!light.IsRegistered()) return;
    if (light.HasUserId())
        if (BakedLightSources* sources = Sources()) sources->SetOn(light.UserId, false);
    light.On = false;
}

void LightManager::PlayAt(LightSound sound, const Light& light, float range) {
    m_Surroundings.PlaySound(sound, light.Position, range);
}

void LightManager::SwitchLightOn(LightId id, bool repaint) {
    Light* light = Find(id);
    if (!light || IsBroken(id)) return;
    if (repaint) RestorePainting(true);
    SwitchOnQuiet(*light);
    SetBeamsOn(id, true);
    if (repaint) ReorderAndRepaint();
}

void LightManager::SwitchLightOff(LightId id, bool repaint) {
    Light* light = Find(id);
    if (!light || IsBroken(id)) return;
    if (repaint) RestorePainting(true);
    SwitchOffQuiet(*light);
    SetBeamsOn(id, false);
    if (repaint) ReorderAndRepaint();
}

void LightManager::BreakLight(LightId id, bool repaint) {
    Light* light = Find(id);
    if (!light || IsBroken(id)) return;
    if (repaint) RestorePainting(true);
    if (light->IsRegistered()) {
        if (light->HasUserId())
            if (BakedLightSources* sources = Sources()) sources->Break(light->UserId);
        PlayAt(LightSound::Cracked, *light, CrackHearing);
        light->On = false;
    }
    SetBeamsOn(id, false);
    if (repaint) ReorderAndRepaint();
}

void LightManager::ToggleSwitchLights(std::span<const LightId> lights) {
    RestorePainting(true);
    for (LightId id : lights) {
        Light* light = Find(id);
        if (!light || IsBroken(id)) continue;
        bool on = !light->On;
        if (on)
            SwitchOnQuiet(*light);
        else
            SwitchOffQuiet(*light);
        SetBeamsOn(id, on);
    }
    ReorderAndRepaint();
    if (lights.empty()) return;
    if (const Light* first = Find(lights.front()))
        PlayAt(first->On ? LightSound::SwitchedOn : LightSound::SwitchedOff, *first, SwitchHearing);
}

void LightManager::SwitchOnLevelLights() {
    RestorePainting(true);
    for (LightId id : m_LevelLights) {
        if (IsBroken(id)) continue;
        SwitchOnQuiet(*Find(id));
        SetBeamsOn(id, true);
    }
    m_NightLightsOn = true;
    ReorderAndRepaint();
}

void LightManager::SwitchOffLevelLights(bool all) {
    RestorePainting(true);
    for (LightId id : m_LevelLights) {
        Light* light = Find(id);
        if (!all && IsAlwaysOn(id)) {
            if (!IsBroken(id)) light->On = true;
        } else if (!IsBroken(id)) {
            SwitchOffQuiet(*light);
            SetBeamsOn(id, false);
        }
    }
    m_NightLightsOn = false;
    ReorderAndRepaint();
}

void LightManager::ToggleNearestLight(const Vector3& point) {
    LightId id = FindNearestLevelLight(point);
    Light* light = Find(id);
    if (!light || IsBroken(id)) return;
    if (light->On)
        SwitchLightOff(id, true);
    else
        SwitchLightOn(id, true);
}

void LightManager::WriteLightStates(TextStream& stream) const {
    for (LightId id : m_LevelLights) {
        const Light* light = Find(id);
        stream.WriteByte(light && light->On ? 1 : 0, 0);
    }
}

void LightManager::ReadLightStates(TextReader& reader) {
    // The next frame must not switch the loaded lights again.
    m_NightLightsOn = !IsDaySlot(m_Surroundings.TimeSlot());
    for (LightId id : m_LevelLights) {
        if (!reader.GetBool() || IsBroken(id)) continue;
        SwitchOnQuiet(*Find(id));
        SetBeamsOn(id, true);
    }
}

}  // namespace w9
