// The registry of every light of the scene. It holds the lights themselves (owners keep a
// LightId), hands out registration numbers, keeps the beams of spot lights and the paintings of
// dynamic lights into the light maps, switches the level's lamps for night and day, chooses the
// device lights for each lit object and tells how much dynamic light falls on a point.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/math/vector.h"
#include "scene/lights/light.h"
#include "scene/lights/light_id.h"
#include "scene/lights/spot_beam.h"
#include "scene/lights/texel_painters.h"

namespace w9 {

class BakedLightSources;
class LightPlaneGrid;
class TextReader;
class TextStream;

inline constexpr int PaintedLightMaps = 32;
inline constexpr int MaxDeviceLights = 8;
// Time slots 4 up to 13 are day (06:30 to 21:30 in the clock's table).
inline constexpr int FirstDaySlot = 4;
inline constexpr int FirstNightSlot = 14;
inline bool IsDaySlot(int slot) { return slot >= FirstDaySlot && slot < FirstNightSlot; }

enum class LightSound { Cracked, SwitchedOn, SwitchedOff };

// The light maps as the dynamic lights paint them.
class PaintCanvas {
public:
    virtual ~PaintCanvas() = default;
    virtual LightPlaneGrid* Planes() { return nullptr; }
    // The stored texels of the light map shown now; an empty surface when there is none.
    virtual TexelSurface Lock(int /*index*/) { return {}; }
    // The painting of one light map is done: its dirty part goes to the texture.
    virtual void Unlock(int /*index*/, const TexelSurface& /*surface*/) {}
    // Whether level geometry lies between the two points (for shadow-casting lights). What it
    // remembers to answer neighbouring texels quickly holds for one rectangle's painting only.
    virtual bool ShadowBlocked(const Vector3& /*from*/, const Vector3& /*to*/) { return false; }
    virtual void StartRectangle() {}
};

// What the manager reads of the game and hands to it.
class LightSurroundings {
public:
    virtual ~LightSurroundings() = default;
    virtual BakedLightSources* Sources() { return nullptr; }
    virtual int TimeSlot() { return 8; }
    virtual PaintCanvas* Canvas() { return nullptr; }
    virtual void PlaySound(LightSound /*sound*/, const Vector3& /*at*/, float /*range*/) {}
    // The device light of an index; null switches it off.
    virtual void SetDeviceLight(int /*index*/, const Light* /*light*/) {}
    virtual Vector3 Eye() { return {}; }
    virtual bool IsPointVisible(const Vector3& /*point*/) { return true; }
    // A triangle of a beam for the frame's transparent pass.
    virtual void QueueBeam(std::span<const BeamVertex, 3> /*triangle*/) {}
    // A corona at the cone's light this frame, when it shows.
    virtual void QueueCorona(const SpotBeam& /*cone*/, const Light& /*light*/) {}
};

// Per painted light map, the rectangles of one light.
struct LightPaint {
    LightId Id;
    bool Painted = false;
    bool RemovePending = false;
    SpotFrustum Frustum;
    std::array<std::vector<PaintRect>, PaintedLightMaps> Rects;

    bool HasRects(int index) const { return !Rects[index].empty(); }
};

class LightManager {
public:
    explicit LightManager(LightSurroundings& surroundings);
    ~LightManager();
    LightManager(const LightManager&) = delete;
    LightManager& operator=(const LightManager&) = delete;

    // The light of a handle, or null once it is gone (or released).
    Light* Find(LightId id);
    const Light* Find(LightId id) const;

    // Registers a light the manager holds; a spot light gets a beam.
    void AddLight(LightId id, std::int32_t group, float beamWidth, float beamHeight, bool switchOn);
    // A new light painted into the light maps; its owner moves it through the setters below and
    // gives it back with ReleaseLight.
    LightId AddDynamicLight(const Light& light);
    // A light the manager holds without registering it (the sky's, before it registers).
    LightId CreateLight(const Light& light);
    // Unregisters the light. A dynamic light stays held while its painting is still in the
    // light maps and goes when the next restore pass takes it out; the handle resolves to
    // nothing from now on.
    void ReleaseLight(LightId id);

