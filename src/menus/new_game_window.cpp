#include "menus/new_game_window.h"

#include "core/base/installed.h"
#include "menus/character_creation.h"
#include "menus/difficulty_dialog.h"
#include "menus/main_menu.h"
#include "platform/system/virtual_keys.h"
#include "world/game_requests.h"

namespace w9 {

namespace {

constexpr std::string_view NewGameFolder = "Menu\\NewGame\\";
constexpr int Variant = 0;

}  // namespace

NewGameWindow::NewGameWindow() : MenuScreen(ScreenId::NewGame) {
    SetHidden(false);
    m_Buttons[Tutorial] = AddControl(MakeMenuButton(118, 104, NewGameFolder, "TutorialBtn", true));
    m_Buttons[Campaign] = AddControl(MakeMenuButton(110, 189, NewGameFolder, "DemoBtn", true));
    m_Buttons[Multiplayer] =
        AddControl(MakeMenuButton(90, 275, NewGameFolder, "SkirmishBtn", true));
    m_Buttons[Back] = AddControl(MakeMenuButton(152, 360, NewGameFolder, "BackBtn", false));
    std::array<GuiControl*, 4> right{};
    AddRightColumnButtons(*this, right);
    for (int i = 0; i < 4; ++i) m_Buttons[ReplayIntro + i] = right[i];

    auto press = [](GuiControl& control) { PressButton(control); };
    for (Button button : {Tutorial, Campaign, Multiplayer, Back}) {
        m_Buttons[button]->OnLeftPress = press;
    }
    m_Buttons[Tutorial]->OnLeftRelease = [this](GuiControl& control) {
        ReleaseButton(control);
        ShootButton(control, Target(0), Variant);
        if (control.Greyed) return;
        FindGameMode()->SetType(GameType::Tutorial);
        if (GameRequests* requests = FindGameRequests()) requests->PostNewGame();
    };
    m_Buttons[Campaign]->OnLeftRelease = [this](GuiControl& control) { StartCampaign(control); };
    m_Buttons[Multiplayer]->OnLeftRelease = [this](GuiControl& control) {
        ReleaseButton(control);
        ShootButton(control, Target(0), Variant);
        if (!control.Greyed) SwitchScreen(ScreenId::MultiplayerMenu);
    };
    m_Buttons[Back]->OnLeftRelease = [this](GuiControl& control) {
        ReleaseButton(control);
        ShootButton(control, Target(0), Variant);
        if (!control.Greyed) SwitchScreen(ScreenId::MainMenu);
    };

    AddTitleBackground();
    // They look greyed, but their callbacks do not ask.
    m_Buttons[HallOfFame]->Greyed = true;
    m_Buttons[ReplayIntro]->Greyed = true;
    // Without a multiplayer menu to go to, the skirmish button would do nothing: it is greyed.
    m_Buttons[Multiplayer]->Greyed = !HasScreen(ScreenId::MultiplayerMenu);
}

void NewGameWindow::StartCampaign(GuiControl& button) {
    ShootButton(button, Target(0), Variant);
    int result = RunDifficultyDialog();
    // The button is not released: it shows pressed until the next screen.
    if (result & DifficultyResult::Cancelled) return;
    if (result & DifficultyResult::Custom) {
        CampaignBeingMade().CustomDifficultyRequested = true;
        SwitchScreen(ScreenId::GameOptions);
        return;
    }
    if (button.Greyed) return;
    FindGameMode()->SetType(GameType::Campaign);
    SwitchScreen(ScreenId::CharacterSelection);
}

bool NewGameWindow::OnKey(int code) {
    GuiControl* button = nullptr;
    switch (code) {
        case VirtualKey::Escape:
        case 'B': button = m_Buttons[Back]; break;
        case 'C': button = m_Buttons[Campaign]; break;
        case 'M': button = m_Buttons[Multiplayer]; break;
        case 'T': button = m_Buttons[Tutorial]; break;
        default: return false;
    }
    ClickAsIfPointed(*button);
    return true;
}

}  // namespace w9
