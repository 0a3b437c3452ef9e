#include "save/game/load_steps.h"

#include <fmt/format.h>
#include <algorithm>
#include <array>

#include "ai/squad_ai.h"
#include "control/controller/player_controller.h"
#include "control/controller_mode.h"
#include "core/base/log.h"
#include "core/settings/local_strings.h"
#include "level/level.h"
#include "level/loaded_levels.h"
#include "monster/monster_registry.h"
#include "monster/selection.h"
#include "multiplayer/network_game.h"
#include "platform/system/dialogs.h"
#include "save/game/save_blocks.h"
#include "save/game/temporary_files.h"
#include "save/load_fixups.h"
#include "save/records/level_block.h"
#include "strategy/strat_squad.h"
#include "strategy/strategic_map_values.h"
#include "world/game_mode.h"
#include "world/game_requests.h"
#include "world/game_timer.h"
#include "world/pause_state.h"

namespace w9 {

namespace {

constexpr std::string_view CurrentVersion = "1.13";
// Versions whose saves this reader takes without asking.
constexpr std::array<std::string_view, 6> KnownVersions = {"1.02", "1.03", "1.06",
                                                           "1.10", "1.11", "1.12"};
constexpr int SavedByVersionText = 513;
constexpr int ThisVersionText = 514;
constexpr int LoadAnywayText = 515;
constexpr int CaptionText = 930;

// Whether the player wants a save of another version loaded all the same.
bool AskToLoadVersion(std::string_view version) {
    std::string text = fmt::format(
        "{} {}.\r\n{} {}.\r\n{}",
        GetLocalString(SavedByVersionText, "This game was saved by version"), version,
        GetLocalString(ThisVersionText, "This is version"), CurrentVersion,
        GetLocalString(LoadAnywayText, "It may not load correctly. Load it all the same?"));
    return AskYesNo(std::string(GetLocalString(CaptionText, "Vestrel W9")), text,
                    DialogIcon::Error);
}

}  // namespace

void CheckVersion(SaveReadContext& load) {
    if (load.Failed() || load.Version == CurrentVersion) return;
    LogMessage(LogLevel::Important, "Loading save from version {}", load.Version);
    if (load.OlderVersionsLoad &&
        std::ranges::find(KnownVersions, load.Version) != KnownVersions.end()) {
        return;
    }
    if (AskToLoadVersion(load.Version)) return;
    load.Declined = true;
    load.Fail("Version", fmt::format("the player chose not to load version {}", load.Version));
}

void BeginReading(SaveReadContext& load) {
    if (!load.Failed()) SetReadingSavedState(true);
}

void OpenLoadScreen(SaveReadContext& load) {
    if (load.Failed()) return;
    GameMode& mode = *FindGameMode();
    mode.SetRunDirectly(static_cast<RunState>(load.SavedGameState));
    mode.SetLastRunning(static_cast<ScreenId>(load.SavedScreen),
                        static_cast<RunState>(load.SavedGameState));
    mode.SetScreenDirectly(static_cast<ScreenId>(load.SavedScreen));
}

void ReadSavedLevel(SaveReadContext& load) {
    if (load.Failed()) return;
    if (load.In.TestKeyword("SavedLevel")) {
        load.LevelRead = true;
        if (!ReadLevelBlock(load.In, &load, true))
            load.Fail("SavedLevel", "the level cannot be read");
        SetReadingSavedState(true);
        return;
    }
    ReadSnapshotCharacters();
}

void OpenSavedScreen(SaveReadContext& load) {
    if (load.Failed()) return;
    switch (static_cast<ScreenId>(load.SavedScreen)) {
        case ScreenId::MainHud:
        case ScreenId::Shop:
        case ScreenId::SaveGame: SwitchScreen(ScreenId::MainHud); return;
        case ScreenId::StrategicMap: SwitchScreen(ScreenId::StrategicMap); return;
        case ScreenId::CharacterInfo: SwitchScreen(ScreenId::CharacterInfo); return;
        default: return;
    }
}

void ResolveSavedReferences(SaveReadContext& load) {
    if (load.Failed()) return;
    ResolveLoadFixups(false);
}

void SettleLoadedClock(SaveReadContext& load) {
    if (load.Failed()) return;
    FindPause()->SwitchAllOff();
    // The light of the hour is set anew; the clock and the calendar stay as saved.
    if (GameTimer* timer = FindGameTimer()) {
        Calendar date = timer->Date();
        double time = timer->GlobalTime();
        timer->SetTimeOfDay(date.Hour, date.Minute, date.Seconds);
        timer->SetDate(date);
        timer->SetGlobalTime(time);
    }
}

void FinishLoading(SaveReadContext& load) {
    if (load.Failed()) return;
    Monster* selected = FindMonsterById(load.MainSelected);
    if (!selected) {
        std::vector<MonsterId> players = MembersOfSide(0);
        if (!players.empty()) selected = FindMonsterById(players.front());
    }
    SelectMainCharacter(selected);
    PauseState& pause = *FindPause();
    pause.SwitchAllOff();
    pause.SetHardPause(true);
    GameMode& mode = *FindGameMode();
    // On the strategic map, strategic time stays stopped while its play button shows.
    const StrategicMapValues* map = FindStrategicMapValues();
    if (map && mode.Is(ScreenId::StrategicMap) && mode.Type() != GameType::Multiplayer) {
        pause.SetAutoPause(map->TimeButtonState == 1);
    }
    // The cars of the squads that stand in the loaded level are not kept in its block.
    if (const Level* level = CurrentLevel()) {
        for (const auto& squad : StratSquads()) {
            if (squad->SectorId == level->SectorIndex()) squad->CreateCarObject();
        }
    }
    // A network game goes on alone as a campaign.
    if (mode.Type() == GameType::Multiplayer) mode.SetType(GameType::Campaign);
    SetNetworkGameState(NetworkGameState::Playing);
    // Spent cases fall alike in every game loaded from the save: their generator starts again.
    Characters()->CaseRandom.Seed(MonsterRegistry::SpentCaseSeed);
    // What lies under the pointer is found again in the loaded level, and the controller, which
    // the load left without a mode when the screen stayed the same, lays its markers afresh.
    if (PlayerController* controller = FindPlayerController()) controller->ForgetCursorTrace();
    if (CurrentControllerMode() == ControllerMode::None) {
        ChangeControllerMode(mode.Is(ScreenId::MainHud) ? ControllerMode::Move
                                                        : ControllerMode::Interface);
    }
    SetAiEventPosting(true);
}

}  // namespace w9