    // Setters that keep the painting and the beam in step with a moved registered light.
    void SetPosition(LightId id, const Vector3& position);
    void SetDirection(LightId id, const Vector3& direction);
    void SetPositionAndDirection(LightId id, const Vector3& position, const Vector3& direction);
    void MarkChanged(LightId id);

    // Levels. ResetForLevel drops the previous level's lights and beams and repairs the broken
    // baked sources; SetUpLevelLights registers the new list, all off.
    void ResetForLevel();
    void SetUpLevelLights(std::vector<LightBlock> blocks);
    std::span<const LightId> LevelLights() const { return m_LevelLights; }
    LightId FindLightByUserId(std::int32_t userId) const;
    LightId FindNearestLevelLight(const Vector3& point) const;

    // The frame's step: night and day, the painting, the beams and their coronas.
    void Update(float dt, bool switchOnly);
    void SelectHardwareLights(const Vector3& boxMin, const Vector3& boxMax);
    void SetSkyLight(LightId id) { m_SkyLight = id; }
    LightId SkyLight() const { return m_SkyLight; }
    float LightLevelAt(const Vector3& point, float& pointPart, float& spotPart) const;

    // Switching (each keeps the light, its beam and its baked source in step).
    bool IsBroken(LightId id) const;
    bool IsAlwaysOn(LightId id) const;
    void SwitchOnQuiet(Light& light);
    void SwitchOffQuiet(Light& light);
    void SwitchLightOn(LightId id, bool repaint);
    void SwitchLightOff(LightId id, bool repaint);
    void BreakLight(LightId id, bool repaint);
    void ToggleSwitchLights(std::span<const LightId> lights);
    void SwitchOnLevelLights();
    void SwitchOffLevelLights(bool all);
    void ToggleNearestLight(const Vector3& point);
    bool NightLightsOn() const { return m_NightLightsOn; }

    // The level block's light states, one per level light in list order.
    void WriteLightStates(TextStream& stream) const;
    void ReadLightStates(TextReader& reader);

    // The painting passes.
    void RestorePainting(bool markAll);
    void MarkAllOverlaps();
    void ReorderAndRepaint();
    // A light map's texture was composed anew: what was painted into the old one is forgotten
    // and every light paints again.
    void ForgetPainting(int index);

    // For the tests and the console.
    std::int32_t NextSlot() const { return m_NextSlot; }
    const std::vector<std::int32_t>& FreeSlots() const { return m_FreeSlots; }
    const std::vector<SpotBeam>& Beams() const { return m_Beams; }
    const std::vector<LightPaint>& PaintedLights() const { return m_Painted; }
    int HardwareLightCount() const { return m_HardwareLightCount; }

private:
    struct Held {
        std::optional<Light> Record;
        std::uint32_t Generation = 1;
        bool Released = false;
    };

    Light* Resolve(LightId id);
    const Light* Resolve(LightId id) const;
    void Free(LightId id);
    std::int32_t TakeSlot();
    void GiveBackSlot(std::int32_t slot);
    SpotBeam* BeamOf(LightId id);
    void SetBeamsOn(LightId id, bool on);
    void AddBeam(std::int32_t group, LightId id, float width, float height, bool on);
    void RemoveBeam(LightId id);
    void DrawBeams(float dt);
    void MarkOverlapping(std::size_t record);
    void Restore(LightPaint& paint);
    void Repaint(LightPaint& paint);
    void CollectPlanes(LightPaint& paint, const Light& light, LightPlaneGrid& grid);
    void PlayAt(LightSound sound, const Light& light, float range);
    BakedLightSources* Sources() { return m_Surroundings.Sources(); }

    LightSurroundings& m_Surroundings;
    std::vector<Held> m_Held;
    std::vector<std::uint32_t> m_FreeHeld;
    std::vector<LightId> m_LevelLights;
    std::vector<std::int32_t> m_LevelGroups;
    LightId m_SkyLight;
    int m_HardwareLightCount = 0;
    std::int32_t m_NextSlot = 0;
    std::vector<std::int32_t> m_FreeSlots;  // head first
    std::vector<SpotBeam> m_Beams;          // newest first
    std::vector<LightPaint> m_Painted;      // head first
    bool m_NightLightsOn = false;
};

}  // namespace w9
