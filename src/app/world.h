// The one owner of the game's long-lived objects. Each is a member, built in the order of the
// members (what a member needs is declared before it) and torn down in the reverse order by the
// language. Each is reached through one accessor: a free function declared in the header of the
// folder that owns its type and defined in app/world.cpp (docs/architecture.md lists them). Only
// app/ includes this header.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "app/engine_hooks.h"
#include "app/mod_library.h"
#include "app/screen_switch.h"
#include "app/world_links.h"
#include "audio/ambient_sound.h"
#include "audio/phrases.h"
#include "audio/sound_system.h"
#include "audio/sound_tables.h"
#include "core/base/installed.h"
#include "core/files/game_folder.h"
#include "core/files/resource_packages.h"
#include "core/settings/config.h"
#include "core/settings/game_complexity.h"
#include "core/settings/local_strings.h"
#include "core/settings/tips.h"
#include "gui/gui_context.h"
#include "gui/message_log.h"
#include "items/item_database.h"
#include "items/shop_economy.h"
#include "level/loaded_levels.h"
#include "model/model_cache.h"
#include "multiplayer/side_manager.h"
#include "physics/ground_object.h"
#include "physics/level_body_world.h"
#include "quest/attitude_list.h"
#include "quest/global_sides.h"
#include "quest/key_places.h"
#include "quest/quest_groups.h"
#include "quest/quest_state.h"
#include "render/world/effect_quads.h"
#include "save/load_fixups.h"
#include "scene/effects/effect_world.h"
#include "scene/effects/ground_explosives.h"
#include "scene/effects/muzzle_flash.h"
#include "scene/light_maps/level_light_maps.h"
#include "scene/lights/game_lights.h"
#include "scene/materials/shader_materials.h"
#include "scene/render/noise_markers.h"
#include "scene/render/scene_pass.h"
#include "scene/shadows/shadow_casters.h"
#include "scene/sky/sky_system.h"
#include "strategy/level_squad_records.h"
#include "strategy/strategic_game.h"
#include "world/command_queue.h"
#include "world/console_variables.h"
#include "world/game_mode.h"
#include "world/game_timer.h"
#include "world/pause_state.h"

namespace w9 {

struct AutoCameraState;
struct CampaignCreation;
struct CameraRig;
struct ConsoleRecord;
struct CommandIcons;
struct ControllerRig;
struct CursorItem;
struct GameStatistics;
struct HudPictureSet;
class KeyBindings;
class LoadCountList;
struct LoadingProgressStrip;
struct MainHudPlace;
struct TalkRecord;
struct NewEnemyMarkers;
class MonsterRegistry;
class NickNameRules;
class SectorRoster;
struct SettingsMemory;
class SkillHighlighter;
class SquadAiState;

// A member of a type that this header only names, so that what includes the world does not
// include the folders of the characters, the AI, the controls or the menus: world.cpp makes it
// in its place in the order, and it is torn down in the reverse order like the others.
template <class T>
class HeldInstalled {
public:
    explicit HeldInstalled(std::unique_ptr<Installed<T>> held) : m_Held(std::move(held)) {}
    T& operator*() const { return **m_Held; }
    T* operator->() const { return &**m_Held; }

private:
    std::unique_ptr<Installed<T>> m_Held;
};

// A piece of the world that its folder still makes and unmakes by calls of its own: made when
// the part is built, unmade when it goes. Either call may be empty.
class WorldPart {
public:
    WorldPart(const std::function<void()>& make, std::function<void()> unmake)
        : m_Unmake(std::move(unmake)) {
        if (make) make();
    }
    ~WorldPart() {
        if (m_Unmake) m_Unmake();
    }
    WorldPart(const WorldPart&) = delete;
    WorldPart& operator=(const WorldPart&) = delete;

private:
    std::function<void()> m_Unmake;
};

// The game clock and the effects, which the logo videos have as well as the game. The effects'
// serial numbers go on from the last clock's (saves keep them).
struct WorldClock {
    WorldClock(TimerSurroundings& links, std::int32_t& nextEffectSerial);
    std::optional<Installed<GameTimer>> Timer;
    WorldPart TimerLinks;
    std::unique_ptr<EffectSurroundings> EffectLinks;
    Installed<EffectWorld> Effects;
    // Every effect goes (the persistent ones too) before the effect world does.
    WorldPart EffectSerials;
};

// What the world sets up once the window and the device exist, in the order it needs.
struct WorldContents {
    WorldContents(TimerSurroundings& links, std::int32_t& nextEffectSerial);
    ~WorldContents();
    // The network game's sides, relations and role, and its message outlet. The characters
    // leave their sides before the manager goes.
    Installed<SideManager> Sides;
    WorldPart SidesCleared;
    WorldPart StrategicWorld;
    WorldPart StrategicPrompts;
    Installed<ItemDatabase> ItemTypes;
    Installed<EconomyRecord> Economy;  // after the item types, which it prices
    WorldPart SectorMapParams;
    WorldClock Clock;
    HeldInstalled<CameraRig> Camera;
    HeldInstalled<CommandIcons> Icons;
    HeldInstalled<ControllerRig> Controller;
    HeldInstalled<CursorItem> CarriedItem;  // after the item types, since it may hold an item
    WorldPart SoundPackages;
    Installed<SoundSystem> Sounds;
    HeldInstalled<HudPictureSet> HudPictures;
    HeldInstalled<NewEnemyMarkers> EnemyMarkers;  // after the pictures they show
    Installed<GlassTextures> BrokenGlass;
    WorldPart EffectPictures;
    HeldInstalled<NickNameRules> NickNames;
    Installed<GameLightMaps> LightMaps;
    Installed<ShaderMaterials> Materials;
    Installed<GameLights> Lights;
    Installed<GameVision> Vision;
    WorldPart LightsAndSky;  // the sky, after the lights
    // From here on the engine reaches the game's scene, characters, console and music.
    EngineHooks Hooks;
    WorldPart MessagePanel;
    Installed<SoundTables> SoundNames;  // "INI\\Sounds"
    Installed<PhraseManager> Phrases;   // "INI\\phrases"
    WorldPart SectorMapObject;
    Installed<QuestionMarkerModel> QuestionMarker;
    Installed<MuzzleFlashSet> MuzzleFlashes;
    WorldPart AiManager;
    HeldInstalled<SkillHighlighter> Skills;
    Installed<AmbientSound> Ambient;
    HeldInstalled<LoadCountList> LoadCounts;
    // What the game made on the way, which goes first.
    WorldPart GameRecords;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Made by the start-up one by one, with its checks between them.
    std::optional<Installed<GameFolder>> Folder;
    std::optional<Installed<ModLibrary>> Mod;
    std::optional<Installed<LocalStringTable>> Strings;
    std::optional<Installed<TipList>> Tips;
    std::optional<Installed<Config>> Settings;
    std::optional<Installed<GameComplexity>> Complexity;
    // Filled by the texture cache and the sound system, which outlive none of them.
    std::optional<Installed<ResourcePackages>> Packages;

