// The light manager as the game runs it: the clock's time slot, the baked sources and light maps
// of the current level, the device's lights, the frame's queued beams and coronas, the sounds of
// switches and breaking lamps.
#include "scene/lights/game_lights.h"
#include "render/textures/texture_cache.h"
#include "render/world/queued_primitives.h"
#include "render/world/world_batches.h"

#include <climits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/game_sounds.h"
#include "audio/sound_tables.h"
#include "core/base/installed.h"
#include "core/base/log.h"
#include "core/files/text_reader.h"
#include "level/geometry/trace.h"
#include "level/level.h"
#include "level/level_frame.h"
#include "level/loaded_levels.h"
#include "platform/gfx/device.h"
#include "scene/effects/effect_world.h"
#include "scene/light_maps/level_light_maps.h"
#include "scene/light_maps/time_of_day_light_maps.h"
#include "scene/lights/light_manager.h"
#include "scene/lights/light_plane_grid.h"
#include "scene/render/camera_view.h"
#include "scene/scene_frame.h"
#include "scene/sky/sky_system.h"
#include "world/game_display.h"
#include "world/game_timer.h"

namespace w9 {
namespace {

constexpr const char* BeamPicture = "bmp\\cone.tga";
constexpr const char* CoronaPicture = "bmp\\SkySet\\corona.tga";
constexpr float CoronaNearSize = 1.4f, CoronaFarSize = 3.25f;
constexpr float CoronaNearDistance = 1, CoronaFarDistance = 70;
constexpr std::uint32_t ShadowTraceMask = trace_mask::Ground | trace_mask::Unread12;

gfx::Light ToDevice(const Light& light) {
    gfx::Light out;
    switch (light.Kind) {
        case LightKind::Point: out.Type = gfx::LightType::Point; break;
        case LightKind::Spot: out.Type = gfx::LightType::Spot; break;
        default: out.Type = gfx::LightType::Directional; break;
    }
    auto colour = [](const LightColour& c) { return gfx::ColorF{c.R, c.G, c.B, c.A}; };
    out.Diffuse = colour(light.Diffuse);
    out.Specular = colour(light.Specular);
    out.Ambient = colour(light.Ambient);
    out.Position = {light.Position.X, light.Position.Y, light.Position.Z};
    out.Direction = {light.Direction.X, light.Direction.Y, light.Direction.Z};
    out.Range = light.Range;
    out.Falloff = light.Falloff;
    out.Attenuation0 = light.Attenuation0;
    out.Attenuation1 = light.Attenuation1;
    out.Attenuation2 = light.Attenuation2;
    out.Theta = light.Theta;
    out.Phi = light.Phi;
    return out;
}

// The current level's light maps as the dynamic lights paint them.
class GameCanvas final : public PaintCanvas {
public:
    LightPlaneGrid* Planes() override { return m_HasPlanes ? &m_Grid : nullptr; }
    TexelSurface Lock(int index) override {
        TimeOfDayLightMaps* maps = CurrentLightMaps();
        std::vector<std::uint32_t>* texels = maps ? maps->ShownTexels(index) : nullptr;
        if (!texels) return {};
        int size = maps->Size();
        if (texels->size() < std::size_t(size) * std::size_t(size)) return {};
        return {*texels, size, maps->SixteenBit(), {}};
    }
    void Unlock(int index, const TexelSurface& surface) override {
        if (surface.Dirty.Empty()) return;
        if (TimeOfDayLightMaps* maps = CurrentLightMaps())
            maps->UploadTexels(index, surface.Dirty.X0, surface.Dirty.Y0, surface.Dirty.X1,
                               surface.Dirty.Y1);
    }
    bool ShadowBlocked(const Vector3& from, const Vector3& to) override {
        const Level* level = CurrentLevel();
        if (!level) return false;
        // Most neighbouring texels hide behind the same triangle: it is asked first.
        if (m_Occluder) {
            float fraction;
            if (m_Occluder->IntersectSegment(from, to - from, fraction)) return true;
        }
        TraceResult result;
        if (!level->TraceSegment(from, to, ShadowTraceMask, trace_mode::None, result) ||
            !result.Hit)
            return false;
        if (result.Triangle) m_Occluder = *result.Triangle;
        return true;
    }

    // A door may have moved since the last painting: the triangle that hid the last texel is
    // only trusted within one rectangle.
    void StartRectangle() override { m_Occluder.reset(); }

