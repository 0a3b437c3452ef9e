// Carrying out the queued commands at the end of a frame step, and the level changes they make.
#include "app/application.h"

#include <fstream>

#include "ai/squad_ai.h"
#include "app/auto_save.h"
#include "app/message_boxes.h"
#include "app/new_game.h"
#include "app/render_links.h"
#include "app/world_setup.h"
#include "audio/game_sounds.h"
#include "control/camera.h"
#include "control/controller_mode.h"
#include "control/player_input.h"
#include "core/base/log.h"
#include "core/files/game_folder.h"
#include "core/settings/local_strings.h"
#include "gui/gui_context.h"
#include "items/economy.h"
#include "level/level_frame.h"
#include "menus/console.h"
#include "monster/character_passes.h"
#include "monster/monster_registry.h"
#include "multiplayer/gameplay_recorder.h"
#include "multiplayer/network_game.h"
#include "physics/body_lists.h"
#include "platform/system/dialogs.h"
#include "quest/quest_events.h"
#include "save/game_entry.h"
#include "scene/effects/effect_world.h"
#include "scene/scene_frame.h"
#include "strategy/strategic_time.h"

namespace w9 {

namespace {

constexpr int InputDroppedAfterLoad = 101;
constexpr int CaptionText = 930;  // the window's title
constexpr std::string_view SaveExtension = ".nsv";

// The saves that a new game starts empty, and that start-up and shutdown delete.
constexpr std::string_view TemporarySaves[] = {"Saves\\__temp_149574382__.sav",
                                               "Saves\\__actors_19275372__.sav"};

// The path of a save by the name the load screen gives ("Name.xxx"), or none for a name that is
// too short to have an extension or that would leave the save folder.
std::optional<std::string> SavePathOf(const std::string& name) {
    if (name.size() <= SaveExtension.size()) return std::nullopt;
    if (name.find_first_of("/\\:") != std::string::npos || name.find("..") != std::string::npos) {
        return std::nullopt;
    }
    return "Saves\\" + name.substr(0, name.size() - SaveExtension.size()) +
           std::string(SaveExtension);
}

}  // namespace

void CreateTemporarySaves() {
    GameFolder* folder = GameFolder::Current();
    if (!folder) return;
    for (std::string_view save : TemporarySaves) {
        if (auto path = folder->WritePath(GamePath(save), true)) std::ofstream(*path).flush();
    }
}

void DeleteTemporarySaves() {
    GameFolder* folder = GameFolder::Current();
    if (!folder) return;
    for (std::string_view save : TemporarySaves) {
        std::error_code ignored;
        if (auto path = folder->FindWritable(GamePath(save)))
            std::filesystem::remove(*path, ignored);
    }
}

void Application::ProcessCommands() {
    CommandQueue& queue = *m_World.Commands;
    while (std::optional<Command> command = queue.TakeNext()) {
        queue.SetCurrent(command->Type);
        switch (command->Type) {
            case CommandType::LeaveLevel:
                queue.DiscardAll();
                StoreLoadedSector();
                queue.SetCurrent(CommandType::EnterLevel);
                FreeLevel(false);
                queue.SetCurrent(CommandType::None);
                // A campaign that ended as the squad left stays on its outro.
                if (m_GameInProgress) {
                    SwitchScreen(ScreenId::StrategicMap);
                    if (!IsLevelLoaded()) ShowWholeMapWhenNoLevel();
                }
                ChangeControllerMode(ControllerMode::Interface);
                queue.SetCurrent(CommandType::None);
                return;
            case CommandType::CharacterDeath: {
                const DeathRecord* record = std::get_if<DeathRecord>(&command->Payload);
                ProcessCharacterDeath(MonsterId{command->Key}, record);
                break;
            }
            case CommandType::RemoveCharacter:
                RemoveCharacter(MonsterId{std::get<int>(command->Payload)});
                break;
            case CommandType::SwitchScreen:
                SwitchScreen(std::get<ScreenId>(command->Payload));
                break;
            case CommandType::ShowMessage:
                ShowMessage(std::string(GetLocalString(CaptionText, "Vestrel W9")),
                            std::get<std::string>(command->Payload));
                break;
            case CommandType::EnterLevel: {
                queue.DiscardAllButMarkers();
                DrawLoadingFrame(0);
                FreeLevel(false);
                auto target = std::get<EnterLevelTarget>(command->Payload);
                EnterSector(target.Sector, target.EntryKind);
                DropWaitingInput();
                queue.SetCurrent(CommandType::None);
                return;
            }
            case CommandType::NewGame:
                queue.DiscardAll();
                DrawLoadingFrame(0);
                FreeLevel(false);
                ResetWorld();
                StartNewGame();
                DropWaitingInput();
                queue.SetCurrent(CommandType::None);
                return;
            case CommandType::LoadGame: {
                std::string path = std::get<std::string>(command->Payload);
                queue.DiscardAll();
                // A save that cannot be opened leaves the running game as it is.
                if (!CanOpenSave(path)) {
                    queue.SetCurrent(CommandType::None);
                    ShowCannotLoad();
                    return;
                }
                StopAllMusic();
                DrawLoadingFrame(0);
                FreeLevel(false);
                ResetWorld();
                m_WorldState = WorldState::GameStarted;
                m_GameInProgress = true;
                bool loaded = LoadGame(path);
                DropWaitingInput();
                queue.SetCurrent(CommandType::None);
                if (loaded) {
                    // The load window goes now: the loaded game starts on its own screen.
                    if (!IsModalLoopRunning()) m_World.Screens->DeleteRetired();
                    ResetAutoSave();
                    return;
                }
                // What was read of a damaged or declined save is no game to play on in.
                FreeLevel(false);
                ResetWorld();
                SwitchScreen(ScreenId::MainMenu);
                return;
            }
            case CommandType::LoaderMarker:
            case CommandType::None: break;
        }
    }
    queue.SetCurrent(CommandType::None);
}

void Application::DropWaitingInput() {
    for (int i = 0; i < InputDroppedAfterLoad; ++i) {
        std::optional<Event> event = CurrentEventSource().Next(EventWait::Poll);
        if (!event) return;
        // Clicks and keys given during the load are dropped, but not a request to close.
        if (std::holds_alternative<CloseRequested>(*event)) m_Running = false;
    }
}

void Application::ActivateLevel(int sector) {
    w9::ActivateLevel(SectorPackPath(sector), sector,
                      [this](float progress) { DrawLoadingFrame(progress); });
    DrawLoadingFrame(0);
}

void Application::ShowHeroDeath(std::string_view text) {
    m_Ending.Kind = EndOfGame::HeroDeath;
    m_GameInProgress = false;
    PostMusicEvent(MusicEvent::GameOver);
    StartHeroDeathScreen(text);
}

void Application::ShowHallOfFame(int argument) {
    m_Ending.Kind = EndOfGame::HallOfFame;
    StoreHallOfFameEntry();
    m_GameInProgress = false;
    PostMusicEvent(MusicEvent::GameOver);
    m_Ending.Outro = argument;
    SwitchScreen(ScreenId::Outro);
}

void Application::PostLeaveLevel() { m_World.Commands->Post(CommandType::LeaveLevel); }

void Application::PostEnterLevel(int sector, int entryKind) {
    m_World.Commands->Post(CommandType::EnterLevel).Payload = EnterLevelTarget{sector, entryKind};
    if (IsLevelLoaded()) StoreLoadedSector();
}

void Application::PostNewGame() {
    m_Ending.Kind = EndOfGame::None;  // an outro of the new game lets it go on
    m_World.Pause->SwitchAllOff();
    m_World.Commands->Post(CommandType::NewGame);
    ResetMessagePanel();
    CreateTemporarySaves();
    if (m_World.Mode->IsMultiplayer()) return;
    SetNetworkRole(NetworkRole::None);
    // The slow motion of a network match ends with it: a game of one's own pauses as ever.
    m_World.Pause->SetSlowMotionMode(false);
}

bool Application::PostLoadGame(const std::string& saveName) {
    std::optional<std::string> path = SavePathOf(saveName);
    GameFolder* folder = GameFolder::Current();
    if (!path || !folder || !folder->FindFile(GamePath(*path))) {
        ShowMissingSaveFile(path ? *path : saveName);
        return false;
    }
    m_World.Mode->SetType(GameType::Campaign);
    m_Ending.Kind = EndOfGame::None;
    m_World.Commands->Post(CommandType::LoadGame).Payload = *path;
    m_World.Pause->SwitchAllOff();
    return true;
}

// Leaving a level frees everything that lives in it. At shutdown the recorder, the lights and
// the sound, camera, effect and phrase state go with the world instead.
void Application::FreeLevel(bool shutdown) {
    if (!IsLevelLoaded()) return;
    if (!shutdown) StopRecording();
    FreeSquadMembers();
    FreeSquadAi();
    if (shutdown || !m_World.Mode->IsMultiplayer()) ResetSides();
    ClearMainSelection();
    ClearControllerModes();

    DeleteOutsiders();
    ClearBodyLists();
    DestroySceneObjects();
    FreeAutoCameraEvents();

    ClearQueuedPrimitives();
    ClearBatches();
    if (GameTimer* timer = FindGameTimer()) timer->Segments().Free();
    ResetLevelLights();
    m_World.SquadRecords->Clear();

    ReleaseLevelModels();
    if (!shutdown) {
        ApplySoundCategorySwitches();
        ResetCamera();
        ClearEffects();
        RecreateLightManager();
    }
    ForgetCurrentLevel();
    if (!shutdown) {
        ResetPhrases();
        ResetAmbientSound();
    }
}

void Application::AbandonGame() {
    ResetWorld();
    FreeLevel(false);
}

void Application::ResetWorld() {
    m_GameInProgress = false;
    if (m_WorldState != WorldState::GameStarted) return;
    m_WorldState = WorldState::SetUp;
    ForgetEconomy();
    m_World.Pause->SwitchAllOff();
    ResetPlayerController();
    ResetQuestState();
    ResetObjectIds();
    if (EffectWorld* effects = CurrentEffectWorld()) effects->SetNextId(0);
    ClearStrategicGame();
    FreeGlobalCharacters();
    // The characters of the next game are numbered from 0 again, so that the hero its quest
    // makes first is the player's own character, id 0, as in the game before.
    if (MonsterRegistry* registry = Characters()) registry->SetNextId(MonsterId(0));
    bool single = !m_World.Mode->IsMultiplayer();
    if (single) DeleteAiManager();
    ReloadStrategicWorld();
    ReloadQuestPrograms();
    if (single) CreateAiManager();
    ClearSkillHighlighter();
}

}  // namespace w9
