// The game's light maps: the current level's blend files, the clock's time slot and the view.
#include "scene/light_maps/level_light_maps.h"

#include <memory>

#include "core/base/installed.h"
#include "level/level.h"
#include "level/level_frame.h"
#include "level/loaded_levels.h"
#include "model/model_instance.h"
#include "platform/gfx/device.h"
#include "scene/light_maps/time_of_day_light_maps.h"
#include "scene/lights/game_lights.h"
#include "scene/materials/shader_materials.h"
#include "scene/scene_frame.h"
#include "world/console_variables.h"
#include "world/game_display.h"
#include "world/game_mode.h"
#include "world/game_timer.h"

namespace w9 {
namespace {

class GameLightMapSurroundings final : public LightMapSurroundings {
public:
    int LightMapSize() override {
        const Level* level = CurrentLevel();
        return level ? LevelLightMapSize(*level) : 256;
    }
    std::vector<std::uint8_t> ReadLevelEntry(const std::string& name) override {
        const Level* level = CurrentLevel();
        return level ? ReadLevelPackageEntry(*level, name) : std::vector<std::uint8_t>{};
    }
    LightMapSwitches Switches() override {
        Level* level = CurrentLevel();
        if (!level) return {};
        return {level->SwitchStates(), level->SwitchLightMasks()};
    }
    int TimeSlot() override {
        GameTimer* timer = FindGameTimer();
        return timer ? timer->DayPeriod() : 0;
    }
    double SecondsOfDay() override {
        GameTimer* timer = FindGameTimer();
        if (!timer) return ZenithSecondsOfDay;
        const Calendar& date = timer->Date();
        return date.Hour * 3600.0 + date.Minute * 60.0 + date.Seconds;
    }
    bool MainHudShown() override { return FindGameMode()->Is(ScreenId::MainHud); }
    void RefreshSky() override { RefreshSkyNow(); }
    std::int64_t FrameNumber() override {
        GameDisplay* display = FindDisplay();
        return display ? display->FrameSteps() : -1;
    }
    gfx::Device* Device() override {
        GameDisplay* display = FindDisplay();
        return display ? &display->Device() : nullptr;
    }
};

GameLightMapSurroundings g_Surroundings;
std::unique_ptr<TimeOfDayLightMaps> g_LightMaps;

}  // namespace

TimeOfDayLightMaps* CurrentLightMaps() { return g_LightMaps.get(); }

TextureResource* GetTimeOfDayLightmap(int index) {
    return g_LightMaps ? g_LightMaps->Get(index) : nullptr;
}

TextureResource* GetPlainLightmap(int index) {
    return g_LightMaps ? g_LightMaps->GetPlain(index) : nullptr;
}

void ClearLightmapSlots(int index) {
    if (g_LightMaps) g_LightMaps->ClearSlots(index);
}

void ClearTimeOfDayLightmaps() {
    if (g_LightMaps) g_LightMaps->ClearAll();
}

// The level goes: its light maps go with it.
void ResetLevelLights() {
    ForgetLevelLights();
    if (g_LightMaps) g_LightMaps->Forget();
    ResetVisionOverlays();
}

void CreateLightMaps() {
    g_LightMaps = std::make_unique<TimeOfDayLightMaps>(g_Surroundings);
    CreateShaderMaterials();
}

void DeleteLightMaps() {
    DeleteShaderMaterials();
    ReleaseVisionOverlays();
    g_LightMaps.reset();
}

}  // namespace w9