    void SetPlanes(LightPlaneGrid grid) {
        m_Grid = std::move(grid);
        m_HasPlanes = !m_Grid.Planes().empty();
        m_Occluder.reset();
    }
    void Forget() {
        m_Grid = {};
        m_HasPlanes = false;
        m_Occluder.reset();
    }

private:
    LightPlaneGrid m_Grid;
    bool m_HasPlanes = false;
    std::optional<CollisionTriangle> m_Occluder;
};

class GameLightSurroundings final : public LightSurroundings {
public:
    BakedLightSources* Sources() override {
        TimeOfDayLightMaps* maps = CurrentLightMaps();
        return maps ? &maps->Sources() : nullptr;
    }
    int TimeSlot() override {
        GameTimer* timer = FindGameTimer();
        return timer ? timer->DayPeriod() : 8;
    }
    PaintCanvas* Canvas() override { return &m_Canvas; }
    void PlaySound(LightSound sound, const Vector3& at, float range) override {
        SoundEvent event = sound == LightSound::Cracked      ? SoundEvent::TorchCracked
                           : sound == LightSound::SwitchedOn ? SoundEvent::LightOn
                                                             : SoundEvent::LightOff;
        const std::string& name = CurrentSoundTables().PickEvent(event);
        if (!name.empty()) EmitSoundAt(name, at, range, range, nullptr);
    }
    void SetDeviceLight(int index, const Light* light) override {
        GameDisplay* display = FindDisplay();
        if (!display) return;
        if (light) display->Device().SetLight(index, ToDevice(*light));
        display->Device().EnableLight(index, light != nullptr);
    }
    Vector3 Eye() override { return FindDisplay() ? CurrentCameraView().Eye : Vector3{}; }
    bool IsPointVisible(const Vector3& point) override {
        float distance;
        return IsPointInCameraView(point, distance, true);
    }
    void QueueBeam(std::span<const BeamVertex, 3> triangle) override {
        PrimitiveQueue* queue = Installed<PrimitiveQueue>::Find();
        TextureCache* textures = Installed<TextureCache>::Find();
        if (!queue || !textures) return;
        std::array<ColouredTexturedVertex, 3> vertices;
        for (int i = 0; i < 3; ++i)
            vertices[i] = {triangle[i].Position, triangle[i].Colour, triangle[i].U, triangle[i].V};
        queue->QueueColoredTextured(vertices, gfx::Primitive::TriangleList, *textures,
                                    textures->GetTexture(BeamPicture, {}, true), false, false);
    }
    void QueueCorona(const SpotBeam& beam, const Light& light) override {
        WorldBatches* batches = Installed<WorldBatches>::Find();
        TextureCache* textures = Installed<TextureCache>::Find();
        if (!batches || !textures) return;
        // The corona grows with distance, so that far lamps still read as lamps.
        float d = Length(Eye() - light.Position);
        float t = std::clamp((d - CoronaNearDistance) / (CoronaFarDistance - CoronaNearDistance),
                             0.0f, 1.0f);
        float size = CoronaNearSize + (CoronaFarSize - CoronaNearSize) * t;
        auto channel = [](float c) { return std::uint8_t(std::clamp(c * 255.0f, 0.0f, 255.0f)); };
        BatchLook look;
        look.ColourOp = gfx::TextureOp::Modulate;
        look.AlphaOp = gfx::TextureOp::Modulate;
        look.Colour = MakeArgb(std::uint8_t(CoronaAlpha * beam.Glow), channel(light.Diffuse.R),
                               channel(light.Diffuse.G), channel(light.Diffuse.B));
        batches->QueueBillboardEx(textures->GetTexture(CoronaPicture, {}, true), light.Position,
                                  size, size, look, true);
    }

