#include "monster/world_facts.h"

#include "control/camera.h"
#include "core/base/installed.h"
#include "core/settings/config.h"
#include "gui/gui_context.h"
#include "monster/monster_registry.h"
#include "save/load_fixups.h"
#include "world/game_display.h"
#include "world/game_mode.h"
#include "world/game_timer.h"
#include "world/pause_state.h"

namespace w9 {

int BeginnerBonusKills() {
    const MonsterRegistry* registry = Characters();
    return registry ? registry->BeginnerBonusKills : 0;
}

void SetEnemyKillCountdown(int count) {
    if (MonsterRegistry* registry = Characters())
        registry->BeginnerBonusKills = count > 0 ? count : 0;
}

void CountEnemyKill() {
    MonsterRegistry* registry = Characters();
    if (registry && registry->BeginnerBonusKills > 0) --registry->BeginnerBonusKills;
}

bool IsMultiplayerGame() {
    GameMode* mode = FindGameMode();
    return mode && mode->IsMultiplayer();
}

bool IsGamePaused() {
    PauseState* pause = FindPause();
    return pause && pause->IsPaused();
}

float RealFrameTime() {
    GameTimer* timer = FindGameTimer();
    return timer ? timer->RealFrameTime() : 0.0f;
}

float GameFrameTime() {
    GameTimer* timer = FindGameTimer();
    return timer ? timer->GameFrameTime() : 0.0f;
}

float GuiWidthScale() { return ScreenScaleX(); }

double CurrentGameTime() {
    GameTimer* timer = FindGameTimer();
    return timer ? timer->GlobalTime() : 0.0;
}

bool OnMainHud() {
    GameMode* mode = FindGameMode();
    return !mode || mode->Is(ScreenId::MainHud);
}

bool IsAutoPaused() {
    PauseState* pause = FindPause();
    return pause && pause->AutoPause();
}

void ScheduleHardPause(float delay) {
    if (PauseState* pause = FindPause()) pause->ScheduleHardPause(delay);
}

void PauseForCameraRule(int rule) {
    if (CameraRulePauses(rule)) ScheduleHardPause(0.01f);
}

// Set while a save or a level is read, until its references are resolved.
bool IsSaveLoading() { return IsReadingSavedState(); }

bool IsApplicationActive() {
    const GameDisplay* display = FindDisplay();
    return display && display->Active();
}

bool ThreePercentRule() {
    const Config* config = Installed<Config>::Find();
    return !config || config->UseForceMiss;
}

}  // namespace w9
