#include "app/auto_save.h"

#include "app/application.h"
#include "app/emergency_save.h"
#include "core/base/data_format.h"
#include "core/settings/config.h"
#include "core/settings/local_strings.h"
#include "menus/console.h"
#include "monster/character_passes.h"
#include "save/game_entry.h"
#include "world/command_queue.h"
#include "world/console_variables.h"

namespace w9 {

namespace {

constexpr float GameHour = 3600.0f;

// The local texts that name the automatic saves.
constexpr int HourlySaveName = 1042;
constexpr int CombatStartSaveName = 1043;
constexpr int CombatEndSaveName = 1044;
constexpr int EnterSectorSaveName = 1045;  // formatted with the sector's name

bool EnemiesNear() { return CountEnemiesOfLocalSide() > 0; }

}  // namespace

AutoSaveTrigger NextAutoSave(const Config& config, float elapsedSeconds, bool inCombat,
                             bool enemies) {
    if (!config.ASEnable) return AutoSaveTrigger::None;
    if (config.ASHourly && elapsedSeconds > GameHour) return AutoSaveTrigger::Hourly;
    if (config.ASOnCombatStart && enemies && !inCombat) return AutoSaveTrigger::CombatStart;
    if (config.ASOnCombatEnd && !enemies && inCombat) return AutoSaveTrigger::CombatEnd;
    return AutoSaveTrigger::None;
}

void AutoSaves::Step(float gameFrameTime) {
    if (m_SectorEntered && !App().Commands().Has(CommandType::EnterLevel)) {
        std::string name = std::move(*m_SectorEntered);
        m_SectorEntered.reset();
        return Write(name);
    }
    const Config& config = Installed<Config>::Get();
    if (config.ASEnable && config.ASHourly) m_Elapsed += gameFrameTime;
    switch (NextAutoSave(config, m_Elapsed, m_InCombat, EnemiesNear())) {
        case AutoSaveTrigger::Hourly: return Write(GetLocalString(HourlySaveName, "Hourly"));
        case AutoSaveTrigger::CombatStart:
            return Write(GetLocalString(CombatStartSaveName, "Combat start"));
        case AutoSaveTrigger::CombatEnd:
            return Write(GetLocalString(CombatEndSaveName, "Combat end"));
        case AutoSaveTrigger::None: return;
    }
}

void AutoSaves::Reset() {
    m_SectorEntered.reset();
    m_Elapsed = 0;
    m_InCombat = EnemiesNear();
}

void AutoSaves::OnEnterSector(std::string_view sectorName) {
    if (!AutoSavesOnEnteringSectors()) return;
    DataFormatResult name =
        FormatDataText(GetLocalString(EnterSectorSaveName, "Entered %s"), sectorName);
    m_SectorEntered = name.Ok() ? name.Text : std::string(sectorName);
}

void AutoSaves::Write(std::string_view name) {
    m_Elapsed = 0;
    m_InCombat = EnemiesNear();
    if (!CanSaveNow()) return;
    App().CaptureScreen(true);
    SaveGame(std::string(name), SaveKind::Automatic);
}

void RunAutoSaveStep(float gameFrameTime) { App().AutoSave().Step(gameFrameTime); }
void ResetAutoSave() { App().AutoSave().Reset(); }

bool WriteEmergencySave() {
    if (!IsGameSessionActive() || !CanSaveNow()) return false;
    App().CaptureScreen(true);
    return SaveGame("Emergency", SaveKind::Emergency);
}

}  // namespace w9