    // Built with the start-up, before the window.
    WorldLinks Links;
    Installed<ConsoleVariables> ConsoleValues;
    Installed<GameMode> Mode;
    Installed<CommandQueue> Commands;
    HeldInstalled<CampaignCreation> Creation;  // before the screens, whose dialogs it names
    Installed<PauseState> Pause{Links};
    Installed<GuiContext> Gui;
    HeldInstalled<LoadingProgressStrip> LoadingStrip;
    HeldInstalled<MainHudPlace> MainHudSpot;  // before the screens, which hold the HUD
    HeldInstalled<TalkRecord> Talk;
    Installed<ScreenSwitcher> Screens;
    HeldInstalled<KeyBindings> Keys;
    HeldInstalled<AutoCameraState> AutoCamera;
    Installed<GameSky> Sky;
    Installed<ConsoleInfo> MessageLog;
    // The console, made when first needed, and what it keeps.
    HeldInstalled<ConsoleRecord> DevConsole;
    HeldInstalled<GameStatistics> Statistics;
    HeldInstalled<SettingsMemory> SettingsTabs;
    // The quests' records; before the levels and the characters, whose going they hear of.
    Installed<QuestGroupList> QuestGroups;
    Installed<AttitudeList> Attitudes;
    Installed<KeyPlaceList> KeyPlaces;
    Installed<GlobalRelations> GlobalSides;
    Installed<QuestState> Quests;
    // The strategic map and its squads; the map and the manager are made with the contents.
    Installed<StrategicGame> Strategy;
    Installed<LoadedLevels> Levels;
    // Before the characters, which may still ask for it as they go.
    HeldInstalled<SectorRoster> Roster;
    HeldInstalled<MonsterRegistry> Characters;
    // The references of a save or a level being read; they name the characters and the ground
    // objects, and go before them.
    Installed<LoadFixupList> Fixups;
    // The models of bodies, items and effects; after the levels, whose scene lists it fills.
    // Opened with the contents, kept until shutdown.
    std::optional<Installed<ModelCache>> Models;
    Installed<BodyWorld, LevelBodyWorld> BodySurroundings;  // what the bodies meet and ask
    Installed<BodyLists> Bodies;  // after the levels: bodies leave their scene lists first
    HeldInstalled<SquadAiState> SquadAi;
    Installed<LevelSquadRecords> SquadRecords;
    Installed<LevelBlastSite> BlastSite;
    Installed<FrameShadowCasters> ShadowCasters;
    Installed<ScenePass> Pass;
    std::int32_t NextEffectSerial = 0;  // of the effect worlds to come

    // The clock of the logo videos, while they play.
    std::optional<WorldClock> IntroClock;
    // Set up after the window and the device, released at shutdown.
    std::optional<WorldContents> Contents;
};

}  // namespace w9
