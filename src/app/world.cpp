// The world's members in their order, and the accessors that answer them.
#include "app/world.h"

#include "ai/squad_ai.h"
#include "ai/squad_ai_state.h"
#include "app/world_setup.h"
#include "audio/game_sounds.h"
#include "audio/sound_tables.h"
#include "control/camera/auto_camera.h"
#include "control/camera/camera_rig.h"
#include "control/controller/controller_rig.h"
#include "control/controller/cursor_markers.h"
#include "control/hud/hud_pictures.h"
#include "control/hud/loading_strip.h"
#include "control/hud/main_hud.h"
#include "control/hud/new_enemy_markers.h"
#include "control/hud/skill_highlighter.h"
#include "control/input/key_bindings.h"
#include "control/inventory/carried_item.h"
#include "control/player_input.h"
#include "control/talk.h"
#include "core/files/resource_packages.h"
#include "core/settings/config.h"
#include "core/settings/local_strings.h"
#include "gui/message_box.h"
#include "items/economy.h"
#include "menus/character_creation.h"
#include "menus/console.h"
#include "menus/console_window.h"
#include "menus/game_statistics.h"
#include "menus/load_counts.h"
#include "menus/settings/settings_memory.h"
#include "monster/character_passes.h"
#include "monster/monster_registry.h"
#include "monster/roster/sector_roster.h"
#include "monster/stats/nick_names.h"
#include "quest/quest_events.h"
#include "scene/scene_frame.h"
#include "strategy/strategic_prompts.h"
#include "strategy/strategic_time.h"