    GameCanvas& GameCanvasOf() { return m_Canvas; }

private:
    GameCanvas m_Canvas;
};

GameCanvas& CanvasOf(GameLights& lights) {
    return static_cast<GameLightSurroundings&>(lights.Surroundings()).GameCanvasOf();
}

constexpr float LampHitDistance = 0.04f;

std::string EntryText(const Level& level, std::string_view name) {
    std::vector<std::uint8_t> bytes = ReadLevelPackageEntry(level, name);
    return std::string(bytes.begin(), bytes.end());
}

// The level's lamps: "Count" n, then n light blocks; portal lights only shape the baked light
// and are dropped; the k-th block stands for baked source n + 1 - k.
std::vector<LightBlock> ReadLevelLightList(const std::string& text) {
    std::vector<LightBlock> blocks;
    TextReader reader = TextReader::OverMemory(text, "Torch.ini");
    reader.DefineInt("Torch", 2);
    reader.DefineInt("Haze", 2);
    reader.DefineInt("Omni", 1);
    reader.DefineInt("Portal", 2);
    if (!reader.TestKeyword("Count")) return blocks;
    int count = std::clamp(reader.GetInt(), 0, BakedSourceCount - FirstLampSource);
    for (int k = 0; k < count; ++k) {
        bool atEnd = reader.ScanWord().empty();
        reader.Rewind();
        if (atEnd) break;
        LightBlock block = ReadLightBlock(reader);
        if (block.Record.Portal) continue;
        block.Record.UserId = count + 1 - k;
        blocks.insert(blocks.begin(), std::move(block));
    }
    return blocks;
}

LightId CreateSkyLight(LightManager& lights) {
    Light sky;
    sky.Kind = LightKind::Directional;
    sky.UserId = SunSource;
    sky.Direction = {0, -1, 0};
    sky.Diffuse = {1, 1, 1, 1};
    LightId id = lights.CreateLight(sky);
    lights.AddLight(id, -1, 0, 0, true);
    lights.SetSkyLight(id);
    return id;
}

// The sky's light follows the dome's colours.
void UpdateSkyLight(LightManager& lights) {
    const SkySystem* sky = CurrentSky();
    Light* light = lights.Find(lights.SkyLight());
    if (!sky || !light) return;
    const SkyLightColours& colours = const_cast<SkySystem*>(sky)->Dome().SkyLight();
    light->Direction = colours.Direction;
    light->Diffuse = {colours.Diffuse.X, colours.Diffuse.Y, colours.Diffuse.Z, 1};
    light->Ambient = {colours.Ambient[0], colours.Ambient[1], colours.Ambient[2],
                      colours.Ambient[3]};
}

// The marks on a door show with the state of it that is shown.
void ToggleDoorDecals(std::int32_t door) {
    const Level* level = CurrentLevel();
    EffectWorld* world = CurrentEffectWorld();
    if (!level || !world || door < 0 || door >= level->DoorCount()) return;
    std::int32_t piece = level->Door(door).Piece;
    if (piece < 0 || piece >= std::int32_t(level->Pieces().size())) return;
    const LevelPiece& shown = level->Pieces()[piece];
    world->Decals().TogglePiece(shown.CollisionPiece[0], shown.CollisionPiece[1]);
}

}  // namespace

GameLights::GameLights() : m_Surroundings(std::make_unique<GameLightSurroundings>()) {
    MakeManager();
}

GameLights::~GameLights() { DropManager(); }

void GameLights::Recreate() {
    DropManager();
    MakeManager();
    Flashes.clear();
}

void GameLights::MakeManager() {
    m_Manager = std::make_unique<LightManager>(*m_Surroundings);
    LevelLightsRead = false;
    CreateSkyLight(*m_Manager);
    if (TimeOfDayLightMaps* maps = CurrentLightMaps())
        maps->SetRecomposeListener([this](int index) {
            if (m_Manager) m_Manager->ForgetPainting(index);
        });
}

void GameLights::DropManager() {
    if (TimeOfDayLightMaps* maps = CurrentLightMaps()) maps->SetRecomposeListener({});
    m_Manager.reset();
    CanvasOf(*this).Forget();
}

LightManager* CurrentLightManager() {
    GameLights* lights = FindGameLights();
    return lights ? lights->Manager() : nullptr;
}

void EnsureLevelLights() {
    GameLights* game = FindGameLights();
    LightManager* lights = game ? game->Manager() : nullptr;
    Level* level = CurrentLevel();
    if (!lights || !level || game->LevelLightsRead) return;
    game->LevelLightsRead = true;
    level->SetSwitchListener([](std::int32_t door, std::uint32_t) { ToggleDoorDecals(door); });
    lights->ResetForLevel();
    std::string torch = EntryText(*level, "Torch.ini");
    std::vector<LightBlock> blocks = ReadLevelLightList(torch);
    if (TimeOfDayLightMaps* maps = CurrentLightMaps(); maps && !torch.empty()) {
        TextReader reader = TextReader::OverMemory(torch, "Torch.ini");
        maps->Sources().Read(reader);
        maps->ClearAll();
    }
    std::vector<std::uint8_t> planes = ReadLevelPackageEntry(*level, "LMPInfo");
    std::string dim = EntryText(*level, "Dim");
    bool doubleDim = dim.find("DOUBLE") != std::string::npos;
    CanvasOf(*game).SetPlanes(
        LightPlaneGrid(ReadLightmapPlanes(planes, doubleDim, LevelLightMapSize(*level)),
                       level->Geometry().CellSize()));
    lights->SetUpLevelLights(std::move(blocks));
    game->SwitchLights.assign(level->WallSwitches().size(), {});
    for (std::size_t s = 0; s < level->WallSwitches().size(); ++s)
        if (LightId id = lights->FindNearestLevelLight(level->WallSwitches()[s].Point);
            lights->Find(id))
            game->SwitchLights[s].push_back(id);
    LogMessage(LogLevel::Detail, "Lights: {} lamps", lights->LevelLights().size());
}

void ToggleWallSwitchLights(int wallSwitch) {
    GameLights* game = FindGameLights();
    LightManager* lights = game ? game->Manager() : nullptr;
    if (!lights || wallSwitch < 0 || wallSwitch >= static_cast<int>(game->SwitchLights.size()))
        return;
    lights->ToggleSwitchLights(game->SwitchLights[wallSwitch]);
}

void ForgetLevelLights() {
    GameLights* game = FindGameLights();
    if (!game) return;
    LightManager* lights = game->Manager();
    game->LevelLightsRead = false;
    game->SwitchLights.clear();
    CanvasOf(*game).Forget();
    if (lights) lights->ResetForLevel();
}

void UpdateLightLists() {
    LightManager* lights = CurrentLightManager();
    if (!lights) return;
    EnsureLevelLights();
    UpdateSkyLight(*lights);
    // Night and day switch before the frame draws, not in the middle of its light maps.
    if (CurrentLevel()) lights->Update(0, true);
}

void DrawLights(float realFrameTime) {
    LightManager* lights = CurrentLightManager();
    if (!lights || !CurrentLevel()) return;
    lights->Update(realFrameTime, false);
}

void RecreateLightManager() {
    if (GameLights* game = FindGameLights()) game->Recreate();
}

std::int32_t AddFlashLight(const Vector3& position, const Vector4& colour, float range) {
    GameLights* game = FindGameLights();
    LightManager* lights = game ? game->Manager() : nullptr;
    if (!lights) return -1;
    Light light;
    light.SetPointLight(position, colour.X, colour.Y, colour.Z, colour.W, range);
    std::int32_t code = game->NextFlash;
    game->NextFlash = game->NextFlash == INT32_MAX ? 0 : game->NextFlash + 1;
    game->Flashes[code] = lights->AddDynamicLight(light);
    return code;
}

void SetFlashLight(std::int32_t code, const Vector3& position, float range) {
    GameLights* game = FindGameLights();
    if (!game) return;
    LightManager* lights = game->Manager();
    auto flash = game->Flashes.find(code);
    if (!lights || flash == game->Flashes.end()) return;
    Light* light = lights->Find(flash->second);
    if (!light) return;
    if (light->Range != range) {
        light->Range = range;
        lights->MarkChanged(flash->second);
    }
    lights->SetPosition(flash->second, position);
}

void ReleaseFlashLight(std::int32_t code) {
    GameLights* game = FindGameLights();
    if (!game) return;
    LightManager* lights = game->Manager();
    auto flash = game->Flashes.find(code);
    if (flash == game->Flashes.end()) return;
    if (lights) lights->ReleaseLight(flash->second);
    game->Flashes.erase(flash);
}

void BreakLampsOnPath(const Vector3& start, const Vector3& end) {
    LightManager* lights = CurrentLightManager();
    if (!lights) return;
    std::vector<LightId> lamps(lights->LevelLights().begin(), lights->LevelLights().end());
    for (LightId id : lamps) {
        const Light* lamp = lights->Find(id);
        if (!lamp || lights->IsBroken(id)) continue;
        SegmentDistance d = DistanceToSegment(lamp->Position, start, end - start);
        if (d.DistanceSquared < LampHitDistance * LampHitDistance) lights->BreakLight(id, true);
    }
}

std::vector<LevelLamp> UnbrokenLevelLamps() {
    LightManager* lights = CurrentLightManager();
    std::vector<LevelLamp> lamps;
    if (!lights) return lamps;
    const auto& levelLights = lights->LevelLights();
    for (std::size_t number = 0; number < levelLights.size(); ++number) {
        LightId id = levelLights[number];
        const Light* lamp = lights->Find(id);
        if (!lamp || lights->IsBroken(id)) continue;
        lamps.push_back({std::int64_t(number), lamp->Position});
    }
    return lamps;
}

void BreakLevelLamp(std::int64_t key) {
    LightManager* lights = CurrentLightManager();
    if (!lights || key < 0 || key >= std::int64_t(lights->LevelLights().size())) return;
    LightId id = lights->LevelLights()[std::size_t(key)];
    if (lights->Find(id) && !lights->IsBroken(id)) lights->BreakLight(id, true);
}

}  // namespace w9
