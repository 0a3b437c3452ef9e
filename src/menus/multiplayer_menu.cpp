#include "menus/multiplayer_menu.h"

#include "gui/gui_control.h"
#include "menus/main_menu.h"
#include "platform/system/virtual_keys.h"
#include "world/game_requests.h"

namespace w9 {

namespace {

constexpr std::string_view MenuFolder = "Menu\\Multiplayer\\Menu\\";
constexpr std::string_view NewGameFolder = "Menu\\NewGame\\";
constexpr int Variant = 0;

}  // namespace

MultiplayerMenu::MultiplayerMenu() : MenuScreen(ScreenId::MultiplayerMenu) {
    SetHidden(false);
    m_Buttons[HostServer] =
        AddControl(MakeMenuButton(73.4375f, 128.125f, MenuFolder, "HostServerBtn", true));
    m_Buttons[FindGame] =
        AddControl(MakeMenuButton(98.4375f, 227.34375f, MenuFolder, "FindGameBtn", true));
    m_Buttons[Back] =
        AddControl(MakeMenuButton(163.28125f, 331.25f, NewGameFolder, "BackBtn", false));
    std::array<GuiControl*, 4> right{};
    AddRightColumnButtons(*this, right);
    for (int i = 0; i < 4; ++i) m_Buttons[ReplayIntro + i] = right[i];

    struct Lead {
        Button From;
        ScreenId To;
    };
    for (Lead lead : {Lead{HostServer, ScreenId::HostServer}, Lead{FindGame, ScreenId::JoinGame},
                      Lead{Back, ScreenId::NewGame}}) {
        GuiControl& button = *m_Buttons[lead.From];
        button.OnLeftPress = [](GuiControl& control) { PressButton(control); };
        button.OnLeftRelease = [this, to = lead.To](GuiControl& control) {
            ReleaseButton(control);
            ShootButton(control, Target(0), Variant);
            if (!control.Greyed) SwitchScreen(to);
        };
    }

    AddTitleBackground();
    m_Buttons[HallOfFame]->Greyed = true;
    // A button whose screen the game does not have would do nothing: it is greyed.
    m_Buttons[HostServer]->Greyed = !HasScreen(ScreenId::HostServer);
    m_Buttons[FindGame]->Greyed = !HasScreen(ScreenId::JoinGame);
}

bool MultiplayerMenu::OnKey(int code) {
    GuiControl* button = nullptr;
    switch (code) {
        case VirtualKey::Escape:
        case 'B': button = m_Buttons[Back]; break;
        case 'F': button = m_Buttons[FindGame]; break;
        case 'H': button = m_Buttons[HostServer]; break;
        default: return false;
    }
    ClickAsIfPointed(*button);
    return true;
}

}  // namespace w9
