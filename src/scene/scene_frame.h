// The scene's share of a frame: effects, sky, lights and the level's render pass.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/math/vector.h"

namespace w9 {

struct CameraView;
class EffectSurroundings;
struct GlassTextures;

void StartEffectFrame();
void StepWorldEffects(float gameFrameTime, float realFrameTime);
// The sky's step of the frame (sun, daylight, dome, clouds), and its drawing, which changes
// nothing of it.
void StepSky(float gameFrameTime, const CameraView& view);
void DrawSky(const CameraView& view);
void RefreshSkyNow();
// The sky's colour at the horizon in the camera's heading, or none at night or without a sky.
bool SkyHorizonColour(const CameraView& view, unsigned& colour);
void DrawScenePass(const CameraView& view);
void UpdateLightLists();
void DrawLights(float realFrameTime);
void DrawSmokeClouds(const CameraView& view);
// The tints of the main selected character's eyes, and night vision (on the main HUD).
void UpdateVisionOverlays();
void ResetLevelLights();
void ClearEffects();
// Settling the world at once: the effects bound to records end, and the effects end or finish
// (projectiles land); answers whether that changed the world, which then settles again.
void EndBoundEffects();
bool SettleEffects();
void RecreateLightManager();

// The short-lived point lights of flashes and explosions, through the light manager: a light id,
// or -1 when none could be made. The colour is red, green, blue, alpha.
std::int32_t AddFlashLight(const Vector3& position, const Vector4& colour, float range);
void SetFlashLight(std::int32_t light, const Vector3& position, float range);
void ReleaseFlashLight(std::int32_t light);
// Breaks the level lamps within 0.04 of a shot's path that are not broken yet.
void BreakLampsOnPath(const Vector3& start, const Vector3& end);
// The level lamps that are not broken yet, for a blast to reach; a key breaks its lamp. The key
// is the lamp's number in the level's list, the same on every peer.
struct LevelLamp {
    std::int64_t Key = 0;
    Vector3 Position;
};
std::vector<LevelLamp> UnbrokenLevelLamps();
void BreakLevelLamp(std::int64_t key);

// What the game's effect world asks of the game, for the world to make its effect world with.
std::unique_ptr<EffectSurroundings> MakeGameEffectSurroundings();
// The explosion sprites and the other pictures of the effect world.
void LoadEffectPictures();
// The pictures of broken window panes, loaded with the effect pictures: read from the texture
// cache, and the world's (empty before the world's contents are set up).
GlassTextures LoadBrokenGlassTextures();
const GlassTextures& BrokenGlassTextures();
void CreateLightsAndSky();
// The sky is made again with the current sky settings (after the console changed them).
void RebuildSky();
void DeleteSkyAndLights();

}  // namespace w9
