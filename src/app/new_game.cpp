// Starting a new game and entering a sector: the clock, the quest program, loading the sector's
// level fresh and putting the sector's characters into it.
#include "app/new_game.h"

#include <cmath>
#include <string>

#include "ai/squad_ai.h"
#include "app/application.h"
#include "app/render_links.h"
#include "app/screen_switch.h"
#include "audio/game_sounds.h"
#include "audio/music_manager.h"
#include "control/camera.h"
#include "control/camera/game_camera.h"
#include "control/controller_mode.h"
#include "core/base/installed.h"
#include "core/base/log.h"
#include "core/settings/game_complexity.h"
#include "level/level_frame.h"
#include "menus/game_statistics.h"
#include "menus/load_counts.h"
#include "monster/character_passes.h"
#include "monster/monster.h"
#include "monster/selection.h"
#include "multiplayer/network_game.h"
#include "multiplayer/scenario/scenario_start.h"
#include "multiplayer/side_manager.h"
#include "quest/attitude_list.h"
#include "quest/quest_events.h"
#include "save/game_entry.h"
#include "save/load_fixups.h"
#include "save/other_worlds.h"
#include "scene/scene_frame.h"
#include "strategy/level_squad_records.h"
#include "strategy/squads_in_level.h"
#include "strategy/strat_squad.h"
#include "strategy/strategic_world.h"

