// Where a player opens a network game as its host: the connection and its network cards, the
// player's name, a password, a port and the session's name. Host opens the lobby and remembers
// the choices; a dedicated server hosts at once with what was remembered.
#pragma once

#include "gui/text_list.h"
#include "menus/menu_screen.h"
#include "menus/multiplayer/form_controls.h"
#include "multiplayer/session/network_session.h"

namespace w9 {

class HostServerScreen : public MenuScreen {
public:
    HostServerScreen();

    bool OnKey(int code) override;
    bool OnCharacter(std::uint8_t code) override;
    void Draw(float frameTime) override;

    // Opens the session with what the boxes say; false (the player told why) when it cannot.
    bool Host();

    EditBox& PlayerName() const { return *m_Name; }
    EditBox& Password() const { return *m_Password; }
    EditBox& Port() const { return *m_Port; }
    EditBox& SessionName() const { return *m_Session; }
    int SelectedDevice() const { return m_Device; }

private:
    void BuildInformation();
    void MoveDevice(int step);

    FormBoxes m_Boxes;
    EditBox* m_Name = nullptr;
    EditBox* m_Password = nullptr;
    EditBox* m_Port = nullptr;
    EditBox* m_Session = nullptr;
    GuiControl* m_HostButton = nullptr;
    GuiControl* m_Close = nullptr;
    GuiControl* m_TcpIp = nullptr;
    GuiControl* m_Modem = nullptr;
    GuiControl* m_InfoPanel = nullptr;
    GuiControl* m_HelpPanel = nullptr;
    TextList m_Info;
    TextList m_Help;
    NetworkProviders m_Providers;
    bool m_HasProviders = false;
    int m_Device = -1;
    bool m_AutoHost = true;
};

}  // namespace w9
