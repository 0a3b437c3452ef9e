// Where a player finds a network game and joins it: a search at an address ("host" or
// "host:port") or over the local network, the answering hosts with their round-trip time and
// state, a check of the host's version and item data, and the connect with the player's name and
// the session's password. A join opens the lobby.
#pragma once

#include <string>

#include "gui/text_list.h"
#include "gui/text_table.h"
#include "menus/menu_screen.h"
#include "menus/multiplayer/form_controls.h"
#include "multiplayer/wire/session_screen_link.h"

namespace w9 {

class ClientSession;
struct HostEntry;

// The four cells of a host's row: its address, its round-trip time (999 from a second on) with
// " ms", open or running, and its session name.
std::vector<std::string> HostRowTexts(const HostEntry& host);

class JoinGameScreen : public MenuScreen, public SessionScreenLink {
public:
    static constexpr int MaxRows = 8;

    JoinGameScreen();
    ~JoinGameScreen() override;

    bool OnKey(int code) override;
    bool OnCharacter(std::uint8_t code) override;
    void Draw(float frameTime) override;

    void OnHostFound(int hostId) override;
    void OnConnectResult(std::int32_t code) override;
    void OnSearchFailed(std::int32_t code) override;

    void Search();
    void Stop();
    void Connect();

    EditBox& PlayerName() const { return *m_Name; }
    EditBox& Password() const { return *m_Password; }
    EditBox& Address() const { return *m_Address; }
    int SelectedHost() const { return m_Selected; }
    const TextTable& Hosts() const { return m_Table; }

private:
    void UpdateControls();
    void SelectRow(int row);
    void TakeFreshPlayerRecord();

    FormBoxes m_Boxes;
    EditBox* m_Name = nullptr;
    EditBox* m_Password = nullptr;
    EditBox* m_Address = nullptr;
    GuiControl* m_ConnectButton = nullptr;
    GuiControl* m_Close = nullptr;
    GuiControl* m_SearchButton = nullptr;
    GuiControl* m_StopButton = nullptr;
    GuiControl* m_Refresh = nullptr;
    GuiControl* m_TcpIp = nullptr;
    GuiControl* m_Modem = nullptr;
    GuiControl* m_HostPanel = nullptr;
    GuiControl* m_HelpPanel = nullptr;
    TextList m_Help;
    TextTable m_Table;
    int m_Selected = -1;
    float m_RunningTime = 0;
};

}  // namespace w9