namespace w9 {

namespace {

constexpr std::string_view CampaignLevel = "Media.pack\\StartSector";
constexpr std::string_view TutorialLevel = "Media.pack\\Tutorial";
// A scenario's level is its sector's level in the game's package.
constexpr std::string_view ScenarioLevelFolder = "Media.pack\\";
constexpr int MultiplayerDifficulty = 2;
constexpr int ForcedRefresh = 1;

struct StartClock {
    int Hours;
    int Minutes;
};
constexpr StartClock TutorialStart{14, 25};
constexpr StartClock CampaignStart{9, 25};

// Where the camera stands when a sector is entered: 6 m behind the character and 6 m above it,
// looking down by 30 degrees.
constexpr float CameraBack = 6.0f;
constexpr float CameraRise = 6.0f;
constexpr float CameraPitch = -0.5234941f;

void SetStartClock(StartClock clock) {
    if (GameTimer* timer = FindGameTimer()) timer->SetTimeOfDay(clock.Hours, clock.Minutes, 1.0f);
}

// The kill countdown of a campaign by its difficulty: an easy game reports later.
int EnemyKillCountdown(int difficulty) {
    if (difficulty == 0) return 3;
    if (difficulty == 2) return 0;
    return 1;
}

// A game that cannot start or go on leaves the player at the main menu, not in an empty world.
void ReturnToMainMenu(std::string_view why) {
    LogMessage(LogLevel::Important, "The game cannot go on: {}", why);
    App().SetGameInProgress(false);
    SwitchScreen(ScreenId::MainMenu);
}

void SetupFreshLevel(int sector) {
    LoadSectorActorsIntoLevel(sector);
    MonsterId first = FirstLocalSideMember();
    if (first.IsValid()) {
        ChangeControllerMode(ControllerMode::Move);
        SelectAsMainCharacter(first);
        // The camera comes to the character the player starts with, on the range as well.
        if (const Monster* main = MainSelectedCharacter()) main->ShowCharacter();
    } else {
        LogMessage(LogLevel::Note, "Nobody of the player's side is in the sector {}", sector);
    }
    if (StratSquads().empty()) StartFirstSquad(PlayerSideCharacters(), sector);
    RegroupLevelSides();
}

// Ends any camera flight and puts the camera behind the character, facing its way.
void PlaceCameraBehind(const Monster& character) {
    Camera* camera = FindCamera();
    if (!camera) return;
    DeleteCameraPath();
    float yaw = character.Heading();
    // The third column of the turn about the vertical axis by the heading.
    Vector3 look{-std::sin(yaw), 0, std::cos(yaw)};
    camera->SetPosition(character.Position() - look * CameraBack + Vector3{0, CameraRise, 0}, true);
    camera->SetAngles({CameraPitch, yaw, 0});
}

// Loads the sector's level without saved state and puts the sector's characters into it.
void LoadFreshLevel(int sector, bool fight) {
    SetReadingSavedState(true);
    StratWorld* world = StrategicWorld();
    if (StratSector* found = world ? world->Sector(sector) : nullptr) found->Visited = true;
    if (LevelSquadRecords* records = SquadRecords()) records->SetCurrentSector(sector);
    App().ActivateLevel(sector);
    if (fight) {
        // The music starts in the fight, not in the calm before it.
        if (MusicManager* music = CurrentMusicManager()) music->SetEnemyFlag(true);
        PostMusicEvent(MusicEvent::EnterSector);
        RefreshCurrentSectorName(ForcedRefresh);
    }
    PostQuestEvent("It's time to load small covers");
    FreeSquadAi();
    GameType type = FindGameMode()->Type();
    if (type == GameType::Multiplayer) {
        if (SideManager* sides = Sides()) PlaceScenario(*sides);
    } else if (type != GameType::Replay) {
        if (type == GameType::Tutorial) MoveTutorialHeroToSector(sector);
        SetupFreshLevel(sector);
        RegroupLevelSides();
    }
    ResolveLoadFixups(true);
    RunSectorActorTasks();
    PoseMembersAfterLoad();
}

}  // namespace

void StartNewGame() {
    GameMode& mode = *FindGameMode();
    GameType type = mode.Type();
    GameComplexity* complexity = Installed<GameComplexity>::Find();
    if (type == GameType::Multiplayer && complexity) complexity->Apply(MultiplayerDifficulty);
    App().SetStage(WorldState::GameStarted);
    App().SetGameInProgress(true);
    SetStartClock(TutorialStart);
    SetLogging(true);  // what the new game meets is worth a line; the frame step ends it again
    if (GameTimer* timer = FindGameTimer()) {
        Calendar date = timer->Date();
        date.Day = 17;
        date.MonthIndex = 4;
        date.Year = 2005;
        timer->SetDate(date);
    }
    StartQuestProgram();

    std::string level;
    switch (type) {
        case GameType::Campaign:
            // Whatever road led here, a new campaign counts its figures from nothing.
            App().Statistics().Clear();
            CountNewCampaign();
            SetStartClock(CampaignStart);
            level = CampaignLevel;
            SetAiEventPosting(true);
            // The level the player has just chosen for this campaign, not the one last saved.
            SetEnemyKillCountdown(EnemyKillCountdown(complexity ? complexity->Level()
                                                                : GameComplexity::StoredLevel()));
            break;
        case GameType::Tutorial:
            SetStartClock(TutorialStart);
            level = TutorialLevel;
            SetAiEventPosting(false);
            break;
        case GameType::Multiplayer: {
            const Scenario* scenario = Sides() ? &Sides()->CurrentScenario() : nullptr;
            if (!scenario || !scenario->Loaded)
                return ReturnToMainMenu("the network game has no scenario to play");
            SetStartClock({scenario->StartHour, scenario->StartMinute});
            level = std::string(ScenarioLevelFolder) + scenario->Sector;
            SetAiEventPosting(true);
            break;
        }
        case GameType::Replay:
        case GameType::MultiplayerMenus:
            return ReturnToMainMenu("the game type has no level to play");
    }
    if (GameTimer* timer = FindGameTimer()) {
        App().Statistics().ResetClockBases(static_cast<float>(timer->GlobalTime()),
                                           static_cast<float>(timer->GlobalRealTime()));
    }
    StratWorld* world = StrategicWorld();
    StratSector* sector = world ? world->FindSectorInText(level) : nullptr;
    if (!sector) return ReturnToMainMenu(level + " lies in no sector of the world");
    LoadFreshLevel(sector->Id(), false);
    if (!IsLevelLoaded()) return ReturnToMainMenu("the level " + level + " did not load");
    bool network = type == GameType::Multiplayer;
    // Without one of the player's people in the level there is nothing to see or to command; a
    // network game may be watched without a side of one's own.
    if (!network && !FirstLocalSideMember().IsValid())
        return ReturnToMainMenu("nobody of the player's side is in " + level);

    // A game the player cannot see is no game: rather the menu than a screen that never goes.
    if (!SwitchScreen(network ? ScreenId::MultiplayerWaiting : ScreenId::MainHud)) {
        App().FreeLevel(false);
        return ReturnToMainMenu("the tactical screen cannot be shown");
    }
    if (network) {
        SetNetworkGameState(NetworkGameState::Starting);
    } else {
        SetNetworkRole(NetworkRole::None);
        SetNetworkGameState(NetworkGameState::Playing);
    }
    App().Commands().SetCurrent(CommandType::None);
    PostQuestEvent("Game Started");
    // The menu that started the game goes now, so that its pictures count as unused below.
    if (ScreenSwitcher* screens = Installed<ScreenSwitcher>::Find()) screens->DeleteRetired();
    ApplySoundCategorySwitches();
    ReleaseUnusedTextures();
    if (network) AnnounceLevelLoaded();
}

void EnterSector(int sector, int fightKind) {
    StratWorld* world = StrategicWorld();
    if (!world || !world->Sector(sector)) {
        return ReturnToMainMenu("there is no sector " + std::to_string(sector) + " to enter");
    }
    bool fight = fightKind == 1;
    // A sector left before comes back as it was left; one whose block is damaged comes fresh.
    bool restored = EnterStoredLevel(sector, fight);
    if (!restored) {
        App().FreeLevel(false);
        LoadFreshLevel(sector, fight);
    }
    SwitchScreen(ScreenId::MainHud);
    ChangeControllerMode(ControllerMode::Move);
    MonsterId first = FirstLocalSideMember();
    if (!first.IsValid()) {
        return ReturnToMainMenu("nobody of the player's side entered the sector " +
                                world->Sector(sector)->Name);
    }
    SelectAsMainCharacter(first);
    if (const Monster* main = MainSelectedCharacter()) main->ShowCharacter();
    if (ScreenSwitcher* screens = Installed<ScreenSwitcher>::Find()) screens->DeleteRetired();
    RefreshSkyNow();
    SetNetworkRole(NetworkRole::None);
    SetNetworkGameState(NetworkGameState::Playing);
    const std::string& name = world->Sector(sector)->Name;
    PostQuestEvent("Loaded sector 1 " + name);
    PostQuestEvent("Loaded sector " + name);
    PostQuestEvent("Sector loaded");
    SyncSquadsWithLevel(restored, fight);
    for (const auto& squad : StratSquads()) {
        if (squad->SectorId == sector) squad->CreateCarObject();
    }
    CommandQueue& queue = App().Commands();
    if (queue.Has(CommandType::LoaderMarker)) {
        PostQuestEvent("You were attacked by outlaws");
        queue.RemoveFirst(CommandType::LoaderMarker);
    }
    RegroupLevelSides();
    App().ResetEnemyReminder();
    if (const Monster* main = MainSelectedCharacter()) PlaceCameraBehind(*main);
}

}  // namespace w9
