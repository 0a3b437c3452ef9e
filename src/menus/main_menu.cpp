#include "menus/main_menu.h"

#include "core/base/installed.h"
#include "core/files/game_folder.h"
#include "gui/message_box.h"
#include "level/level_frame.h"
#include "menus/endgame/hall_of_fame.h"
#include "menus/game_statistics.h"
#include "menus/hero_death_screen.h"
#include "menus/menu_texts.h"
#include "menus/save_files.h"
#include "multiplayer/network_game.h"
#include "platform/system/virtual_keys.h"
#include "strategy/strategic_time.h"
#include "world/game_requests.h"

namespace w9 {

namespace {

constexpr std::string_view MainMenuFolder = "Menu\\NewMainMenu\\";
constexpr std::string_view PromoVideo = "Media\\Video\\promo.bik";
// The hole tints of the two columns, one for each target behind them.
constexpr int LeftVariant = 0;
constexpr int RightVariant = 1;

struct ButtonPlace {
    float X, Y;
    std::string_view Name;
    bool WithDisabled;
};

constexpr ButtonPlace LeftColumn[] = {
    {103, 74, "NewGameBtn", true},   {107, 152, "LoadGameBtn", true},
    {104, 233, "SaveGameBtn", true}, {81, 311, "ContinueBtn", true},
    {150, 382, "QuitBtn", false},
};
constexpr ButtonPlace RightColumn[] = {
    {548, 221, "ReplayIntroBtn", true},
    {546, 277, "HallOfFameBtn", true},
    {557, 333, "CreditsBtn", true},
    {557, 385, "OptionsBtn", true},
};

GuiControl* AddButton(MenuScreen& screen, const ButtonPlace& place) {
    return screen.AddControl(
        MakeMenuButton(place.X, place.Y, MainMenuFolder, place.Name, place.WithDisabled));
}

bool IsOff(const GuiControl& button) { return button.Disabled || button.Greyed; }

// A button that leads to a screen the game does not have yet (HasScreen), or to a video it does
// not ship, would do nothing: it is greyed.
bool HasPromoVideo() {
    const GameFolder* folder = GameFolder::Current();
    return folder && folder->FindFile(GamePath(PromoVideo));
}

bool HeroLost() {
    if (FindGameMode()->IsMultiplayer()) return false;
    return !IsHeroAlive();
}

bool HasSaves() {
    return !ListSaveFiles("Saves\\", "nsv").empty() ||
           !ListSaveFiles("Saves\\GamePlay\\", "rsv").empty();
}

}  // namespace

void ReplayIntro() {
    if (!SwitchScreen(ScreenId::HeroDeath)) return;
    if (auto* screen = dynamic_cast<HeroDeathScreen*>(CurrentScreen())) {
        screen->PlayVideo(
            PromoVideo, [] { SwitchScreenAfterFrame(ScreenId::MainMenu); }, true);
    }
}

void AddRightColumnButtons(MenuScreen& screen, std::array<GuiControl*, 4>& buttons) {
    for (int i = 0; i < 4; ++i) buttons[i] = AddButton(screen, RightColumn[i]);
    MenuScreen* menu = &screen;
    auto pressAndShoot = [menu](ScreenId id) {
        return [menu, id](GuiControl& control) {
            PressButton(control);
            menu->ShootButton(control, menu->Target(1), RightVariant);
            SwitchScreen(id);
        };
    };
    auto release = [](GuiControl& control) { ReleaseButton(control); };

    GuiControl& replay = *buttons[0];
    replay.OnLeftPress = [](GuiControl& control) { PressButton(control); };
    replay.OnLeftRelease = [menu](GuiControl& control) {
        ReleaseButton(control);
        menu->ShootButton(control, menu->Target(1), RightVariant);
        ReplayIntro();
    };
    buttons[1]->OnLeftPress = pressAndShoot(ScreenId::HallOfFame);
    buttons[2]->OnLeftPress = pressAndShoot(ScreenId::Credits);
    buttons[3]->OnLeftPress = pressAndShoot(ScreenId::SystemOptions);
    for (int i = 1; i < 4; ++i) buttons[i]->OnLeftRelease = release;
    buttons[2]->Greyed = !HasScreen(ScreenId::Credits);
    buttons[3]->Greyed = !HasScreen(ScreenId::SystemOptions);
}

MainMenu::MainMenu() : MenuScreen(ScreenId::MainMenu) {
    SetHidden(false);
    AddButtons();
    AddTitleBackground();
    ApplyEnablingRules();
    // An outro asked for before is not played once the menu has been shown.
    if (GameRequests* requests = FindGameRequests()) requests->Ending().Outro = 0;
}

void MainMenu::AddButtons() {
    for (int i = 0; i < 5; ++i) m_Buttons[i] = AddButton(*this, LeftColumn[i]);
    auto release = [](GuiControl& control) { ReleaseButton(control); };
    auto shoot = [this](GuiControl& control) { ShootButton(control, Target(0), LeftVariant); };

    GuiControl& newGame = *m_Buttons[NewGame];
    newGame.OnLeftPress = [shoot](GuiControl& control) {
        PressButton(control);
        control.Checked = true;
        shoot(control);
    };
    newGame.OnLeftRelease = [this](GuiControl& control) {
        ReleaseButton(control);
        ConfirmNewGame(control);
    };

    m_Buttons[Load]->OnLeftPress = [shoot](GuiControl& control) {
        PressButton(control);
        shoot(control);
        if (!control.Greyed) SwitchScreen(ScreenId::LoadGame);
    };
    m_Buttons[Load]->OnLeftRelease = release;

    m_Buttons[Save]->OnLeftPress = [shoot](GuiControl& control) {
        PressButton(control);
        shoot(control);
        if (IsGameSessionActive() && !control.Greyed) SwitchScreen(ScreenId::SaveGame);
    };
    m_Buttons[Save]->OnLeftRelease = release;

    m_Buttons[Continue]->OnLeftPress = [](GuiControl& control) { PressButton(control); };
    m_Buttons[Continue]->OnLeftRelease = [this, shoot](GuiControl& control) {
        ReleaseButton(control);
        if (!control.Hover) return;
        shoot(control);
        if (!control.Greyed) ContinueGame();
    };

    m_Buttons[Quit]->OnLeftPress = [shoot](GuiControl& control) {
        PressButton(control);
        shoot(control);
        if (GameRequests* requests = FindGameRequests()) requests->ConfirmQuit();
    };
    m_Buttons[Quit]->OnLeftRelease = release;

    std::array<GuiControl*, 4> right{};
    AddRightColumnButtons(*this, right);
    for (int i = 0; i < 4; ++i) m_Buttons[ReplayIntro + i] = right[i];
}

void MainMenu::ApplyEnablingRules() {
    bool noGame = !IsGameSessionActive() || HeroLost();
    m_Buttons[Continue]->Greyed = noGame;
    m_Buttons[Save]->Greyed = noGame;
    m_Buttons[Load]->Greyed = !HasSaves();
    GameType type = FindGameMode()->Type();
    if (type == GameType::Multiplayer || type == GameType::Tutorial) {
        m_Buttons[Save]->Greyed = true;
    }
    if (!HasScreen(ScreenId::SaveGame)) m_Buttons[Save]->Greyed = true;
    m_Buttons[HallOfFame]->Disabled = !HallOfFameHasEntries();
    m_Buttons[ReplayIntro]->Greyed = !HasPromoVideo();
}

bool MainMenu::GameInProgress() const { return !IsOff(*m_Buttons[Continue]); }

void MainMenu::ConfirmNewGame(GuiControl& button) {
    if (GameInProgress() && ShowMessageBox(GetLocalString(MenuText::NewGameWhilePlaying),
                                           BoxAnswer::Yes | BoxAnswer::No) != BoxAnswer::Yes) {
        return;  // the button stays checked until it is pressed again
    }
    if (GameRequests* requests = FindGameRequests()) requests->AbandonGame();
    // A new campaign counts its kills, shots and times from nothing.
    if (GameStatistics* statistics = Installed<GameStatistics>::Find()) statistics->Clear();
    FindGameMode()->SetType(GameType::MultiplayerMenus);
    button.Checked = false;
    SwitchScreen(ScreenId::NewGame);
}

void MainMenu::ContinueGame() {
    if (FindGameMode()->IsMultiplayer()) {
        if (IsLocalSideEliminated()) {
            SwitchScreen(ScreenId::MultiplayerCountdown);
        } else if (CurrentNetworkGameState() == NetworkGameState::Playing) {
            SwitchScreen(ScreenId::MainHud);
        }
        return;
    }
    if (!IsLevelLoaded() || !IsPlayerSquadInLoadedSector()) {
        SwitchScreen(ScreenId::StrategicMap);
    } else {
        SwitchScreen(ScreenId::MainHud);
    }
}

bool MainMenu::OnKey(int code) {
    GuiControl* button = nullptr;
    switch (code) {
        case VirtualKey::Escape:
            button = IsOff(*m_Buttons[Continue]) ? m_Buttons[Quit] : m_Buttons[Continue];
            break;
        case 'C': button = m_Buttons[Continue]; break;
        case 'L': button = m_Buttons[Load]; break;
        case 'N': button = m_Buttons[NewGame]; break;
        case 'Q': button = m_Buttons[Quit]; break;
        case 'S': button = m_Buttons[Save]; break;
        default: return false;
    }
    ClickAsIfPointed(*button);
    return true;
}

void MainMenu::Draw(float frameTime) {
    if (Hidden()) return;
    MenuScreen::Draw(frameTime);
    // Hover follows the pointer also while the mouse rests.
    if (CurrentScreen() == this) HitTest(PointerX(), PointerY(), true, true);
    GameRequests* requests = FindGameRequests();
    if (requests && requests->DrawModOnMainMenu(m_ModTimer)) m_ModTimer += frameTime;
}

}  // namespace w9
