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

}  // namespace

GameLightMaps::GameLightMaps()
    : m_Surroundings(std::make_unique<GameLightMapSurroundings>()),
      m_Maps(std::make_unique<TimeOfDayLightMaps>(*m_Surroundings)) {}

GameLightMaps::~GameLightMaps() = default;

TextureResource* GetTimeOfDayLightmap(int index) {
    TimeOfDayLightMaps* maps = CurrentLightMaps();
    return maps ? maps->Get(index) : nullptr;
}

TextureResource* GetPlainLightmap(int index) {
    TimeOfDayLightMaps* maps = CurrentLightMaps();
    return maps ? maps->GetPlain(index) : nullptr;
}

void ClearLightmapSlots(int index) {
    if (TimeOfDayLightMaps* maps = CurrentLightMaps()) maps->ClearSlots(index);
}

void ClearTimeOfDayLightmaps() {
    if (TimeOfDayLightMaps* maps = CurrentLightMaps()) maps->ClearAll();
}

// The level goes: its light maps go with it.
void ResetLevelLights() {
    ForgetLevelLights();
    if (TimeOfDayLightMaps* maps = CurrentLightMaps()) maps->Forget();
    ResetVisionOverlays();
}

}  // namespace w9
