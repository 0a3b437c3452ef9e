// The game's screens, by their ids. A screen that is not listed is refused by the switch.
#include "app/screen_switch.h"
#include "control/actionmodeler/action_modeler_screen.h"
#include "control/hud/main_hud.h"
#include "control/hud/replay_panel.h"
#include "control/hud/talk_window.h"
#include "control/inventory/shop_window.h"
#include "menus/character_selection.h"
#include "menus/creation_dialog.h"
#include "menus/endgame/credits_screen.h"
#include "menus/endgame/hall_of_fame_screen.h"
#include "menus/endgame/outro_screen.h"
#include "menus/hero_death_screen.h"
#include "menus/hire_screen.h"
#include "menus/main_menu.h"
#include "menus/multiplayer/host_server_screen.h"
#include "menus/multiplayer/join_game_screen.h"
#include "menus/multiplayer/session_setup_screen.h"
#include "menus/multiplayer/spectator_window.h"
#include "menus/multiplayer/waiting_window.h"
#include "menus/multiplayer_menu.h"
#include "menus/new_game_window.h"
#include "menus/save_windows.h"
#include "menus/settings/controls_tab.h"
#include "menus/settings/events_tab.h"
#include "menus/settings/game_tab.h"
#include "menus/settings/system_tab.h"
#include "strategy/screens/character_info_screen.h"
#include "strategy/screens/strategic_map_screen.h"

namespace w9 {

namespace {

template <class Screen>
ScreenMaker MakerOf() {
    return {[] { return std::make_unique<Screen>(); }, {}};
}

}  // namespace

void RegisterGameScreens(ScreenSwitcher& screens) {
    screens.Register(ScreenId::MainHud, MakerOf<MainHud>());
    screens.Register(ScreenId::Talk, MakerOf<TalkWindow>());
    screens.Register(ScreenId::HireCharacter, MakerOf<HireScreen>());
    screens.Register(ScreenId::MainMenu, MakerOf<MainMenu>());
    screens.Register(ScreenId::StrategicMap, MakerOf<StrategicMapScreen>());
    screens.Register(ScreenId::Shop,
                     {[] { return std::make_unique<ShopWindow>(); },
                      [](GuiWindow& screen, ScreenId previous) {
                          // A shop opened from a talk closes into the game, not the talk.
                          static_cast<ShopWindow&>(screen).SetReturnScreen(
                              previous == ScreenId::Talk ? ScreenId::MainHud : previous);
                      }});
    screens.Register(ScreenId::CharacterInfo,
                     {[] { return std::make_unique<CharacterInfoScreen>(); },
                      [](GuiWindow& screen, ScreenId previous) {
                          static_cast<CharacterInfoScreen&>(screen).SetReturnScreen(previous);
                      }});
    screens.Register(ScreenId::NewGame, MakerOf<NewGameWindow>());
    screens.Register(ScreenId::HeroDeath, MakerOf<HeroDeathScreen>());
    screens.Register(ScreenId::CharacterSelection, MakerOf<CharacterSelectionScreen>());
    screens.Register(ScreenId::CreationDialog, MakerOf<CreationDialog>());
    screens.Register(ScreenId::LoadGame, MakerOf<LoadWindow>());
    screens.Register(ScreenId::SaveGame, MakerOf<SaveWindow>());
    screens.Register(ScreenId::SystemOptions, MakerOf<SystemOptionsTab>());
    screens.Register(ScreenId::EventOptions, MakerOf<EventOptionsTab>());
    screens.Register(ScreenId::GameOptions, MakerOf<GameOptionsTab>());
    screens.Register(ScreenId::ControlOptions, MakerOf<ControlOptionsTab>());
    screens.Register(ScreenId::Outro, MakerOf<OutroScreen>());
    screens.Register(ScreenId::HallOfFame, MakerOf<HallOfFameScreen>());
    screens.Register(ScreenId::Credits, MakerOf<CreditsScreen>());
    screens.Register(ScreenId::ActionModeler, MakerOf<ActionModelerScreen>());
    screens.Register(ScreenId::MultiplayerMenu, MakerOf<MultiplayerMenu>());
    screens.Register(ScreenId::MultiplayerWaiting, MakerOf<WaitingWindow>());
    screens.Register(ScreenId::HostServer, MakerOf<HostServerScreen>());
    screens.Register(ScreenId::JoinGame, MakerOf<JoinGameScreen>());
    screens.Register(ScreenId::SessionSetup, MakerOf<SessionSetupScreen>());
    screens.Register(ScreenId::MultiplayerCountdown, MakerOf<SpectatorWindow>());
    screens.Register(ScreenId::ReplayPanel, MakerOf<ReplayPanel>());
}

}  // namespace w9