namespace w9 {

namespace {

constexpr int FirstMonthText = 682;  // January; the other months follow

// What the sound tables and the glass pictures answer before the world has read them.
const SoundTables NoSoundTables;
const GlassTextures NoGlassTextures;

// What bodies meet without a world of bodies: nothing.
class NoBodyWorld final : public BodyWorld {
public:
    const LevelGeometry* Geometry() const override { return nullptr; }
};

// The strategic world's questions and notices, in the game's message box.
bool AskWithMessageBox(const StrategicPrompt& prompt) {
    if (prompt.Kind == PromptKind::YesNo) {
        return ShowMessageBox(prompt.Text, BoxAnswer::Yes | BoxAnswer::No) == BoxAnswer::Yes;
    }
    return ShowMessageBox(prompt.Text, BoxAnswer::Ok) == BoxAnswer::Ok;
}

void SetMonthNames(GameTimer& timer) {
    std::array<std::string, 12> months;
    for (int i = 0; i < 12; ++i) months[i] = std::string(GetLocalString(FirstMonthText + i));
    timer.SetMonthNames(std::move(months));
}

ConsoleInfo& MessageLog() { return Installed<ConsoleInfo>::Get(); }

void OpenSoundPackages() {
    if (ResourcePackages* packages = ResourcePackages::Current()) packages->OpenSoundPackages();
}

void CloseSoundPackages() {
    if (ResourcePackages* packages = ResourcePackages::Current()) packages->CloseSoundPackages();
}

// What a campaign made as it went: the quest records and state, the strategic game, the prices,
// the sector's actors and the characters kept between sectors.
void ForgetGameRecords() {
    FreeQuestRecords();
    ClearStrategicGame();
    ForgetEconomy();
    FreeSectorActorList();
    FreeGlobalCharacters();
    ResetQuestState();
}

}  // namespace

WorldClock::WorldClock(TimerSurroundings& links, std::int32_t& nextEffectSerial)
    : Timer(std::in_place, links),
      TimerLinks(
          [this] {
              GameTimer& timer = **Timer;
              SetMonthNames(timer);
              MessageLog().Clock = [&timer] {
                  const Calendar& date = timer.Date();
                  return ClockReading{date.Hour, date.Minute, date.Seconds};
              };
              timer.Segments().SetEnabled([] { return Installed<Config>::Get().SlomoEnabled; });
              // Shown on the main HUD only, but hidden wherever the slow motion ends, so that
              // it cannot outlast it.
              timer.Segments().SetIndicator([](bool shown) {
                  if (!shown || FindGameMode()->Is(ScreenId::MainHud))
                      ShowSlowMotionIndicator(shown);
              });
          },
          [] { MessageLog().Clock = {}; }),
      EffectLinks(MakeGameEffectSurroundings()),
      Effects(*EffectLinks),
      EffectSerials([this, &nextEffectSerial] { Effects->SetNextSerial(nextEffectSerial); },
                    [this, &nextEffectSerial] {
                        Effects->DestroyAll();
                        nextEffectSerial = Effects->NextSerial();
                    }) {}

WorldContents::WorldContents(TimerSurroundings& links, std::int32_t& nextEffectSerial)
    : SidesCleared({}, [this] { Sides->ClearSides(); }),
      StrategicWorld(CreateStrategicWorld, DeleteStrategicWorld),
      StrategicPrompts([] { SetStrategicPromptHandler(AskWithMessageBox); },
                       [] { SetStrategicPromptHandler({}); }),
      ItemTypes(LoadItemDatabase()),
      SectorMapParams(CreateSectorMapParams, DeleteSectorMapParams),
      Clock(links, nextEffectSerial),
      Camera(std::make_unique<Installed<CameraRig>>()),
      Icons(std::make_unique<Installed<CommandIcons>>()),
      Controller(std::make_unique<Installed<ControllerRig>>()),
      CarriedItem(std::make_unique<Installed<CursorItem>>()),
      SoundPackages(OpenSoundPackages, CloseSoundPackages),
      HudPictures(std::make_unique<Installed<HudPictureSet>>(LoadHudPictures())),
      EnemyMarkers(std::make_unique<Installed<NewEnemyMarkers>>()),
      BrokenGlass(LoadBrokenGlassTextures()),
      EffectPictures(LoadEffectPictures, {}),
      NickNames(std::make_unique<Installed<NickNameRules>>(ReadNickNames())),
      LightsAndSky(CreateLightsAndSky, DeleteSkyAndLights),
      MessagePanel(ResetMessagePanel, {}),
      SoundNames(ReadGameSoundTables()),
      Phrases(ReadGamePhrases(), GamePhraseSurroundings()),
      SectorMapObject(CreateSectorMapObject, DeleteSectorMapObject),
      AiManager(CreateAiManager, DeleteAiManager),
      Skills(std::make_unique<Installed<SkillHighlighter>>()),
      LoadCounts(std::make_unique<Installed<LoadCountList>>(ReadLoadCounts())),
      GameRecords({}, ForgetGameRecords) {}

WorldContents::~WorldContents() = default;

World::World()
    : Creation(std::make_unique<Installed<CampaignCreation>>()),
      LoadingStrip(std::make_unique<Installed<LoadingProgressStrip>>()),
      MainHudSpot(std::make_unique<Installed<MainHudPlace>>()),
      Talk(std::make_unique<Installed<TalkRecord>>()),
      Keys(std::make_unique<Installed<KeyBindings>>()),
      AutoCamera(std::make_unique<Installed<AutoCameraState>>()),
      DevConsole(std::make_unique<Installed<ConsoleRecord>>()),
      Statistics(std::make_unique<Installed<GameStatistics>>()),
      SettingsTabs(std::make_unique<Installed<SettingsMemory>>()),
      Roster(std::make_unique<Installed<SectorRoster>>()),
      Characters(std::make_unique<Installed<MonsterRegistry>>()),
      SquadAi(std::make_unique<Installed<SquadAiState>>()) {}

World::~World() = default;

ConsoleVariables& ConsoleVars() { return Installed<ConsoleVariables>::Get(); }
GameMode* FindGameMode() { return Installed<GameMode>::Find(); }
CampaignCreation& CampaignBeingMade() { return Installed<CampaignCreation>::Get(); }
LoadCountList* FindLoadCounts() { return Installed<LoadCountList>::Find(); }
ConsoleRecord* FindConsoleRecord() { return Installed<ConsoleRecord>::Find(); }
LoadFixupList* FindLoadFixups() { return Installed<LoadFixupList>::Find(); }
PauseState* FindPause() { return Installed<PauseState>::Find(); }
GameTimer* FindGameTimer() { return Installed<GameTimer>::Find(); }

CommandIcons* FindCommandIcons() { return Installed<CommandIcons>::Find(); }
ControllerRig* FindControllerRig() { return Installed<ControllerRig>::Find(); }
SkillHighlighter* Highlighter() { return Installed<SkillHighlighter>::Find(); }
NewEnemyMarkers* FindNewEnemyMarkers() { return Installed<NewEnemyMarkers>::Find(); }
MainHudPlace* FindMainHudPlace() { return Installed<MainHudPlace>::Find(); }
HudPictureSet* FindHudPictures() { return Installed<HudPictureSet>::Find(); }
CursorItem* FindCursorItem() { return Installed<CursorItem>::Find(); }
LoadingProgressStrip* FindLoadingStrip() { return Installed<LoadingProgressStrip>::Find(); }
const ItemDatabase& ItemTypes() { return Installed<ItemDatabase>::Get(); }
EconomyRecord& GameEconomyRecord() { return Installed<EconomyRecord>::Get(); }
CameraRig* FindCameraRig() { return Installed<CameraRig>::Find(); }
AutoCameraState* FindAutoCamera() { return Installed<AutoCameraState>::Find(); }
SettingsMemory* FindSettingsMemory() { return Installed<SettingsMemory>::Find(); }
GameSky* FindGameSky() { return Installed<GameSky>::Find(); }
SideManager* Sides() { return Installed<SideManager>::Find(); }
QuestGroupList& QuestGroups() { return Installed<QuestGroupList>::Get(); }
AttitudeList& Attitudes() { return Installed<AttitudeList>::Get(); }
KeyPlaceList& KeyPlaces() { return Installed<KeyPlaceList>::Get(); }
GlobalRelations& GlobalSideRelations() { return Installed<GlobalRelations>::Get(); }
QuestState& Quests() { return Installed<QuestState>::Get(); }
StrategicGame* FindStrategicGame() { return Installed<StrategicGame>::Find(); }
SectorRoster& SectorActors() { return Installed<SectorRoster>::Get(); }
const NickNameRules* FindNickNameRules() { return Installed<NickNameRules>::Find(); }

BodyWorld& CurrentBodyWorld() {
    if (BodyWorld* world = Installed<BodyWorld, LevelBodyWorld>::Find()) return *world;
    static NoBodyWorld none;  // stateless
    return none;
}

EffectWorld* CurrentEffectWorld() { return Installed<EffectWorld>::Find(); }
const GlassTextures& BrokenGlassTextures() {
    const GlassTextures* glass = Installed<GlassTextures>::Find();
    return glass ? *glass : NoGlassTextures;
}
MuzzleFlashSet* CurrentMuzzleFlashSet() { return Installed<MuzzleFlashSet>::Find(); }
MeshNode* QuestionMarker() {
    QuestionMarkerModel* marker = Installed<QuestionMarkerModel>::Find();
    return marker ? marker->Mesh.get() : nullptr;
}
ExplosionSite* FindLevelExplosionSite() {
    LevelBlastSite* site = Installed<LevelBlastSite>::Find();
    return site ? &site->Site() : nullptr;
}

TimeOfDayLightMaps* CurrentLightMaps() {
    GameLightMaps* maps = Installed<GameLightMaps>::Find();
    return maps ? &maps->Maps() : nullptr;
}
ShaderMaterials* CurrentShaderMaterials() { return Installed<ShaderMaterials>::Find(); }
GameLights* FindGameLights() { return Installed<GameLights>::Find(); }
GameVision* FindGameVision() { return Installed<GameVision>::Find(); }
FrameShadowCasters* FindShadowCasters() { return Installed<FrameShadowCasters>::Find(); }
ScenePass* FindScenePass() { return Installed<ScenePass>::Find(); }

SoundSystem* FindSoundSystem() { return Installed<SoundSystem>::Find(); }
PhraseManager* FindPhrases() { return Installed<PhraseManager>::Find(); }
AmbientSound* FindAmbientSound() { return Installed<AmbientSound>::Find(); }
const SoundTables& CurrentSoundTables() {
    const SoundTables* tables = Installed<SoundTables>::Find();
    return tables ? *tables : NoSoundTables;
}

}  // namespace w9
